#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "db/migrations.hpp"
#include "http/app.hpp"
#include "http/message.hpp"
#include "imported_bible.hpp"
#include "module/module.hpp"
#include "scripture/importer.hpp"
#include "scripture/public/verse_search.hpp"
#include "scripture/routes.hpp"
#include "scripture/store.hpp"
#include "scripture/sword_module.hpp"
#include "search/text.hpp"
#include "test_database.hpp"

namespace orvanta::scripture {
namespace {
namespace json = boost::json;
using testing::TestDatabase;

const ImportSettings& kSettings = testing::kBibleSources;

struct Answer {
  int status;
  json::value body;
  http::Response response;
};

// The shared imported database, with the reader's calls over it.
struct Imported {
  testing::ImportedBible& bible;
  std::unique_ptr<http::App> app;
  int first_import;
  int second_import;
  TestDatabase* database;
};

Imported& imported(db::Backend backend) {
  static std::map<db::Backend, std::unique_ptr<Imported>> cache;
  auto& entry = cache[backend];
  if (!entry) {
    auto& bible = testing::imported_bible(backend);
    http::Router router;
    add_routes(router, bible.store);
    entry = std::make_unique<Imported>(
        Imported{bible,
                 std::make_unique<http::App>(http::AppSettings{}, std::move(router),
                                             [](std::string_view, http::TokenLookup) { return std::nullopt; }),
                 bible.first_import, bible.second_import, bible.database.get()});
  }
  return *entry;
}

Answer get(const http::App& app, const std::string& target, http::Headers headers = {}) {
  http::Request request;
  request.method = "GET";
  request.target = target;
  std::tie(request.path, request.query) = http::split_target(target);
  request.headers = std::move(headers);
  request.peer = "127.0.0.1";
  http::Response response = app.handle(request);
  const bool json_text = !response.body.empty() && !response.header("content-encoding");
  json::value body = json_text ? json::parse(response.body) : json::value();
  return {response.status, std::move(body), std::move(response)};
}

// The PostgreSQL runs need ORVANTA_TEST_DATABASE_URL (the test command starts a cluster);
// without it they fail rather than pass unnoticed.
class ScriptureCalls : public ::testing::TestWithParam<db::Backend> {
 protected:
  Imported& data() { return imported(GetParam()); }
  Answer call(const std::string& target, http::Headers headers = {}) {
    return get(*data().app, target, std::move(headers));
  }
};

TEST_P(ScriptureCalls, ImportsEveryVersionWith66BooksAndTheModulesVerseCountOnce) {
  EXPECT_EQ(data().first_import, 4);  // three versions and the cross-references
  EXPECT_EQ(data().second_import, 0);
  auto& db = data().database->db();
  for (const auto& [version, module] : {std::pair{"rv1909", "spaRV1909eb"}, std::pair{"kjv", "engKJV2006eb"}}) {
    const auto row = db.execute(
                           "SELECT COUNT(*), COUNT(DISTINCT book_number), MIN(LENGTH(text)) FROM bible_verses "
                           "WHERE version_id = $1",
                           {std::string(version)})
                         .one();
    EXPECT_EQ(row.integer(0), static_cast<std::int64_t>(read_sword_module(kSettings.sword_library, module).size()));
    EXPECT_EQ(row.integer(1), 66);
    EXPECT_GT(row.integer(2), 0);  // no empty verse rows
  }
}

TEST_P(ScriptureCalls, ListsTheVersionsUnderData) {
  const auto answer = call("/api/bible/versions");
  ASSERT_EQ(answer.status, 200);
  const auto& list = answer.body.at("data").as_array();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].at("id"), "rv1909");
  EXPECT_EQ(list[0].at("name"), "Reina-Valera 1909");
  EXPECT_EQ(list[0].at("abbreviation"), "RV1909");
  EXPECT_EQ(list[1].at("id"), "kjv");
  EXPECT_EQ(list[2].at("id"), "web");
}

