/** The legal documents among the client's files, each with its title. */
export const LEGAL_PAGES = [
  ["/privacy.html", "Aviso de privacidad"],
  ["/privacy-policy.html", "Política de privacidad"],
  ["/terms.html", "Términos de uso"],
  ["/community-guidelines.html", "Normas de la comunidad"],
] as const;
