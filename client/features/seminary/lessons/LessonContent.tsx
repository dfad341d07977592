import { useRouter } from "@tanstack/react-router";
import { type MouseEvent, useMemo } from "react";
import { lessonContentHtml, linkReferences } from "./lesson-content";

/**
 * A lesson's Markdown content as formatted text, each Bible reference in it a link that opens
 * the reader inside the application.
 */
export function LessonContent({ markdown }: { markdown: string }) {
  const router = useRouter();
  const html = useMemo(() => {
    const template = document.createElement("template");
    template.innerHTML = lessonContentHtml(markdown);
    linkReferences(template.content, (reference, text) => {
      const link = document.createElement("a");
      link.textContent = text;
      link.className = "text-amber-700 underline hover:text-amber-800";
      link.href = router.buildLocation({
        to: "/bible/$bookId/$chapter",
        params: { bookId: reference.bookId, chapter: String(reference.chapter) },
        search: { verse: reference.verseStart },
      }).href;
      link.dataset.book = reference.bookId;
      link.dataset.chapter = String(reference.chapter);
      link.dataset.verse = String(reference.verseStart);
      return link;
    });
    return template.innerHTML;
  }, [markdown, router]);

  // The reference links are plain anchors in server-made HTML: their clicks go through the router.
  const followReference = (event: MouseEvent<HTMLDivElement>) => {
    const link = (event.target as Element).closest<HTMLAnchorElement>("a[data-book]");
    if (!link || event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey || event.altKey)
      return;
    event.preventDefault();
    const { book = "", chapter = "", verse } = link.dataset;
    void router.navigate({
      to: "/bible/$bookId/$chapter",
      params: { bookId: book, chapter },
      search: { verse: Number(verse) },
    });
  };

  return (
    // biome-ignore lint/a11y/noStaticElementInteractions: the clicks handled are those of the links inside
    // biome-ignore lint/a11y/useKeyWithClickEvents: links follow Enter with a click event of their own
    <div
      className="lesson-content flex flex-col gap-3 leading-relaxed text-stone-800"
      onClick={followReference}
      // biome-ignore lint/security/noDangerouslySetInnerHtml: sanitised with the lesson profile first
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
}
