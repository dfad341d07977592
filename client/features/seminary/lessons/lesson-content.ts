import { marked } from "marked";
import { sanitizeHtml } from "../../../lib/html/sanitize";
import { findReferences, type ParsedReference } from "../../scripture";

/**
 * A lesson's content, written in Markdown (inline HTML allowed), as safe HTML: rendered, then
 * sanitised with the lesson profile, so whatever the author typed cannot run in the page.
 */
export function lessonContentHtml(markdown: string): string {
  return sanitizeHtml(marked.parse(markdown, { async: false, gfm: true }), "lessonContent");
}

/**
 * Turns every Bible reference written in the text of `root` into a link made by `link`, in
 * document order; text already inside a link stays as it is.
 */
export function linkReferences(root: Node, link: (reference: ParsedReference, text: string) => HTMLElement) {
  const document = root.ownerDocument ?? (root as Document);
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.parentElement?.closest("a")) texts.push(node as Text);
  }
  for (const node of texts) {
    const text = node.data;
    const matches = findReferences(text);
    if (matches.length === 0) continue;
    const parts: Node[] = [];
    let at = 0;
    for (const found of matches) {
      if (found.start > at) parts.push(document.createTextNode(text.slice(at, found.start)));
      parts.push(link(found.parsed, found.match));
      at = found.end;
    }
    if (at < text.length) parts.push(document.createTextNode(text.slice(at)));
    node.replaceWith(...parts);
  }
}
