/**
 * The slug a new organization's name proposes: lower case, accents dropped (canonical
 * decomposition, combining marks removed), every run of other characters one "-", and no "-"
 * at either end.
 */
export function slugFromName(name: string): string {
  return name
    .toLowerCase()
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-/, "")
    .replace(/-$/, "");
}
