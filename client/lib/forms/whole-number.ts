/** A whole number typed into a field, when it lies between `min` and `max`; otherwise null. */
export function wholeNumberIn(text: string, min: number, max: number): number | null {
  if (!/^\s*\d+\s*$/.test(text)) return null;
  const value = Number(text);
  return value >= min && value <= max ? value : null;
}

export function rangeError(min: number, max: number): string {
  return `Ingresa un numero entero entre ${min} y ${max}`;
}