TEST_P(ScriptureCalls, ReadsAChapterAtTheTopLevel) {
  const auto answer = call("/api/bible/versions/rv1909/books/juan/chapters/3");
  ASSERT_EQ(answer.status, 200) << answer.response.body;
  const auto& body = answer.body.as_object();
  EXPECT_FALSE(body.contains("data"));
  EXPECT_EQ(body.at("book").at("name"), "Juan");
  EXPECT_EQ(body.at("chapter"), 3);
  EXPECT_EQ(body.at("totalChapters"), 21);
  const auto& verses = body.at("verses").as_array();
  ASSERT_EQ(verses.size(), 36u);
  EXPECT_EQ(verses[15].at("verse"), 16);
  EXPECT_TRUE(
      std::string_view(verses[15].at("text").as_string()).starts_with("Porque de tal manera amó Dios al mundo"));
  EXPECT_EQ(answer.response.header("cache-control"), std::optional<std::string_view>("public, max-age=86400"));
}

TEST_P(ScriptureCalls, AnswersARepeatedChapterRequestWithNotModified) {
  const auto first = call("/api/bible/versions/kjv/books/genesis/chapters/1");
  const auto etag = first.response.header("etag");
  ASSERT_TRUE(etag.has_value());
  const auto again = call("/api/bible/versions/kjv/books/genesis/chapters/1", {{"if-none-match", std::string(*etag)}});
  EXPECT_EQ(again.status, 304);
  EXPECT_TRUE(again.response.body.empty());
  const auto other = call("/api/bible/versions/web/books/genesis/chapters/1", {{"if-none-match", std::string(*etag)}});
  EXPECT_EQ(other.status, 200);
}

// Once built, a chapter goes out from memory without the worker pool: the same answer, forms
// and tags; until then, and for every other call, the pool answers.
TEST_P(ScriptureCalls, ABuiltChapterIsAnsweredFromMemoryAlike) {
  const auto request = [](const std::string& target, http::Headers headers = {}) {
    http::Request r;
    r.method = "GET";
    r.target = r.path = target;
    r.headers = std::move(headers);
    r.peer = "127.0.0.1";
    return r;
  };
  const auto& app = *data().app;
  const std::string backend = GetParam() == db::Backend::sqlite ? "2" : "3";  // chapters no other test reads
  for (const std::string& target :
       {"/api/bible/versions/kjv/books/rut/chapters/" + backend, "/api/bible/books/rut/chapters/" + backend}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(app.answer_quickly(request(target)));
    const auto built = app.handle(request(target));
    ASSERT_EQ(built.status, 200);
    for (const http::Headers& headers : {http::Headers{}, http::Headers{{"accept-encoding", "gzip"}}}) {
      const auto pooled = app.handle(request(target, headers));
      const auto quick = app.answer_quickly(request(target, headers));
      ASSERT_TRUE(quick);
      EXPECT_EQ(quick->status, 200);
      EXPECT_EQ(quick->body, pooled.body);
      EXPECT_EQ(quick->header("etag"), pooled.header("etag"));
      EXPECT_EQ(quick->header("content-encoding"), pooled.header("content-encoding"));
      auto again = headers;
      again.emplace_back("if-none-match", std::string(*pooled.header("etag")));
      EXPECT_EQ(app.answer_quickly(request(target, again))->status, 304);
    }
  }
  const auto unknown = app.answer_quickly(request("/api/bible/versions/kjv/books/rut/chapters/9"));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_EQ(json::parse(unknown->body).at("error"), "Ese capítulo no existe en este libro");
  EXPECT_FALSE(app.answer_quickly(request("/api/bible/versions")));
}

TEST_P(ScriptureCalls, ServesAChapterCompressedWhenAccepted) {
  const std::string target = "/api/bible/versions/rv1909/books/salmos/chapters/119";
  const auto plain = call(target);
  const auto packed = call(target, {{"accept-encoding", "gzip"}}).response;
  ASSERT_EQ(packed.status, 200);
  EXPECT_EQ(packed.header("content-encoding"), std::optional<std::string_view>("gzip"));
  EXPECT_LT(packed.body.size(), plain.response.body.size() / 2);
  const auto again =
      call(target, {{"accept-encoding", "gzip"}, {"if-none-match", std::string(*packed.header("etag"))}});
  EXPECT_EQ(again.status, 304);
}

