/** The longest annotation, in characters. */
export const MAX_ANNOTATION_LENGTH = 5000;
/** Below this many characters left, the counter turns red. */
const FEW_LEFT = 100;

/** Characters of text as the server counts them: code points, not UTF-16 units. */
export function characterCount(text: string): number {
  return [...text].length;
}

export function remainingCharacters(text: string): number {
  return MAX_ANNOTATION_LENGTH - characterCount(text);
}

export function fewLeft(text: string): boolean {
  return remainingCharacters(text) < FEW_LEFT;
}

/** The text an edit leaves: the new text when it fits, else the text as it was. */
export function acceptedEdit(previous: string, next: string): string {
  return characterCount(next) > MAX_ANNOTATION_LENGTH ? previous : next;
}
