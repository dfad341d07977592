#pragma once
#include <optional>
#include <string>
#include <string_view>

// The plain `?search=` filter of a list (names, e-mails, titles, codes): a row matches when its
// search text contains what was typed, whatever the letter case and the accents, with `%` and
// `_` taken literally. The rows keep their search text folded: a column written with fold()
// (of the name, the e-mail, the title…), or a column whose values are already lower case
// without accents (codes).
//
//   if (const auto pattern = contains_pattern(search))
//     sql += " AND " + contains_sql("u.search_text", n), params.push_back(*pattern);
namespace orvanta::search {

// The LIKE pattern of a search text; nullopt when it is blank (the list is not filtered).
// Throws SearchTooLong past kMaxSearchCharacters.
std::optional<std::string> contains_pattern(std::string_view text);

// The condition that `column` matches the pattern given as parameter $parameter.
std::string contains_sql(std::string_view column, int parameter);

}  // namespace orvanta::search