TEST_P(ScriptureCalls, ParallelAnswersCarryBothVersions) {
  const auto answer = call("/api/bible/parallel/juan/3?v1=rv1909&v2=kjv");
  ASSERT_EQ(answer.status, 200) << answer.response.body;
  const auto& v2 = answer.body.at("v2").at("verses").as_array();
  ASSERT_GE(v2.size(), 16u);
  EXPECT_EQ(v2[15].at("verse"), 16);
  EXPECT_TRUE(std::string_view(v2[15].at("text").as_string()).starts_with("For God so loved the world"));
  EXPECT_TRUE(std::string_view(answer.body.at("v1").at("verses").at(15).at("text").as_string()).starts_with("Porque"));
}

// One answer for the worship pickers and the home screen's verse of the day (which names the
// book by its three-letter code): the chapter record at the top level, verses numbered by "verse".
TEST_P(ScriptureCalls, TheUnversionedChapterServesTheDefaultToEveryReader) {
  for (const char* book : {"salmos", "PSA", "psa"}) {
    const auto answer = call(std::string("/api/bible/books/") + book + "/chapters/23");
    ASSERT_EQ(answer.status, 200) << book;
    const auto& body = answer.body.as_object();
    EXPECT_FALSE(body.contains("data"));
    EXPECT_EQ(body.at("book").at("name"), "Salmos");
    EXPECT_EQ(body.at("chapter"), 23);
    EXPECT_EQ(body.at("totalChapters"), 150);
    const auto& first = body.at("verses").at(0).as_object();
    EXPECT_EQ(first.size(), 2u) << "verse and text";
    EXPECT_EQ(first.at("verse"), 1);
    EXPECT_NE(std::string_view(first.at("text").as_string()).find("JEHOVÁ es mi pastor"), std::string_view::npos)
        << first.at("text");
    EXPECT_EQ(body.at("version").at("id"), "rv1909");
  }
  EXPECT_EQ(call("/api/bible/books/2CO/chapters/5").body.at("book").at("name"), "2 Corintios");
}

TEST_P(ScriptureCalls, UnknownBookChapterOrVersionIsNotFoundInSpanish) {
  struct Case {
    std::string target;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {"/api/bible/versions/rv1909/books/hobbit/chapters/1", 404, "No encontramos ese libro de la Biblia"},
      {"/api/bible/versions/rv1909/books/juan/chapters/22", 404, "Ese capítulo no existe en este libro"},
      {"/api/bible/versions/rv1909/books/juan/chapters/0", 404, "Ese capítulo no existe en este libro"},
      {"/api/bible/versions/rv1909/books/juan/chapters/tres", 404, "Ese capítulo no existe en este libro"},
      {"/api/bible/versions/rv1909/books/judas/chapters/5", 404, "Ese capítulo no existe en este libro"},
      {"/api/bible/versions/rvr1960/books/juan/chapters/3", 404, "No encontramos esa versión de la Biblia"},
      {"/api/bible/books/JUAN/chapters/3", 404, "No encontramos ese libro de la Biblia"},
      {"/api/bible/books/juan/chapters/99", 404, "Ese capítulo no existe en este libro"},
      {"/api/bible/parallel/juan/3?v1=rv1909&v2=nvi", 404, "No encontramos esa versión de la Biblia"},
      {"/api/bible/parallel/juan/30?v1=rv1909&v2=kjv", 404, "Ese capítulo no existe en este libro"},
      {"/api/bible/parallel/juan/3?v1=rv1909", 400, "Indica las dos versiones de la lectura paralela (v1 y v2)"},
      {"/api/bible/books/juan/chapters/3/verses/0/cross-references", 404, "Ese versículo no existe"},
      {"/api/bible/books/hobbit/chapters/3/verses/1/cross-references", 404, "No encontramos ese libro de la Biblia"},
  };
  for (const auto& c : cases) {
    const auto answer = call(c.target);
    EXPECT_EQ(answer.status, c.status) << c.target;
    EXPECT_EQ(std::string(answer.body.at("error").as_string()), c.error) << c.target;
  }
}

TEST_P(ScriptureCalls, CrossReferencesUseTheBookTable) {
  const auto answer = call("/api/bible/books/juan/chapters/3/verses/16/cross-references");
  ASSERT_EQ(answer.status, 200);
  const auto& references = answer.body.at("references").as_array();
  ASSERT_FALSE(references.empty());
  EXPECT_EQ(references[0], json::parse(R"({"bookId":"genesis","bookName":"Genesis","chapter":22,"verse":12})"));
  bool found = false;
  for (const auto& r : references)
    found = found ||
            (r.at("bookId") == "1-juan" && r.at("bookName") == "1 Juan" && r.at("chapter") == 4 && r.at("verse") == 9);
  EXPECT_TRUE(found);
  EXPECT_TRUE(
      call("/api/bible/books/juan/chapters/3/verses/999/cross-references").body.at("references").as_array().empty());
}

