import type { ParsedReference } from "../../scripture";
import { lessonContentHtml, linkReferences } from "./lesson-content";

function linked(html: string) {
  const template = document.createElement("template");
  template.innerHTML = html;
  linkReferences(template.content, (reference: ParsedReference, text) => {
    const link = document.createElement("a");
    link.href = `/bible/${reference.bookId}/${reference.chapter}?verse=${reference.verseStart}`;
    link.textContent = text;
    return link;
  });
  return template.innerHTML;
}

describe("lesson content", () => {
  it("renders Markdown with tables and code, and removes what could run", () => {
    const html = lessonContentHtml(
      "## Fe\n\n**Gracia** y _paz_.\n\n| Libro | Cap |\n| --- | --- |\n| Juan | 3 |\n\n```\ncodigo\n```\n\n" +
        '<script>alert(1)</script><img src="x.png" onerror="alert(1)"><a href="javascript:alert(1)">mal</a>',
    );
    expect(html).toContain("<h2>Fe</h2>");
    expect(html).toContain("<strong>Gracia</strong> y <em>paz</em>");
    expect(html).toContain("<td>Juan</td>");
    expect(html).toContain("<pre><code>codigo\n</code></pre>");
    expect(html).not.toMatch(/script|onerror|javascript/);
  });

  it.each([
    ["Lee (Juan 3:16) hoy", 'Lee (<a href="/bible/juan/3?verse=16">Juan 3:16</a>) hoy'],
    [
      "<p>Juan 3:16, Romanos 8:28-30.</p>",
      '<p><a href="/bible/juan/3?verse=16">Juan 3:16</a>, <a href="/bible/romanos/8?verse=28">Romanos 8:28-30</a>.</p>',
    ],
    ["<p>Salmo 23</p>", '<p><a href="/bible/salmos/23?verse=1">Salmo 23</a></p>'],
    ['<p><a href="/otra">Juan 3:16</a></p>', '<p><a href="/otra">Juan 3:16</a></p>'],
    ["<p>Sin citas aqui.</p>", "<p>Sin citas aqui.</p>"],
  ])("links the references in %s", (html, expected) => {
    expect(linked(html)).toBe(expected);
  });
});
