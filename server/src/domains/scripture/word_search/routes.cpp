#include "scripture/word_search/routes.hpp"

#include <algorithm>
#include <boost/json.hpp>
#include <optional>

#include "core/crypto.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "http/recent_answers.hpp"
#include "scripture/public/verse_search.hpp"
#include "scripture/rules.hpp"
#include "scripture/word_search/concordance.hpp"
#include "search/full_text.hpp"
#include "search/text.hpp"

namespace orvanta::scripture {
namespace {

namespace json = boost::json;
using http::HttpError;

// The texts never change once imported, like a chapter.
constexpr const char* kWordSearchCacheControl = "public, max-age=86400";
// At most this many answers are kept, however small.
constexpr std::size_t kKeptAnswers = 10'000;

constexpr const char* kBadLimit = "El límite debe ser un número entre 1 y 100";
constexpr const char* kTermNotFound = "No se encontró el término.";

// What a search or concordance call asks, worked out in memory (on the network thread too): the
// same key for every request with the same answer.
struct WordRequest {
  std::string text;  // the query, or the trimmed term
  std::string version_id;
  int limit = kMaxVerseResults;
  std::string key;
};

std::string default_version_id(const BibleStore& store) {
  if (!store.ready()) throw HttpError(503, text::preparing);
  const auto version = store.default_version();
  if (!version) throw HttpError(404, text::no_versions);
  return version->id;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The query's words, as the finder will look for them, in any order: "Dios amor" and "AMOR dios"
// are one answer.
WordRequest search_request(const http::Context& c, const BibleStore& store) {
  WordRequest request;
  request.version_id = default_version_id(store);
  request.text = c.request.query_param("q").value_or("");
  if (const auto limit = c.request.query_param("limit")) {
    const auto number = positive_number(*limit);
    if (!number || *number > kMaxVerseResults) throw HttpError(400, kBadLimit);
    request.limit = *number;
  }
  try {
    auto words = search::parse_query(request.text, search::Matching::whole_words).words;
    std::ranges::sort(words);
    request.key = "search|" + request.version_id + "|" + std::to_string(request.limit) + "|" + joined(words);
  } catch (const search::SearchTooLong& e) {
    throw HttpError(400, e.what());
  }
  return request;
}

// The term as the answer names it (trimmed, lower case), which is also its key.
WordRequest concordance_request(const http::Context& c, const BibleStore& store) {
  WordRequest request;
  request.version_id = default_version_id(store);
  request.text = trimmed(c.params.text("term"));
  try {
    search::check_search_length(request.text);
  } catch (const search::SearchTooLong& e) {
    throw HttpError(400, e.what());
  }
  request.key = "concordance|" + request.version_id + "|" + lower_case(request.text);
  return request;
}

VerseSearch verse_search(const WordRequest& request) {
  VerseSearch search;
  search.text = request.text;
  search.matching = search::Matching::whole_words;
  search.combination = search::Combination::every_word;
  search.version_id = request.version_id;
  search.order = VerseOrder::bible;
  search.limit = request.limit;
  return search;
}

json::object place_json(const VerseHit& hit) {
  return {{"bookId", hit.book->id}, {"bookName", hit.book->name}, {"chapter", hit.chapter}, {"verse", hit.verse}};
}

json::object search_json(db::Database& db, const WordRequest& request) {
  const auto found = db.read([&](db::Session& s) { return find_verses(s, verse_search(request)); });
  json::array results;
  for (const auto& hit : found.hits) {
    auto result = place_json(hit);
    result["text"] = hit.text;
    results.push_back(std::move(result));
  }
  return {{"total", found.total}, {"results", std::move(results)}};
}

// Every verse holding the term's words side by side, counted on the verse's own words; nullopt
// when there is none.
std::optional<json::object> concordance_json(db::Database& db, const WordRequest& request) {
  const auto phrase = phrase_words(request.text);
  if (phrase.empty()) return std::nullopt;
  json::array references;
  std::int64_t total = 0;
  db.read([&](db::Session& s) {
    walk_verses(s, verse_search(request), [&](const VerseHit& hit) {
      const int found = occurrences(phrase, hit.text);
      if (found == 0) return;  // the words are in the verse, but not side by side
      total += found;
      references.push_back(place_json(hit));
    });
  });
  if (references.empty()) return std::nullopt;
  return json::object{
      {"term", lower_case(request.text)}, {"occurrences", total}, {"references", std::move(references)}};
}

http::PreparedAnswer prepared(const std::string& key, const json::object& body) {
  // The key holds what was typed; the tag only a digest of it, which a header can carry.
  return {crypto::sha256_hex(key).substr(0, 32), "application/json; charset=utf-8", kWordSearchCacheControl,
          json::serialize(body)};
}

}  // namespace

void add_word_search_routes(http::Router& router, db::Database& db, std::shared_ptr<const BibleStore> store,
                            std::size_t kept_bytes) {
  auto kept = std::make_shared<http::RecentAnswers>(kKeptAnswers, kept_bytes);
  const auto quick = [kept](const http::Context& c, const WordRequest& request) -> std::optional<http::Response> {
    const auto answer = kept->find(request.key);
    if (!answer) return std::nullopt;
    return http::respond(*answer, c.request);
  };

  router.add_with_quick_answer(
      "GET", "/api/bible/search", [store, quick](http::Context& c) { return quick(c, search_request(c, *store)); },
      [&db, store, kept](http::Context& c) {
        const auto request = search_request(c, *store);
        const auto answer = kept->keep(request.key, prepared(request.key, search_json(db, request)));
        return http::respond(*answer, c.request);
      });

  router.add_with_quick_answer(
      "GET", "/api/bible/concordance/{term}",
      [store, quick](http::Context& c) { return quick(c, concordance_request(c, *store)); },
      [&db, store, kept](http::Context& c) {
        const auto request = concordance_request(c, *store);
        const auto body = concordance_json(db, request);
        if (!body) throw HttpError(404, kTermNotFound);
        const auto answer = kept->keep(request.key, prepared(request.key, *body));
        return http::respond(*answer, c.request);
      });
}

}  // namespace orvanta::scripture
