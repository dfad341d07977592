/*
 * Answers the Bible's GET calls as JSON from one shared BibleStore. Handlers check that the store
 * is ready, then resolve what the address names, throwing HttpError at the first part that fails;
 * where a version is involved it comes before the chapter, whose upper limit depends on it. A
 * single chapter takes up to two steps: a quick handler looks for prepared bytes under a tag, and
 * on a miss the full handler builds and keeps them under that same tag. Parallel readings are put
 * together for each request.
 */
#include "scripture/routes.hpp"

#include <boost/json.hpp>
#include <string>

#include "http/errors.hpp"
#include "http/json.hpp"
#include "http/prepared_answers.hpp"
#include "scripture/rules.hpp"

namespace orvanta::scripture {
namespace {
namespace json = boost::json;
using http::HttpError;

// A chapter of one version never changes once imported.
constexpr const char* kChapterCacheControl = "public, max-age=86400";

// Must run before any lookup: while the texts are being prepared the caller gets a 503, which
// invites another try, and not a 404 saying that a version or book does not exist.
void require_ready(const BibleStore& store) {
  if (!store.ready()) throw HttpError(503, text::preparing);
}

const BookInfo& book_param(const http::Context& context) {
  const BookInfo* book = resolve_book(context.params.text("bookId"));
  if (book == nullptr) throw HttpError(404, text::unknown_book);
  return *book;
}

Version version_named(const BibleStore& store, std::string_view id) {
  auto version = store.version(id);
  if (!version) throw HttpError(404, text::unknown_version);
  return *version;
}

Version default_version(const BibleStore& store) {
  auto version = store.default_version();
  if (!version) throw HttpError(404, text::no_versions);
  return *version;
}

// The chapter number of the path, checked against the book's chapters in that version.
int chapter_param(const http::Context& context, const BibleStore& store, const Version& version, const BookInfo& book) {
  // A version that lacks the book counts 0 chapters for it, so every number ends in the 404.
  const auto chapter = chapter_of(context.params.text("chapter"), store.chapter_count(version.id, book.number));
  if (!chapter) throw HttpError(404, text::unknown_chapter);
  return *chapter;
}

json::object version_json(const Version& version) {
  return {{"id", version.id}, {"name", version.name}, {"abbreviation", version.abbreviation}};
}

// The chapter record (BibleChapter), at the top level of every chapter answer.
json::object chapter_json(const BibleStore& store, const Version& version, const BookInfo& book, int chapter) {
  json::array verses;
  for (const auto& verse : store.chapter(version.id, book.number, chapter))
    verses.push_back({{"verse", verse.verse}, {"text", verse.text}});
  return {
      {"book", {{"id", book.id}, {"name", book.name}}},
      {"chapter", chapter},
      {"verses", std::move(verses)},
      {"totalChapters", store.chapter_count(version.id, book.number)},
      {"version", version_json(version)},
  };
}

// Parallel answers are cacheable too: a repeated request with the same tag gets 304.
http::Response cacheable(const http::Context& context, const json::object& body, const std::string& tag) {
  const std::string etag = "\"" + tag + "\"";
  // Only an exact match counts: a list of tags or a weak W/ tag gets the full answer. The body has
  // already been built by now, so a 304 spares the transfer, not the work.
  if (context.request.header("if-none-match") == std::optional<std::string_view>(etag)) {
    http::Response response;
    response.status = 304;
    response.set("etag", etag);
    response.set("cache-control", kChapterCacheControl);
    return response;
  }
  http::Response response = http::json_response(200, body);
  response.set("etag", etag);
  response.set("cache-control", kChapterCacheControl);
  return response;
}

// Names a chapter's answer among the prepared ones and begins the ETag of a parallel reading. It
// uses the book's own id, so an address with the three-letter code gives the same tag as one with
// the id. Version «v», book «juan» and chapter 3 give «v.juan.3».
std::string tag_of(const Version& version, const BookInfo& book, int chapter) {
  return version.id + "." + std::string(book.id) + "." + std::to_string(chapter);
}

// A chapter's answer is built once, plain and compressed, and then served from those bytes.
// Once built, it goes out without the worker pool (version, book and chapter are looked up in
// memory); the first time, chapter_answer() builds it there.
std::optional<http::Response> prepared_chapter(const http::PreparedAnswers& prepared, const http::Context& context,
                                               const std::string& tag) {
  const auto answer = prepared.find(tag);
  if (!answer) return std::nullopt;
  return http::respond(*answer, context.request);
}

http::Response chapter_answer(http::PreparedAnswers& prepared, const http::Context& context, const BibleStore& store,
                              const Version& version, const BookInfo& book, int chapter, const std::string& tag) {
  // The builder borrows this call's store, version and book by reference, so it must not be kept
  // beyond the call.
  const auto answer = prepared.get(tag, [&] {
    return http::PreparedAnswer(tag, "application/json; charset=utf-8", kChapterCacheControl,
                                json::serialize(chapter_json(store, version, book, chapter)));
  });
  return http::respond(*answer, context.request);
}

}  // namespace

void add_routes(http::Router& router, std::shared_ptr<const BibleStore> store) {
  // One set of prepared answers serves both chapter addresses; the handlers share ownership of it,
  // so it outlives this function.
  auto prepared = std::make_shared<http::PreparedAnswers>();

  router.add("GET", "/api/bible/versions", [store](http::Context&) {
    require_ready(*store);
    json::array list;
    for (const auto& version : store->versions()) list.push_back(version_json(version));
    return http::data_response(std::move(list));
  });

  // The chapter a call names, looked up in memory (throws 503 or 404 like the call): in the
  // version the address names or, on the shorter address, in the server's default version, for
  // the worship pickers and the home screen's verse of the day (which name books by their
  // three-letter code).
  struct Named {
    Version version;
    const BookInfo* book;
    int chapter;
    std::string tag;
  };
  for (const bool in_default : {false, true}) {
    const auto named = [store, in_default](const http::Context& context) {
      require_ready(*store);
      Version version = in_default ? default_version(*store) : version_named(*store, context.params.text("versionId"));
      const BookInfo& book = book_param(context);
      const int chapter = chapter_param(context, *store, version, book);
      // The prefix keeps answers of the shorter address apart from those of the address that names
      // a version. The real version id stays in the tag («default.v.juan.3»), so when the default
      // changes, an answer prepared for the old one is not found under the new tag.
      std::string tag = (in_default ? "default." : "") + tag_of(version, book, chapter);
      return Named{std::move(version), &book, chapter, std::move(tag)};
    };
    router.add_with_quick_answer(
        "GET",
        in_default ? "/api/bible/books/{bookId}/chapters/{chapter}"
                   : "/api/bible/versions/{versionId}/books/{bookId}/chapters/{chapter}",
        [prepared, named](http::Context& context) { return prepared_chapter(*prepared, context, named(context).tag); },
        [store, prepared, named](http::Context& context) {
          // Resolved again, since the quick handler passes nothing on. Both must use the same
          // `named`, or the bytes kept here would not be found by the next quick look.
          const auto n = named(context);
          return chapter_answer(*prepared, context, *store, n.version, *n.book, n.chapter, n.tag);
        });
  }

  router.add("GET", "/api/bible/parallel/{bookId}/{chapter}", [store](http::Context& context) {
    require_ready(*store);
    const auto first = context.request.query_param("v1");
    const auto second = context.request.query_param("v2");
    if (!first || !second || first->empty() || second->empty()) throw HttpError(400, text::missing_parallel);
    const Version v1 = version_named(*store, *first);
    const Version v2 = version_named(*store, *second);
    const BookInfo& book = book_param(context);
    const int chapter = chapter_param(context, *store, v1, book);
    // chapter_param() checked the number against v1 only. If v1 has 5 chapters of the book and v2
    // has 4, chapter 5 passes there and is refused here.
    if (chapter > store->chapter_count(v2.id, book.number)) throw HttpError(404, text::unknown_chapter);
    const json::object body{{"v1", chapter_json(*store, v1, book, chapter)},
                            {"v2", chapter_json(*store, v2, book, chapter)}};
    // Book and chapter are common to both sides, so only the second version's id is added. The
    // order counts: «a.juan.3+b» and «b.juan.3+a» are different answers, with v1 and v2 exchanged.
    return cacheable(context, body, tag_of(v1, book, chapter) + "+" + v2.id);
  });

  router.add("GET", "/api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/cross-references",
             [store](http::Context& context) {
               require_ready(*store);
               const BookInfo& book = book_param(context);
               // The address names no version, so the limit is the book table's own chapter count.
               const auto chapter = chapter_of(context.params.text("chapter"), book.chapters);
               if (!chapter) throw HttpError(404, text::unknown_chapter);
               // Only the form is checked: zero, letters or an overflowing number give 404, while
               // a verse past the chapter's end goes on to the store.
               const auto verse = positive_number(context.params.text("verse"));
               if (!verse) throw HttpError(404, text::unknown_verse);
               json::array references;
               for (const auto& reference : store->cross_references(book.number, *chapter, *verse))
                 references.push_back({{"bookId", reference.book->id},
                                       {"bookName", reference.book->name},
                                       {"chapter", reference.chapter},
                                       {"verse", reference.verse}});
               http::Response response = http::json_response(200, json::object{{"references", std::move(references)}});
               response.set("cache-control", kChapterCacheControl);
               return response;
             });

  router.add("GET", "/api/bible/books", [store](http::Context&) {
    require_ready(*store);
    const auto version = store->default_version();
    json::array books;
    for (const auto& book : all_books()) {
      // A missing default version is no error here. Without one, or when it holds no chapters of a
      // book, the count from the book table is listed instead.
      const int stored = version ? store->chapter_count(version->id, book.number) : 0;
      books.push_back({{"id", book.id}, {"name", book.name}, {"chapters", stored > 0 ? stored : book.chapters}});
    }
    return http::json_response(200, json::object{{"books", std::move(books)}});
  });
}

}  // namespace orvanta::scripture
