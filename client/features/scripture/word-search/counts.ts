/** «12 resultados encontrados», «1 ocurrencia encontrada»: both words take an "s" unless it is one. */
export function countLine(count: number, noun: string, participle: string): string {
  const plural = count === 1 ? "" : "s";
  return `${count} ${noun}${plural} ${participle}${plural}`;
}
