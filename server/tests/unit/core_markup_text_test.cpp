// Markup read as plain text: the one reader of tags and character references, used by lesson
// content (HTML or Markdown) and by the Bible's verse markup alike.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/markup_text.hpp"

namespace orvanta::markup {
namespace {

// The text with every "&" read by decode_entity().
std::string decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '&')
      i = decode_entity(text, i, out);
    else
      out += text[i++];
  }
  return out;
}

TEST(MarkupEntities, DecodesNamedAndNumericReferencesAndLeavesOthersAsWritten) {
  const struct {
    std::string text;
    std::string decoded;
  } cases[] = {
      {"&amp; &lt; &gt; &quot; &apos;", "& < > \" '"},
      {"a&nbsp;b", "a b"},  // a plain space, which trimming and the verse text's spacing see
      {"&laquo;Dios&raquo; &mdash; amor", "«Dios» — amor"},
      {"&#241;o &#xE9; &#XE9; &#128591;", "ño é é 🙏"},
      {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},  // the last code point
      // Leading zeros do not change the number.
      {"&#0000065; &#x0000000041;", "A A"},
      // Numbers that are no character stay as written.
      {"&#1114112; &#x110000; &#99999999999999999999;", "&#1114112; &#x110000; &#99999999999999999999;"},
      {"&#xD800; &#57343;", "&#xD800; &#57343;"},  // surrogates: never valid UTF-8
      {"&#0; &#; &#x; &#12a; &#xG1;", "&#0; &#; &#x; &#12a; &#xG1;"},
      // Names not known here, in another case, without ";" or with a space.
      {"&bogus; &AMP; &amp &nbsp x & amp; R&D &", "&bogus; &AMP; &amp &nbsp x & amp; R&D &"},
      // A decoded "&" starts nothing.
      {"&amp;amp; &amp;#233;", "&amp; &#233;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.text), c.decoded) << c.text;
}

TEST(MarkupTags, ReadsTheNameInLowerCaseAndTheKindOfTag) {
  const struct {
    std::string text;
    std::string name;
    bool closing;
    bool self_closing;
  } cases[] = {
      {R"(<w lemma="strong:G1063">)", "w", false, false},
      {"</NOTE>", "note", true, false},
      {"<br/>", "br", false, true},
      {R"(<milestone sID="pv1" />)", "milestone", false, true},
      {R"(<scripRef passage="Gen 1:1">)", "scripref", false, false},
      {"<h2\nclass='x'>", "h2", false, false},
      {"<>", "", false, false},
  };
  for (const auto& c : cases) {
    const Tag tag = read_tag(c.text, 0, c.text.size() - 1);
    EXPECT_EQ(tag.name, c.name) << c.text;
    EXPECT_EQ(tag.closing, c.closing) << c.text;
    EXPECT_EQ(tag.self_closing, c.self_closing) << c.text;
  }
}

TEST(MarkupPlainText, FromHtmlAndMarkdown) {
  const struct {
    std::string content;
    std::string plain;
  } cases[] = {
      {"<h2>La gracia</h2><p>Es un <strong>regalo</strong> &amp; un favor.</p>"
       "<script>alert('x')</script><p>Fin&#233;&nbsp;</p>",
       "La gracia\n\nEs un regalo & un favor.\n\nFiné"},
      {"## Titulo\n\nTexto con **negrita** y un [enlace](https://x.test).\nSigue aqui.\n\n- uno\n- dos",
       "Titulo\n\nTexto con negrita y un enlace. Sigue aqui.\n\nuno dos"},
      {"<P CLASS='x'>Mayusculas</P><DIV>y bloques</DIV>", "Mayusculas\n\ny bloques"},
      {"linea<br>otra<br/>y otra", "linea otra y otra"},
      {"<style>p { color: red }</style>Texto<!-- nota -->", "Texto"},
      // What is not a tag stays text: "<" before a space or a digit, or never closed.
      {"a < b &unknown; c", "a < b &unknown; c"},
      {"te quiero <3", "te quiero <3"},
      {"sin cierre <b", "sin cierre <b"},
      // A decoded "<" is text, not a tag.
      {"&lt;p&gt;no es etiqueta&lt;/p&gt;", "<p>no es etiqueta</p>"},
      {"&laquo;Bástate mi gracia&raquo;", "«Bástate mi gracia»"},
      {"---\n\n***", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_text(c.content), c.plain) << c.content;
}

}  // namespace
}  // namespace orvanta::markup
