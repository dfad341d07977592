#include "seminary/lesson_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "core/text.hpp"
#include "search/text.hpp"

namespace orvanta::seminary {
namespace {

// Folded; also the words a question about the seminary carries without saying what it asks.
const std::set<std::string_view> kCommonWords{
    "a",
    "al",
    "algo",
    "ante",
    "asi",
    "aun",
    "bajo",
    "bien",
    "cada",
    "como",
    "con",
    "contra",
    "cual",
    "cuales",
    "cuando",
    "cuanto",
    "curso",
    "de",
    "del",
    "desde",
    "dice",
    "dicen",
    "donde",
    "dos",
    "el",
    "ella",
    "ellas",
    "ellos",
    "en",
    "entre",
    "era",
    "eran",
    "es",
    "esa",
    "esas",
    "ese",
    "eso",
    "esos",
    "esta",
    "estan",
    "estas",
    "este",
    "esto",
    "estos",
    "explica",
    "explicame",
    "fue",
    "fueron",
    "habla",
    "hablame",
    "hace",
    "hacer",
    "hasta",
    "hay",
    "la",
    "las",
    "le",
    "leccion",
    "lecciones",
    "les",
    "lo",
    "los",
    "mas",
    "me",
    "mi",
    "mis",
    "muy",
    "nos",
    "nosotros",
    "o",
    "otra",
    "otro",
    "para",
    "pero",
    "por",
    "porque",
    "pregunta",
    "puede",
    "pueden",
    "que",
    "quien",
    "quienes",
    "se",
    "segun",
    "ser",
    "si",
    "sin",
    "sobre",
    "son",
    "su",
    "sus",
    "tambien",
    "te",
    "tiene",
    "tienen",
    "toda",
    "todas",
    "todo",
    "todos",
    "trata",
    "tu",
    "tus",
    "un",
    "una",
    "unas",
    "uno",
    "unos",
    "y",
    "ya",
    "yo",
    "significa",
    "significado",
    "quiere",
    "decir",
    "biblia",
    "dime",
    "cuentame",
    "the",
    "and",
    "of",
    "what",
    "is",
    "how",
    "why",
    // Words that frame a question rather than name its subject.
    "relacion",
    "relaciona",
    "relacionan",
    "diferencia",
    "diferencias",
    "importancia",
    "importante",
    "ejemplo",
    "ejemplos",
    "tema",
    "quiero",
    "saber",
    "puedes",
    "podrias",
    "ayudame",
};

// Elements whose text is not part of the lesson's reading.
constexpr std::array<std::string_view, 2> kSkippedElements{"script", "style"};
// Elements that end a paragraph.
constexpr std::array<std::string_view, 14> kBlockElements{"p",  "div", "h1", "h2", "h3",         "h4", "h5",
                                                          "h6", "li",  "ul", "ol", "blockquote", "tr", "section"};

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// The name of a tag "<name …>" or "</name>", lower case.
std::string tag_name(std::string_view tag) {
  std::size_t i = tag.starts_with("</") ? 2 : 1;
  std::size_t end = i;
  while (end < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[end])) != 0)) ++end;
  return lower_ascii(tag.substr(i, end - i));
}

// The character an entity's name ("amp", "#233", "#xE9") stands for; 0 for one not known here.
char32_t entity_code(std::string_view name) {
  static const std::array<std::pair<std::string_view, char32_t>, 9> kNamed{{{"amp", '&'},
                                                                            {"lt", '<'},
                                                                            {"gt", '>'},
                                                                            {"quot", '"'},
                                                                            {"apos", '\''},
                                                                            {"nbsp", ' '},
                                                                            {"laquo", U'\u00AB'},
                                                                            {"raquo", U'\u00BB'},
                                                                            {"mdash", U'\u2014'}}};
  for (const auto& [entity, code] : kNamed)
    if (name == entity) return code;
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const auto digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 6) return 0;
  char32_t code = 0;
  for (const char c : digits) {
    const auto byte = static_cast<unsigned char>(c);
    int digit = -1;
    if (std::isdigit(byte))
      digit = c - '0';
    else if (hex && std::isxdigit(byte))
      digit = std::tolower(byte) - 'a' + 10;
    if (digit < 0) return 0;
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code;
}

// Appends the entity starting at text[at] ("&amp;"), or the "&" itself when it starts none;
// returns where reading goes on.
std::size_t decode_entity(std::string_view text, std::size_t at, std::string& out) {
  const auto end = text.find(';', at);
  const char32_t code =
      end == std::string_view::npos || end - at > 10 ? 0 : entity_code(text.substr(at + 1, end - at - 1));
  if (code == 0) {
    out += '&';
    return at + 1;
  }
  append_utf8(out, code);
  return end + 1;
}

// Markdown marks at the start of a line (headings, quotes, list bullets) and emphasis around
// words; links keep their text.
std::string without_markdown(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && (line[start] == '#' || line[start] == '>' || line[start] == ' ')) ++start;
  if (start + 1 < line.size() && (line[start] == '-' || line[start] == '*' || line[start] == '+') &&
      line[start + 1] == ' ')
    start += 2;
  std::string out;
  for (std::size_t i = start; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '*' || c == '_' || c == '`') continue;
    if (c == '[') {
      const auto close = line.find("](", i);
      const auto paren = close == std::string_view::npos ? close : line.find(')', close);
      if (paren != std::string_view::npos) {
        out += line.substr(i + 1, close - i - 1);
        i = paren;
        continue;
      }
    }
    out += c;
  }
  return out;
}

bool ends_sentence(char c) { return c == '.' || c == '!' || c == '?'; }

