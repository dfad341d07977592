export { BOOK_ALIASES } from "./aliases";
export {
  BIBLE_BOOKS,
  type BibleBook,
  BOOK_CATEGORIES,
  BOOK_CATEGORY_KEYS,
  type BookCategory,
  type BookCategoryInfo,
  getBookById,
} from "./books";
export { filterBooks } from "./filterBooks";
export {
  findReferences,
  normalizeBookKey,
  type ParsedReference,
  parseReference,
  type ReferenceMatch,
} from "./reference";
