/*
 * Writes answers and quiz questions by fixed rules from the texts it is handed, quoting them
 * rather than wording anything new. compose_answer() lays out the found passages in sections and
 * gathers a source list along the way. For a quiz, candidates() picks one word in each suitable
 * sentence, chosen() spreads the selection over the text, and questions_from_text() turns the
 * selection into three kinds of question in rotation. Words are compared in folded form but cut
 * out of the sentence by byte position.
 */
#include "seminary/assistant/offline_assistant.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "core/text.hpp"
#include "scripture/public/references.hpp"
#include "search/keywords.hpp"
#include "search/text.hpp"
#include "seminary/assistant/keywords.hpp"
#include "seminary/courses/lesson_text.hpp"

namespace orvanta::seminary {
namespace {

constexpr std::size_t kExcerptCharacters = 600;
constexpr std::size_t kVerseCharacters = 400;

std::string quoted(const std::string& text) { return "«" + text + "»"; }

// Text cut at a word before `limit` characters, with "..." when cut.
std::string shortened(const std::string& text, std::size_t limit) {
  // Limits count characters, not bytes. `limit` must be at least 3, because the room for the dots
  // is subtracted from it unsigned.
  if (character_count(text) <= limit) return text;
  std::size_t bytes = 0;
  // Advances by whole characters, so the cut never splits a multi-byte letter.
  for (std::size_t count = 0; bytes < text.size() && count < limit - 3; ++count)
    bytes += decode_utf8(text, bytes).second;
  std::string cut = text.substr(0, bytes);
  // Goes back to the last space only when it lies in the second half: of 100 bytes, a space at 60
  // is used and one at 30 is not, so a long last word cannot cost most of the text.
  if (const auto space = cut.rfind(' '); space != std::string::npos && space > bytes / 2) cut.resize(space);
  return cut + "...";
}

std::string lesson_name(const LessonSource& lesson) {
  return "«" + lesson.lesson_title + "» (" + lesson.course_title + ")";
}

std::string verse_name(const VerseSource& verse) { return verse.reference + " (" + verse.version + ")"; }

}  // namespace

// Tries the runs of neighbouring sentences that fit the limit and keeps the one holding the most
// keywords.
std::string excerpt(const std::string& passage, const std::vector<std::string>& keywords, std::size_t limit) {
  if (character_count(passage) <= limit) return passage;
  const auto parts = sentences(passage);
  std::size_t best_start = 0;
  std::size_t best_end = 0;
  std::size_t best_found = 0;
  for (std::size_t start = 0; start < parts.size(); ++start) {
    std::string run;
    for (std::size_t end = start; end < parts.size(); ++end) {
      const std::string longer = run.empty() ? parts[end] : run + " " + parts[end];
      // A run's first sentence is accepted even when it is too long alone; shortened() cuts it at
      // the end.
      if (character_count(longer) > limit && end > start) break;
      run = longer;
      const std::size_t found = search::keywords_found(keywords, run);
      // Only a higher count replaces the best run, so ties keep the earliest and shortest: if the
      // second sentence adds no keyword, the first stands alone. The test for 0 accepts the first
      // run even when it holds no keyword.
      if (found > best_found || best_end == 0) best_start = start, best_end = end + 1, best_found = found;
    }
  }
  std::string run;
  for (std::size_t i = best_start; i < best_end; ++i) run += (run.empty() ? "" : " ") + parts[i];
  return shortened(run, limit);
}

std::string compose_answer(const AnswerRequest& request) {
  const FoundPassages& found = request.found;
  std::string answer;
  // Written before the check for an empty result, so passages that were not found are reported in
  // either case.
  for (const auto& missing : found.missing)
    answer += "No encontré " + missing + " en la Biblia guardada en el servidor.\n\n";
  if (found.empty()) {
    answer +=
        "No encontré información sobre tu pregunta en las lecciones de esta organización ni en la Biblia. Prueba con "
        "otras palabras, o menciona un pasaje concreto, por ejemplo «Juan 3:16».";
    return answer;
  }

  std::vector<std::string> sources;
  // Keeps sources in the order first cited; a verse both named and related is listed once.
  const auto cite = [&](std::string source) {
    if (std::ranges::find(sources, source) == sources.end()) sources.push_back(std::move(source));
  };
  if (!found.named_passages.empty()) {
    answer += found.named_passages.size() == 1 ? "Este es el pasaje que mencionas:\n"
                                               : "Estos son los pasajes que mencionas:\n";
    for (const auto& passage : found.named_passages) {
      answer += "\n**" + verse_name(passage) + "**\n" + quoted(passage.text) + "\n";
      cite(verse_name(passage));
    }
  }
  if (!found.lessons.empty()) {
    // The notices about missing passages already end in a blank line, so no second one is added.
    if (!answer.empty() && !answer.ends_with("\n\n")) answer += "\n";
    answer += "Esto es lo que dicen las lecciones sobre tu pregunta:\n";
    // Passages of one lesson under one heading, lessons in the order of their best passage.
    std::set<std::string> headed;
    for (const auto& lesson : found.lessons) {
      // The first passage of a lesson brings in all the others of that lesson, so later ones are
      // skipped. Passages from lessons A, B, A give A with two excerpts, then B with one.
      if (!headed.insert(lesson_name(lesson)).second) continue;
      answer += "\nEn la lección **" + lesson.lesson_title + "** (" + lesson.course_title + "):\n";
      for (const auto& same : found.lessons)
        if (lesson_name(same) == lesson_name(lesson))
          answer += quoted(excerpt(same.text, found.keywords, kExcerptCharacters)) + "\n";
      cite("Lección " + lesson_name(lesson));
    }
  } else if (found.named_passages.empty()) {
    // Only related verses can be left here, as an empty result has returned above.
    answer += "No encontré esto en las lecciones de esta organización, pero estos versículos tratan el tema:\n";
  }
  if (!found.verses.empty()) {
    if (!found.lessons.empty() || !found.named_passages.empty()) answer += "\nVersículos relacionados:\n";
    for (const auto& verse : found.verses) {
      answer += "- **" + verse_name(verse) + "**: " + quoted(shortened(verse.text, kVerseCharacters)) + "\n";
      cite(verse_name(verse));
    }
  }
  answer += "\nFuentes:\n";
  for (const auto& source : sources) answer += "- " + source + "\n";
  // Drops the line break after the last source.
  answer.pop_back();
  return answer;
}

namespace {

// A word of a sentence: its bytes in the sentence and its folded form.
struct Word {
  // Byte positions in the original sentence, `end` exclusive. Folding can change a word's length
  // in bytes, so they must not be applied to `folded`.
  std::size_t start;
  std::size_t end;
  std::string folded;
};

bool is_letter(char32_t c) {
  // ASCII letters and the accented Latin ones from U+00C0 to U+017F, without the signs × and ÷
  // that lie among them. Digits, hyphens and punctuation end a word.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7);
}

std::vector<Word> words_of(const std::string& sentence) {
  std::vector<Word> words;
  std::size_t start = std::string::npos;
  // Runs one step past the last byte, as a non-letter, so a word that ends the sentence is closed
  // too.
  for (std::size_t pos = 0; pos <= sentence.size();) {
    const auto [code, length] =
        pos < sentence.size() ? decode_utf8(sentence, pos) : std::pair<char32_t, std::size_t>{0, 1};
    const bool letter = pos < sentence.size() && is_letter(code);
    if (letter && start == std::string::npos) start = pos;
    if (!letter && start != std::string::npos) {
      words.push_back({start, pos, search::fold(sentence.substr(start, pos - start))});
      start = std::string::npos;
    }
    pos += length;
  }
  return words;
}

// All three count characters, and the sentence bounds are inclusive.
constexpr std::size_t kMinSentence = 40;
constexpr std::size_t kMaxSentence = 300;
constexpr std::size_t kMinTerm = 5;

// A sentence with the word asked for.
struct Candidate {
  std::string sentence;
  // Its positions hold for `sentence` exactly as stored; changing one without the other would
  // misplace the blank.
  Word term;
  std::string term_text;  // as written
  bool own;               // of the lesson's own text
};

// With the minimum of five characters, «amor» is never asked for, while «gracia» can be.
bool askable(const Word& word, std::size_t index) {
  // The first word is capitalised by position only; a word written as a name elsewhere counts.
  return index > 0 && character_count(word.folded) >= kMinTerm && !is_common_seminary_word(word.folded);
}

// Gives at most one candidate per sentence and asks for each word once in the whole text. A
// sentence whose best word was used earlier falls back to its next best, or drops out.
std::vector<Candidate> candidates(const QuizSource& source) {
  std::vector<std::string> all;
  std::size_t own_sentences = 0;
  for (std::size_t i = 0; i < source.texts.size(); ++i)
    for (auto& sentence : sentences(source.texts[i])) {
      all.push_back(std::move(sentence));
      // The lesson's own text comes first in `texts`, so an index below this count marks a
      // sentence as its own.
      if (i == 0) ++own_sentences;
    }
  // How often each word occurs in the whole text: the words repeated are what the text is about.
  std::map<std::string, int> frequency;
  // Counts in every sentence, also those too short or too long to become a question.
  for (const auto& sentence : all)
    for (const auto& word : words_of(sentence)) ++frequency[word.folded];
  std::vector<Candidate> found;
  std::set<std::string> used_terms;
  for (std::size_t index = 0; index < all.size(); ++index) {
    const auto& sentence = all[index];
    const auto length = character_count(sentence);
    // A question is left out because it states nothing that could be called true or false.
    if (length < kMinSentence || length > kMaxSentence || sentence.ends_with("?")) continue;
    const auto words = words_of(sentence);
    if (words.size() < 6) continue;
    // A book named in a reference («Mateo 6:9») is no word to ask for.
    const auto references = scripture::find_references(sentence);
    const auto in_reference = [&](const Word& word) {
      return std::ranges::any_of(references, [&](const auto& r) { return word.start >= r.start && word.end <= r.end; });
    };
    const Word* best = nullptr;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const Word& word = words[i];
      if (!askable(word, i) || used_terms.contains(word.folded) || in_reference(word)) continue;
      // Once in the sentence, so the blank leaves no doubt which word it stands for.
      if (std::ranges::count(words, word.folded, &Word::folded) != 1) continue;
      const auto better = [&](const Word& a, const Word& b) {
        // Frequency decides first, then length: a word found five times beats one found twice, and
        // between equals «salvacion» beats «gracia». On a full tie the earlier word stays.
        if (frequency[a.folded] != frequency[b.folded]) return frequency[a.folded] > frequency[b.folded];
        return a.folded.size() > b.folded.size();
      };
      if (!best || better(word, *best)) best = &word;
    }
    if (!best) continue;
    used_terms.insert(best->folded);
    found.push_back({sentence, *best, sentence.substr(best->start, best->end - best->start), index < own_sentences});
  }
  return found;
}

std::string blanked(const Candidate& candidate) {
  return candidate.sentence.substr(0, candidate.term.start) + "_____" + candidate.sentence.substr(candidate.term.end);
}

std::string replaced(const Candidate& candidate, const std::string& word) {
  return candidate.sentence.substr(0, candidate.term.start) + word + candidate.sentence.substr(candidate.term.end);
}

// Other words of the text to offer beside the right one: the asked words of other sentences,
// those of a length nearest the right one's first.
std::vector<std::string> distractors(const std::vector<Candidate>& all, const Candidate& candidate, std::size_t count) {
  // Leaves out words whose text already stands in the sentence, even inside a longer word, as
  // «amor» does in «amores».
  std::vector<const Candidate*> others;
  for (const auto& other : all)
    if (other.term.folded != candidate.term.folded && candidate.sentence.find(other.term_text) == std::string::npos)
      others.push_back(&other);
  const auto distance = [&](const Candidate* other) {
    // The lengths are unsigned, so the smaller is taken from the larger.
    const auto a = character_count(other->term_text);
    const auto b = character_count(candidate.term_text);
    return a > b ? a - b : b - a;
  };
  // For a right word of six letters, others of nine, seven and six come out as six, seven, nine;
  // equal distances keep the order of the text.
  std::ranges::stable_sort(others, {}, distance);
  std::vector<std::string> words;
  std::set<std::string> seen{candidate.term.folded};
  for (const auto* other : others) {
    // The list may end up shorter than `count`, or empty, which the caller has to check.
    if (words.size() == count) break;
    if (seen.insert(other->term.folded).second) words.push_back(other->term_text);
  }
  return words;
}

// Up to `count` of the candidates, spread evenly over them.
void spread(const std::vector<const Candidate*>& from, std::size_t count, std::vector<const Candidate*>& into) {
  // Capping the count keeps a candidate from being picked twice. Taking 10 of 25 gives the indexes
  // 0, 2, 5, 7, 10, 12, 15, 17, 20 and 22; with none to pick from, the loop and its division never
  // run.
  count = std::min(count, from.size());
  for (std::size_t i = 0; i < count; ++i) into.push_back(from[i * from.size() / count]);
}

// The lesson's own sentences first, the rest of the course's text filling up, each spread over
// its text.
std::vector<const Candidate*> chosen(const std::vector<Candidate>& all) {
  std::vector<const Candidate*> own;
  std::vector<const Candidate*> others;
  // These point into `all`, which must outlive the result and stay unchanged.
  for (const auto& candidate : all) (candidate.own ? own : others).push_back(&candidate);
  std::vector<const Candidate*> picked;
  spread(own, kMaxQuizQuestions, picked);
  // Seven own sentences leave room for three others, ten or more leave none. The first call adds
  // at most the maximum, so the subtraction cannot go below zero.
  spread(others, kMaxQuizQuestions - picked.size(), picked);
  return picked;
}

}  // namespace

