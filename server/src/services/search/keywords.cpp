/*
 * Reduces a question to a few search stems and counts how many of them a text holds. Both sides
 * pass through words(), so they compare folded and split alike. Stems have to be matched as word
 * beginnings, since a stem need not be a word itself.
 */
#include "search/keywords.hpp"

#include <algorithm>
#include <set>

#include "core/text.hpp"

namespace orvanta::search {
namespace {

// Folded.
const std::set<std::string_view> kCommonWords{
    // Articles, prepositions, pronouns, conjunctions and everyday verbs and adverbs.
    "a", "al", "algo", "ante", "asi", "aun", "bajo", "bien", "cada", "como", "con", "contra", "cual", "cuales",
    "cuando", "cuanto", "de", "del", "desde", "donde", "dos", "el", "ella", "ellas", "ellos", "en", "entre", "era",
    "eran", "es", "esa", "esas", "ese", "eso", "esos", "esta", "estan", "estas", "este", "esto", "estos", "fue",
    "fueron", "hace", "hacer", "hasta", "hay", "la", "las", "le", "les", "lo", "los", "mas", "me", "mi", "mis", "muy",
    "nos", "nosotros", "o", "otra", "otro", "para", "pero", "por", "porque", "puede", "pueden", "que", "quien",
    "quienes", "se", "segun", "ser", "si", "sin", "sobre", "son", "su", "sus", "tambien", "te", "tiene", "tienen",
    "toda", "todas", "todo", "todos", "tu", "tus", "un", "una", "unas", "uno", "unos", "y", "ya", "yo",
    // Words that frame a question rather than name its subject.
    "ayudame", "cuentame", "decir", "dice", "dicen", "diferencia", "diferencias", "dime", "ejemplo", "ejemplos",
    "explica", "explicame", "habla", "hablame", "importancia", "importante", "podrias", "pregunta", "puedes", "quiere",
    "quiero", "relacion", "relaciona", "relacionan", "saber", "significa", "significado", "tema", "trata",
    // English.
    "and", "how", "is", "of", "the", "what", "why"};

}  // namespace

bool is_common_word(std::string_view folded) { return kCommonWords.contains(folded); }

std::string plural_stem(std::string word) {
  // "clases" has six letters and gives "clas", which still begins both "clase" and "clases".
  if (word.size() > 5 && word.ends_with("es"))
    word.resize(word.size() - 2);
  else if (word.size() > 4 && word.ends_with('s'))
    word.pop_back();
  return word;
}

std::vector<std::string> keywords(std::string_view text, std::span<const std::string_view> also_common) {
  std::vector<std::string> found;
  const std::string all = words(text);
  for (std::size_t start = 0; start < all.size();) {
    // The last word has no space after it: find() gives npos, the cap makes that the text's end,
    // and the next start ends the loop.
    const std::size_t end = std::min(all.find(' ', start), all.size());
    const std::string word = all.substr(start, end - start);
    // Moved on before the checks, as a continue below would otherwise read the same word forever.
    start = end + 1;
    // Words past kMaxKeywordCharacters are no words a text holds (and would swell the search).
    if (character_count(word) < 3 || character_count(word) > kMaxKeywordCharacters || is_common_word(word) ||
        std::ranges::find(also_common, word) != also_common.end())
      continue;
    // Only words made wholly of digits go: "2024" is dropped, "1juan" stays.
    if (std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    std::string key = plural_stem(word);
    // Repeats are compared as stems, so "pecado" and "pecados" take one place.
    if (std::ranges::find(found, key) == found.end()) found.push_back(std::move(key));
    if (found.size() == kMaxKeywords) break;
  }
  return found;
}

std::size_t keywords_found(const std::vector<std::string>& keywords, std::string_view text) {
  // The leading space lets the first word match like the others. Searching for a space and the
  // keyword finds "amor" in "amores" but not in "clamor", and counts it once however often it
  // occurs.
  const std::string all = " " + words(text);
  return static_cast<std::size_t>(std::ranges::count_if(
      keywords, [&](const std::string& keyword) { return all.find(" " + keyword) != std::string::npos; }));
}

}  // namespace orvanta::search
