#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

// Which words of the seminary's texts count: a question's keywords and the words a quiz may ask
// for leave out the common words of every search (search/keywords.hpp) and the words every
// question here carries without naming its subject.
namespace orvanta::seminary {

// Folded. Every question here is about the Bible and the courses' lessons.
inline constexpr std::array<std::string_view, 4> kSeminaryWords{"biblia", "curso", "leccion", "lecciones"};

// The keywords of a question (search::keywords()), the seminary's words left out too.
std::vector<std::string> question_keywords(std::string_view question);

// Whether a folded word is a common word of every search or one of kSeminaryWords.
bool is_common_seminary_word(std::string_view folded);

}  // namespace orvanta::seminary