// Plural forms reduced to the stem a prefix search finds them by ("pecados" to "pecado").
std::string stem(std::string word) {
  if (word.size() > 5 && word.ends_with("es"))
    word.resize(word.size() - 2);
  else if (word.size() > 4 && word.ends_with('s'))
    word.pop_back();
  return word;
}

}  // namespace

bool is_common_word(std::string_view folded) { return kCommonWords.contains(folded); }

std::string plain_text(std::string_view content) {
  std::string text;
  std::string skipping;  // the element whose content is left out
  std::size_t close = content.find('>');
  for (std::size_t i = 0; i < content.size();) {
    const char c = content[i];
    // A tag starts with a letter, "/" or "!" after "<" and ends at ">"; any other "<" is text.
    const char next = i + 1 < content.size() ? content[i + 1] : ' ';
    // The next ">" is looked up once per ">", not once per "<": text full of "<" stays linear.
    if (c == '<' && (close == std::string_view::npos ? false : close < i)) close = content.find('>', i);
    const auto end = c == '<' && (std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!')
                         ? close
                         : std::string_view::npos;
    if (end != std::string_view::npos) {
      const auto tag = content.substr(i, end - i + 1);
      const std::string name = tag_name(tag);
      const bool closing = tag.starts_with("</");
      if (std::ranges::find(kSkippedElements, name) != kSkippedElements.end())
        skipping = closing ? "" : name;
      else if (name == "br")
        text += '\n';
      else if (std::ranges::find(kBlockElements, name) != kBlockElements.end())
        text += "\n\n";
      i = end + 1;
      continue;
    }
    if (!skipping.empty()) {
      ++i;
      continue;
    }
    if (c == '&') {
      i = decode_entity(content, i, text);
      continue;
    }
    text += c;
    ++i;
  }
  // Lines without their Markdown marks; runs of blank lines become one paragraph break.
  std::string plain;
  std::size_t blank_lines = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = std::min(text.find('\n', start), text.size());
    const std::string line = trimmed(without_markdown(trimmed(text.substr(start, end - start))));
    if (line.empty() || line.find_first_not_of("-=*_") == std::string::npos) {
      ++blank_lines;
    } else {
      if (!plain.empty()) plain += blank_lines > 0 ? "\n\n" : " ";
      plain += line;
      blank_lines = 0;
    }
    start = end + 1;
  }
  return plain;
}

std::vector<std::string> sentences(std::string_view plain) {
  std::vector<std::string> found;
  std::string current;
  const auto finish = [&] {
    if (auto sentence = trimmed(current); !sentence.empty()) found.push_back(std::move(sentence));
    current.clear();
  };
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const char c = plain[i];
    if (c == '\n') {
      if (i + 1 < plain.size() && plain[i + 1] == '\n')
        finish();
      else
        current += ' ';
      continue;
    }
    current += c;
    // A sentence ends at . ! ? followed by white space, closing quotes and brackets included.
    if (ends_sentence(c)) {
      std::size_t next = i + 1;
      while (next < plain.size() && (plain[next] == '"' || plain[next] == ')')) current += plain[next++];
      if (plain.substr(next).starts_with("»")) current += "»", next += std::string_view("»").size();
      if (next >= plain.size() || is_space(plain[next])) finish();
      i = next - 1;
    }
  }
  finish();
  return found;
}

std::vector<std::string> passages(std::string_view plain) {
  std::vector<std::string> result;
  std::string current;
  const auto flush = [&] {
    if (!current.empty()) result.push_back(std::move(current));
    current.clear();
  };
  const auto add = [&](const std::string& piece) {
    if (!current.empty() && character_count(current) + 1 + character_count(piece) > kMaxPassageCharacters) flush();
    if (!current.empty()) current += ' ';
    current += piece;
  };
  constexpr std::size_t kShortParagraph = 200;
  for (std::size_t start = 0; start < plain.size();) {
    const auto end = std::min(plain.find("\n\n", start), plain.size());
    const auto paragraph = plain.substr(start, end - start);
    // A paragraph starts a passage of its own unless the one being built is still short.
    if (character_count(current) >= kShortParagraph) flush();
    for (const auto& sentence : sentences(paragraph)) {
      if (character_count(sentence) <= kMaxPassageCharacters) {
        add(sentence);
        continue;
      }
      // A sentence longer than a passage: cut at spaces.
      std::string rest = sentence;
      while (!rest.empty()) {
        std::size_t bytes = 0;
        for (std::size_t count = 0; bytes < rest.size() && count < kMaxPassageCharacters; ++count)
          bytes += decode_utf8(rest, bytes).second;
        if (bytes < rest.size())
          if (const auto space = rest.rfind(' ', bytes); space != std::string::npos && space > 0) bytes = space;
        add(trimmed(rest.substr(0, bytes)));
        rest = trimmed(rest.substr(bytes));
      }
    }
    start = end + 2;
  }
  flush();
  return result;
}

std::vector<std::string> keywords(std::string_view question) {
  std::vector<std::string> found;
  const std::string all = search::words(question);
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = std::min(all.find(' ', start), all.size());
    const std::string word = all.substr(start, end - start);
    start = end + 1;
    // Words past kMaxKeywordCharacters are no words a passage holds (and would swell the search).
    if (character_count(word) < 3 || character_count(word) > kMaxKeywordCharacters || is_common_word(word)) continue;
    if (std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    std::string key = stem(word);
    if (std::ranges::find(found, key) == found.end()) found.push_back(std::move(key));
    if (found.size() == kMaxKeywords) break;
  }
  return found;
}

std::size_t keywords_found(const std::vector<std::string>& keywords, std::string_view text) {
  const std::string all = " " + search::words(text);
  return static_cast<std::size_t>(std::ranges::count_if(
      keywords, [&](const std::string& keyword) { return all.find(" " + keyword) != std::string::npos; }));
}

}  // namespace orvanta::seminary