TEST_P(ScriptureCalls, ListsTheBooksWithTheirChapters) {
  const auto answer = call("/api/bible/books");
  ASSERT_EQ(answer.status, 200);
  const auto& books = answer.body.at("books").as_array();
  ASSERT_EQ(books.size(), 66u);
  EXPECT_EQ(books[0], json::parse(R"({"id":"genesis","name":"Genesis","chapters":50})"));
  EXPECT_EQ(books[65].at("id"), "apocalipsis");
}

// Verse search over the index the import wrote, in every version.
VerseSearch verses_with(std::string text, std::optional<std::string> version = std::nullopt, int limit = 20) {
  VerseSearch search;
  search.text = std::move(text);
  search.version_id = std::move(version);
  search.limit = limit;
  return search;
}

TEST_P(ScriptureCalls, FindsVersesByTheirWordsWithoutAccentsOrCase) {
  auto& db = data().database->db();
  const auto find = [&](const VerseSearch& search) {
    return db.read([&](db::Session& s) { return find_verses(s, search); });
  };
  const auto folded_texts_contain = [](const VerseResults& results, const std::string& word) {
    return std::ranges::all_of(results.hits, [&](const VerseHit& hit) {
      return (" " + search::words(hit.text) + " ").find(" " + word + " ") != std::string::npos;
    });
  };

  // Typed without accents, found with them; each hit holds the word.
  for (const auto& [typed, written] : {std::pair{"corazon", "corazón"}, std::pair{"SENOR", "Señor"}}) {
    const auto found = find(verses_with(typed, "rv1909", 100));
    SCOPED_TRACE(typed);
    EXPECT_GT(found.total, 100);
    EXPECT_EQ(found.hits.size(), 100u);
    EXPECT_TRUE(folded_texts_contain(found, search::words(typed)));
    EXPECT_TRUE(std::ranges::any_of(found.hits,
                                    [&](const VerseHit& hit) { return hit.text.find(written) != std::string::npos; }));
  }

  // One book, whole words or prefixes, in Bible order.
  auto in_john = verses_with("unigénito", "rv1909");
  in_john.book = find_book_by_id("juan");
  in_john.order = VerseOrder::bible;
  const auto unigenito = find(in_john);
  ASSERT_GE(unigenito.hits.size(), 3u);
  EXPECT_EQ(unigenito.total, static_cast<std::int64_t>(unigenito.hits.size()));
  EXPECT_TRUE(std::ranges::is_sorted(unigenito.hits, {}, [](const VerseHit& h) {
    return std::pair{h.chapter, h.verse};
  }));
  EXPECT_TRUE(std::ranges::any_of(unigenito.hits, [](const VerseHit& h) { return h.chapter == 3 && h.verse == 16; }));
  for (const auto& hit : unigenito.hits) EXPECT_EQ(hit.book->id, "juan");
  in_john.text = "unigen";
  EXPECT_EQ(find(in_john).total, 0);
  in_john.matching = search::Matching::prefixes;
  EXPECT_GE(find(in_john).total, unigenito.total);

  // Testaments, and a book outside the testament asked for.
  auto jesus = verses_with("jesus", "kjv");
  jesus.testament = Testament::old_testament;
  EXPECT_EQ(find(jesus).total, 0);
  jesus.testament = Testament::new_testament;
  EXPECT_GT(find(jesus).total, 500);
  auto love = verses_with("amor");
  love.book = find_book_by_id("juan");
  love.testament = Testament::old_testament;
  EXPECT_EQ(find(love).total, 0);

  // Every version unless one is named.
  const auto god = find(verses_with("god", std::nullopt, 100));
  EXPECT_GT(god.total, 5000);
  for (const auto& hit : god.hits) EXPECT_NE(hit.version_id, "rv1909");
  EXPECT_TRUE(folded_texts_contain(god, "god"));

  // Pages follow each other; a page past the end still tells the total.
  auto peace = verses_with("paz", "rv1909", 5);
  peace.order = VerseOrder::bible;
  const auto first = find(peace);
  peace.offset = 5;
  const auto second = find(peace);
  ASSERT_EQ(first.hits.size(), 5u);
  ASSERT_EQ(second.hits.size(), 5u);
  EXPECT_EQ(first.total, second.total);
  const auto place = [](const VerseHit& h) { return std::tuple{h.book->number, h.chapter, h.verse}; };
  EXPECT_LT(place(first.hits.back()), place(second.hits.front()));
  peace.offset = 1'000'000;
  const auto beyond = find(peace);
  EXPECT_TRUE(beyond.hits.empty());
  EXPECT_EQ(beyond.total, first.total);

  // Bad input: nothing to look for finds nothing; a text too long is refused.
  EXPECT_EQ(find(verses_with("¿¡!?... (—) «»")).total, 0);
  EXPECT_EQ(find(verses_with("zzzzqx")).total, 0);
  EXPECT_THROW(find(verses_with(std::string(10'000, 'a'))), search::SearchTooLong);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScriptureCalls, ::testing::Values(db::Backend::sqlite, db::Backend::postgres),
                         [](const ::testing::TestParamInfo<db::Backend>& param_info) {
                           return testing::backend_name(param_info.param);
                         });

// A server whose catalog default is not installed, and a store still importing.
TEST(ScriptureCallsWithoutDefault, ServeTheFirstInstalledVersionAndWaitForTheImport) {
  TestDatabase database(db::Backend::sqlite);
  auto& db = database.db();
  db::migrate(db, app::all_migrations(app::all_modules()));
  ASSERT_TRUE(import_version(db, kSettings.sword_library, "kjv"));
  auto store = std::make_shared<BibleStore>(db);
  http::Router router;
  add_routes(router, store);
  const http::App app(http::AppSettings{}, std::move(router),
                      [](std::string_view, http::TokenLookup) { return std::nullopt; });

  const auto waiting = get(app, "/api/bible/versions");
  EXPECT_EQ(waiting.status, 503);
  EXPECT_EQ(waiting.body.at("error"), "Los textos bíblicos se están preparando, inténtalo de nuevo en un momento");

  store->refresh();
  const auto chapter = get(app, "/api/bible/books/JHN/chapters/3");
  ASSERT_EQ(chapter.status, 200);
  EXPECT_EQ(chapter.body.at("version").at("id"), "kjv");
  EXPECT_TRUE(
      std::string_view(chapter.body.at("verses").at(15).at("text").as_string()).starts_with("For God so loved"));
  EXPECT_EQ(get(app, "/api/bible/versions/rv1909/books/juan/chapters/3").status, 404);
}

// A server stopped in the middle of an import leaves a version row without its count and some
// verses; readers must not see that version, and the next start must import it whole.
TEST(ScriptureImport, AnInterruptedImportStaysHiddenAndIsRedoneWhole) {
  TestDatabase database(db::Backend::sqlite);
  auto& db = database.db();
  db::migrate(db, app::all_migrations(app::all_modules()));
  db.execute(
      "INSERT INTO bible_versions (id, name, abbreviation, position, verse_count) VALUES ('kjv', 'x', 'x', 1, 0)");
  db.execute(
      "INSERT INTO bible_verses (version_id, book_number, book_id, chapter, verse, text) "
      "VALUES ('kjv', 1, 'genesis', 1, 1, 'half written')");
  BibleStore before(db);
  before.refresh();
  EXPECT_TRUE(before.versions().empty());

  ASSERT_TRUE(import_version(db, kSettings.sword_library, "kjv"));
  const auto row = db.execute(
                         "SELECT (SELECT verse_count FROM bible_versions WHERE id = 'kjv'), COUNT(*), "
                         "SUM(CASE WHEN text = 'half written' THEN 1 ELSE 0 END) FROM bible_verses "
                         "WHERE version_id = 'kjv'")
                       .one();
  const auto expected = static_cast<std::int64_t>(read_sword_module(kSettings.sword_library, "engKJV2006eb").size());
  EXPECT_EQ(row.integer(0), expected);
  EXPECT_EQ(row.integer(1), expected);
  EXPECT_EQ(row.integer(2), 0);
  EXPECT_FALSE(import_version(db, kSettings.sword_library, "kjv"));  // done once
}

}  // namespace
}  // namespace orvanta::scripture
