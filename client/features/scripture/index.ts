import type { FeatureManifest } from "../../lib/manifest/manifest";
import { scriptureRoutes } from "./routes";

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
export { filterBooks } from "./filter-books";
export {
  findReferences,
  normalizeBookKey,
  type ParsedReference,
  parseReference,
  type ReferenceMatch,
} from "./reference";

/** The Bible: reader, search and concordance, open to everyone. */
export const scriptureManifest = {
  name: "scripture",
  routes: { frame: scriptureRoutes },
  sidebar: [{ kind: "item", order: 30, scope: "everyone", label: "Biblia", to: "/bible", icon: "book" }],
} satisfies FeatureManifest;
