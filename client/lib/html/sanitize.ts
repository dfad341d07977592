import DOMPurify, { type Config } from "dompurify";

/**
 * Where server HTML is shown. Each use has its own profile, so a screen says what it shows and
 * the list of what may pass is kept here, in one place.
 */
export type HtmlProfile = "lessonContent" | "articleContent";

// Formatted text: headings, paragraphs, emphasis, lists, quotations and links.
const TEXT_TAGS = [
  "h2",
  "h3",
  "h4",
  "p",
  "br",
  "hr",
  "strong",
  "b",
  "em",
  "i",
  "u",
  "s",
  "sub",
  "sup",
  "blockquote",
  "ul",
  "ol",
  "li",
  "code",
  "pre",
  "a",
];
const TEXT_ATTRIBUTES = ["href", "title"];

const PROFILES: Record<HtmlProfile, Config> = {
  // An article's or a devotional's body: formatted text and links.
  articleContent: { ALLOWED_TAGS: TEXT_TAGS, ALLOWED_ATTR: TEXT_ATTRIBUTES },
  // A lesson's content: the same, with pictures (stored on the API server or linked from elsewhere)
  // and tables; code blocks and in-app Bible links are formatted text already.
  lessonContent: {
    ALLOWED_TAGS: [...TEXT_TAGS, "img", "figure", "figcaption", "table", "thead", "tbody", "tr", "th", "td"],
    ALLOWED_ATTR: [...TEXT_ATTRIBUTES, "src", "alt", "width", "height"],
  },
};

/**
 * `html` with only what `profile` allows: scripts, event-handler attributes, frames, forms, styles
 * and every other active content are removed, and so are links and sources that would run script.
 */
export function sanitizeHtml(html: string, profile: HtmlProfile): string {
  return DOMPurify.sanitize(html, {
    ...PROFILES[profile],
    ALLOW_DATA_ATTR: false,
    RETURN_TRUSTED_TYPE: false,
  });
}
