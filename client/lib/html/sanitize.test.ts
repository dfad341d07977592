import { type HtmlProfile, sanitizeHtml } from "./sanitize";

const PROFILES: HtmlProfile[] = ["lessonContent", "articleContent"];

describe.each(PROFILES)("the %s profile", (profile) => {
  const clean = (html: string) => sanitizeHtml(html, profile);

  it.each([
    ["a script", '<p>Gracia</p><script>alert("x")</script>', "<p>Gracia</p>"],
    ["an event handler", '<p onclick="alert(1)" onmouseover="x()">Paz</p>', "<p>Paz</p>"],
    ["a script address", '<a href="javascript:alert(1)">ver</a>', "<a>ver</a>"],
    ["a frame", '<iframe src="https://example.org"></iframe><p>Fe</p>', "<p>Fe</p>"],
    ["an object", '<object data="x.swf"></object><embed src="x.swf"><p>Fe</p>', "<p>Fe</p>"],
    ["a form", '<form action="/x"><input name="a"><button>Enviar</button></form>', "Enviar"],
    ["a style", '<style>p{}</style><p style="color:red">Amor</p>', "<p>Amor</p>"],
    ["a data attribute and a class", '<p data-x="1" class="c" id="i">Luz</p>', "<p>Luz</p>"],
    ["an svg", '<svg onload="alert(1)"><circle r="1"/></svg><p>Fe</p>', "<p>Fe</p>"],
  ])("removes %s", (_what, html, expected) => {
    expect(clean(html)).toBe(expected);
  });

  it("keeps formatted text and links", () => {
    const html =
      "<h2>Juan 3</h2><p>Porque de tal manera <strong>amó</strong> Dios al <em>mundo</em>.</p>" +
      "<blockquote><p>Cita</p></blockquote><ul><li>uno</li></ul><ol><li>dos</li></ol>" +
      '<p><a href="/bible/43/3" title="Leer">Juan 3:16</a> <a href="https://example.org/a">fuera</a></p>';
    expect(clean(html)).toBe(html);
  });
});

describe("pictures", () => {
  const picture = '<img src="http://127.0.0.1:8787/files/a.png" alt="Mapa" width="300">';

  it("a lesson keeps them, without their handlers", () => {
    expect(sanitizeHtml(`<figure>${picture}<figcaption>Mapa</figcaption></figure>`, "lessonContent")).toBe(
      `<figure>${picture}<figcaption>Mapa</figcaption></figure>`,
    );
    expect(sanitizeHtml('<img src="x.png" onerror="alert(1)">', "lessonContent")).toBe('<img src="x.png">');
  });

  it("a lesson keeps tables and code blocks; an article keeps the code", () => {
    const table =
      "<table><thead><tr><th>Libro</th></tr></thead><tbody><tr><td>Juan</td></tr></tbody></table>";
    const code = "<pre><code>Juan 3:16</code></pre>";
    expect(sanitizeHtml(table + code, "lessonContent")).toBe(table + code);
    const article = sanitizeHtml(table + code, "articleContent");
    expect(article).not.toMatch(/<t(able|head|body|r|h|d)/);
    expect(article).toContain(code);
  });

  it("an article drops them", () => {
    expect(sanitizeHtml(`<p>Texto</p>${picture}`, "articleContent")).toBe("<p>Texto</p>");
  });
});
