#include "seminary/assistant/retrieval.hpp"

#include <algorithm>
#include <climits>

#include "scripture/public/passages.hpp"
#include "scripture/public/references.hpp"
#include "scripture/public/verse_search.hpp"
#include "search/keywords.hpp"
#include "seminary/assistant/keywords.hpp"
#include "seminary/courses/lesson_index.hpp"

namespace orvanta::seminary {
namespace {

// Candidates read before the best are chosen by how many of the question's words they hold: the
// rank alone may put short texts with one common word before one holding them all.
constexpr int kCandidates = 100;

// How many of the keywords a passage must hold to count as an answer: all of one or two, at
// least half of more (a question about football should not find a verse for one shared verb).
std::size_t needed(std::size_t keywords) { return keywords <= 2 ? 1 : (keywords + 1) / 2; }

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The verses, numbered when there are several.
std::string verses_text(const std::vector<scripture::Verse>& verses) {
  if (verses.size() == 1) return verses.front().text;
  std::string text;
  for (const auto& verse : verses) text += (text.empty() ? "" : " ") + std::to_string(verse.verse) + " " + verse.text;
  return text;
}

void add_named_passages(db::Session& s, const std::string& question, const std::optional<scripture::Version>& version,
                        FoundPassages& found) {
  for (const auto& mention : scripture::find_references_in_question(question)) {
    if (found.named_passages.size() + found.missing.size() >= kMaxNamedPassages) break;
    auto reference = mention.parsed;
    const int first = reference.verse_start;
    const int last = !reference.verse_named ? INT_MAX : reference.verse_end.value_or(first);
    auto verses = version ? scripture::read_verses(s, version->id, reference.book->number, reference.chapter, first,
                                                   std::min(last, first + kMaxQuotedVerses - 1))
                          : std::vector<scripture::Verse>{};
    if (verses.empty()) {
      found.missing.push_back(scripture::reference_text(reference));
      continue;
    }
    // What is quoted, as its reference says it.
    reference.verse_named = true;
    reference.verse_start = verses.front().verse;
    reference.verse_end = verses.back().verse;
    found.named_passages.push_back({scripture::reference_text(reference), version->abbreviation, verses_text(verses)});
  }
}

// Of the candidates, those holding the most keywords (and enough of them), in their order.
template <typename Hit, typename TextOf>
std::vector<Hit> best_covered(std::vector<Hit> hits, const std::vector<std::string>& keywords, TextOf text_of) {
  std::vector<std::size_t> coverage;
  std::size_t best = 0;
  for (const auto& hit : hits) {
    coverage.push_back(search::keywords_found(keywords, text_of(hit)));
    best = std::max(best, coverage.back());
  }
  std::vector<Hit> kept;
  if (best < needed(keywords.size())) return kept;
  for (std::size_t i = 0; i < hits.size(); ++i)
    if (coverage[i] == best) kept.push_back(std::move(hits[i]));
  return kept;
}

void add_lesson_passages(db::Session& s, const PassageRequest& request, const std::vector<std::string>& keywords,
                         FoundPassages& found) {
  std::optional<Lesson> lesson;
  if (request.lesson_id) lesson = find_lesson(s, request.organization_id, *request.lesson_id);
  // A lesson whose course the asker no longer sees (put back to draft) gives nothing away.
  if (lesson && !course_visible(s, request.organization_id, lesson->course_id, request.viewer)) lesson.reset();
  std::vector<PassageHit> hits;
  if (!keywords.empty()) {
    const search::Query query{keywords, search::Matching::prefixes, search::Combination::any_word};
    hits = best_covered(search_passages(s, request.organization_id, request.viewer, query, kCandidates), keywords,
                        [](const PassageHit& hit) { return hit.lesson_title + " " + hit.text; });
    // The conversation's lesson first, then the rest of its course, each in rank order.
    if (lesson)
      std::ranges::stable_sort(hits, {}, [&](const PassageHit& hit) {
        return hit.lesson_id == lesson->id ? 0 : hit.course_id == lesson->course_id ? 1 : 2;
      });
  } else if (lesson && found.named_passages.empty() && found.missing.empty()) {
    // A question without words to look for, asked beside a lesson («¿de que trata?»): its opening.
    hits = opening_passages(s, lesson->id, 2);
  }
  for (auto& hit : hits) {
    if (found.lessons.size() >= kMaxLessonPassages) break;
    found.lessons.push_back({std::move(hit.lesson_title), std::move(hit.course_title), std::move(hit.text)});
  }
}

void add_related_verses(db::Session& s, const std::vector<std::string>& keywords,
                        const std::optional<scripture::Version>& version, FoundPassages& found) {
  if (keywords.empty() || !version) return;
  scripture::VerseSearch search;
  search.text = joined(keywords);
  search.matching = search::Matching::prefixes;
  search.combination = search::Combination::any_word;
  search.version_id = version->id;
  search.limit = kCandidates;
  const auto hits = best_covered(scripture::find_verses(s, search).hits, keywords,
                                 [](const scripture::VerseHit& hit) { return hit.text; });
  for (const auto& hit : hits) {
    if (found.verses.size() >= kMaxRelatedVerses) break;
    const scripture::ParsedReference reference{hit.book, hit.chapter, hit.verse, std::nullopt, true};
    std::string name = scripture::reference_text(reference);
    const bool quoted =
        std::ranges::any_of(found.named_passages, [&](const VerseSource& named) { return named.reference == name; });
    if (!quoted) found.verses.push_back({std::move(name), version->abbreviation, hit.text});
  }
}

// The question without the passages it names: their book names are no words to look for.
std::string without_references(const std::string& question) {
  std::string rest;
  std::size_t from = 0;
  for (const auto& mention : scripture::find_references_in_question(question)) {
    rest += question.substr(from, mention.start - from) + " ";
    from = mention.end;
  }
  return rest + question.substr(from);
}

}  // namespace

FoundPassages find_passages(db::Session& s, const PassageRequest& request) {
  FoundPassages found;
  const auto version = scripture::quoted_version(s);
  add_named_passages(s, request.question, version, found);
  found.keywords = question_keywords(without_references(request.question));
  // A follow-up without words of its own («¿y que mas?») is about the previous question.
  if (found.keywords.empty() && found.named_passages.empty() && !request.earlier_questions.empty())
    found.keywords = question_keywords(without_references(request.earlier_questions.back()));
  add_lesson_passages(s, request, found.keywords, found);
  add_related_verses(s, found.keywords, version, found);
  return found;
}

}  // namespace orvanta::seminary