// Runs the full selection and counts every usable sentence, so the result can exceed
// kMaxQuizQuestions.
std::size_t quiz_sentence_count(const QuizSource& source) { return candidates(source).size(); }

std::vector<QuestionFields> questions_from_text(const QuizSource& source) {
  const auto all = candidates(source);
  std::vector<QuestionFields> questions;
  std::size_t index = 0;
  for (const auto* candidate : chosen(all)) {
    // Drawn from all candidates, not only the chosen ones, so a short quiz still has words to
    // offer.
    const auto others = distractors(all, *candidate, 3);
    const std::string full = "La frase completa es: " + quoted(candidate->sentence);
    // Rotates multiple choice, true or false, short answer. The first two need another word, so
    // without one the question falls through to short answer.
    const std::size_t kind = index++ % 3;
    if (kind == 0 && !others.empty()) {
      std::vector<std::string> options = others;
      // The right option's place varies with the sentence, the same every time.
      const std::size_t place = std::hash<std::string>{}(candidate->sentence) % (options.size() + 1);
      // With three other words the place runs from 0 to 3, where 3 puts the right one last.
      options.insert(options.begin() + static_cast<std::ptrdiff_t>(place), candidate->term_text);
      questions.push_back({"multiple_choice", "Completa la frase: " + quoted(blanked(*candidate)), options,
                           candidate->term_text, full, 1});
    } else if (kind == 1 && !others.empty()) {
      // Every other true/false question changes one word, and so is false.
      const bool changed = (index / 3) % 2 == 1;
      // `index` has already moved on: the second, fifth and eighth questions see 2, 5 and 8, which
      // gives true, false, true. The nearest word in length takes the right one's place.
      const std::string statement = changed ? replaced(*candidate, others.front()) : candidate->sentence;
      questions.push_back({"true_false",
                           "Verdadero o falso: " + quoted(statement),
                           {},
                           changed ? "false" : "true",
                           changed ? "La frase correcta es: " + quoted(candidate->sentence)
                                   : std::string("Asi lo dice el texto del curso."),
                           1});
    } else {
      questions.push_back({"short_answer",
                           "Escribe la palabra que falta: " + quoted(blanked(*candidate)),
                           {},
                           candidate->term_text,
                           full,
                           2});
    }
  }
  return questions;
}

}  // namespace orvanta::seminary
