// A reader's study marks, the text search and the concordance, over the imported Bible on SQLite
// and PostgreSQL: who may read and change which marks, the bounds of a verse, and what a search
// or a concordance answers for ordinary, common and hostile queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "auth/public/users.hpp"
#include "backends.hpp"
#include "core/clock.hpp"
#include "core/text.hpp"
#include "http/app.hpp"
#include "http/message.hpp"
#include "imported_bible.hpp"
#include "scripture/marks/routes.hpp"
#include "scripture/public/verse_search.hpp"
#include "scripture/routes.hpp"
#include "scripture/word_search/concordance.hpp"
#include "scripture/word_search/routes.hpp"
#include "search/text.hpp"

namespace orvanta::scripture {
namespace {
namespace json = boost::json;

// What a call answered. The body is JSON null when the response had none, as with a 204.
struct Reply {
  int status;
  json::value body;
};

// The Bible calls over a shared imported database; a bearer token is the caller's user id.
struct StudyServer {
  // A reference to the import that other tests share, so whatever a test writes stays there until
  // a test deletes it.
  testing::ImportedBible& bible;
  std::unique_ptr<http::App> app;
  std::string reader;  // user ids
  std::string other;
};

// Puts the reading, mark and word search routes behind one app without a network. The token lookup
// accepts whatever string it is given and makes it the caller's id, so signing in as someone means
// sending their user id.
std::unique_ptr<http::App> bible_app(db::Database& db, const std::shared_ptr<BibleStore>& store) {
  http::Router router;
  add_routes(router, store);
  add_mark_routes(router, db, store);
  add_word_search_routes(router, db, store, 1 << 20);
  return std::make_unique<http::App>(http::AppSettings{}, std::move(router),
                                     [](std::string_view token, http::TokenLookup) -> std::optional<http::Principal> {
                                       return http::Principal{std::string(token), "session"};
                                     });
}

// Builds the server for a backend on first use and hands out the same one afterwards, as importing
// a Bible for each test would be repeated work. The two readers are therefore the same people in
// every test of that backend, and tests must remove the marks and collections they make. The entry
// is filled last, so a setup that throws is tried again on the next call.
StudyServer& study_server(db::Backend backend) {
  static std::map<db::Backend, std::unique_ptr<StudyServer>> cache;
  auto& entry = cache[backend];
  if (!entry) {
    auto& bible = testing::imported_bible(backend);
    auto& db = bible.database->db();
    const auto person = [&](const std::string& name) {
      return auth::ensure_user(db, {"Lector", name, name + "@example.com", "contraseña-segura"}, true, system_now_ms())
          .id;
    };
    entry = std::make_unique<StudyServer>(
        StudyServer{bible, bible_app(db, bible.store), person("lectora"), person("vecino")});
  }
  return *entry;
}

// Builds a request as the app would receive it, with the target already split into path and query.
// An empty token sends no authorization header, which is how the tests act as a visitor, and an
// empty body sends no content type.
http::Request request_of(const std::string& method, const std::string& target, const std::string& token,
                         const std::string& body) {
  http::Request request;
  request.method = method;
  request.target = target;
  std::tie(request.path, request.query) = http::split_target(target);
  request.peer = "127.0.0.1";
  if (!token.empty()) request.headers.emplace_back("authorization", "Bearer " + token);
  if (!body.empty()) {
    request.body = body;
    request.headers.emplace_back("content-type", "application/json");
  }
  return request;
}

// A query string value: letters and digits as they are, every other byte escaped.
std::string encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // isalnum depends on the locale and might accept a byte of a multi-byte character, so bytes
    // from 0x80 up are ruled out. The é of a query is the bytes C3 A9 and becomes %C3%A9.
    if (std::isalnum(byte) != 0 && byte < 0x80) {
      out += c;
    } else {
      out += '%';
      // The high four bits give the first hex digit and the low four the second: C3 gives 12 and
      // 3, hence C and 3.
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// Runs each test once per backend; the helpers reach the shared server through the test's
// parameter.
class ScriptureStudy : public ::testing::TestWithParam<db::Backend> {
 protected:
  StudyServer& server() { return study_server(GetParam()); }
  const std::string& reader() { return server().reader; }
  const std::string& other() { return server().other; }

  // Sends one call through the app and parses the answer. A null body means that none is sent,
  // while an empty object is sent as {}, so a case can tell a missing body from one without
  // fields.
  Reply call(const std::string& method, const std::string& target, const std::string& token = "",
             const json::value& body = nullptr) {
    const auto response =
        server().app->handle(request_of(method, target, token, body.is_null() ? "" : json::serialize(body)));
    return {response.status, response.body.empty() ? json::value() : json::parse(response.body)};
  }
  // Checks the status and unwraps the data member. A wrong status is recorded without stopping the
  // test and gives JSON null, so the comparisons that follow fail too instead of reading an error
  // body as data.
  json::value data(const Reply& reply, int status = 200) {
    EXPECT_EQ(reply.status, status) << reply.body;
    return reply.status == status && reply.body.is_object() ? reply.body.at("data") : json::value();
  }
  // Returns the whole body, since a search answers with total and results at the top level and has
  // no data member to unwrap.
  json::value search(const std::string& query_string) {
    const auto reply = call("GET", "/api/bible/search?" + query_string);
    EXPECT_EQ(reply.status, 200) << query_string << " " << reply.body;
    return reply.body;
  }
  // One result is enough here, because total counts all matches whatever the page size.
  std::int64_t total(const std::string& q) { return search("limit=1&q=" + encoded(q)).at("total").as_int64(); }
};

constexpr const char* kJohn3 = "/api/bible/books/juan/chapters/3";

TEST_P(ScriptureStudy, HighlightsAndAnnotationsBelongToTheirReader) {
  const std::string verse = std::string(kJohn3) + "/verses/16";
  data(call("PUT", verse + "/highlight", reader(), json::object{{"color", "yellow"}}));
  // A second color for the same verse replaces the first, so the lists below hold one highlight
  // for verse 16.
  EXPECT_EQ(data(call("PUT", verse + "/highlight", reader(), json::object{{"color", "green"}})),
            json::parse(R"({"verse":16,"color":"green"})"));
  // The neighbour marks a different verse of the same chapter, so a mix-up between the two readers
  // would show in either list.
  data(call("PUT", std::string(kJohn3) + "/verses/3/highlight", other(), json::object{{"color", "pink"}}));
  EXPECT_EQ(data(call("PUT", verse + "/annotation", reader(), json::object{{"content", "  Dios amó al mundo \n"}})),
            json::parse(R"({"verse":16,"content":"Dios amó al mundo"})"));

  EXPECT_EQ(data(call("GET", std::string(kJohn3) + "/highlights", reader())),
            json::parse(R"([{"verse":16,"color":"green"}])"));
  EXPECT_EQ(data(call("GET", std::string(kJohn3) + "/annotations", reader())),
            json::parse(R"([{"verse":16,"content":"Dios amó al mundo"}])"));
  EXPECT_EQ(data(call("GET", std::string(kJohn3) + "/highlights", other())),
            json::parse(R"([{"verse":3,"color":"pink"}])"));
  EXPECT_EQ(data(call("GET", std::string(kJohn3) + "/annotations", other())), json::array());
  // Another chapter of the same book shows none of them.
  EXPECT_EQ(data(call("GET", "/api/bible/books/juan/chapters/4/highlights", reader())), json::array());

  // Removing is the caller's own: the neighbour's removal leaves the reader's marks.
  EXPECT_EQ(call("DELETE", verse + "/highlight", other()).status, 204);
  // Removing a mark the caller does not have still answers 204, so the status alone proves
  // nothing; the list read next shows that the reader's mark is still there.
  EXPECT_EQ(call("DELETE", verse + "/annotation", other()).status, 204);
  EXPECT_EQ(data(call("GET", std::string(kJohn3) + "/highlights", reader())).as_array().size(), 1u);
  EXPECT_EQ(call("DELETE", verse + "/highlight", reader()).status, 204);
  EXPECT_EQ(call("DELETE", verse + "/annotation", reader()).status, 204);
  EXPECT_EQ(data(call("GET", std::string(kJohn3) + "/highlights", reader())), json::array());
  EXPECT_EQ(data(call("GET", std::string(kJohn3) + "/annotations", reader())), json::array());
  // Takes the neighbour's mark away as well, since the server lives on for the tests that follow.
  EXPECT_EQ(call("DELETE", std::string(kJohn3) + "/verses/3/highlight", other()).status, 204);
}

TEST_P(ScriptureStudy, RefusesMarksOutsideTheBibleAndBadContent) {
  std::string longest;
  for (int i = 0; i < 5000; ++i) longest += "ñ";  // 5000 characters, 10000 bytes
  struct Case {
    std::string method, target;
    json::value body;
    int status;
    std::string error;  // empty: not checked
  };
  const std::string verse = std::string(kJohn3) + "/verses/16";
  // The places lie just past the edges: John 3 has 36 verses and the book 21 chapters, so verses 0
  // and 37 and chapters 0 and 22 are refused. The last case is accepted though it sends 5002
  // characters, because the outer spaces are trimmed before the length is checked.
  const Case cases[] = {
      {"PUT", std::string(kJohn3) + "/verses/0/highlight", json::object{{"color", "blue"}}, 404,
       "Ese versículo no existe"},
      {"PUT", std::string(kJohn3) + "/verses/37/highlight", json::object{{"color", "blue"}}, 404,
       "Ese versículo no existe"},
      {"DELETE", std::string(kJohn3) + "/verses/99/annotation", nullptr, 404, "Ese versículo no existe"},
      {"PUT", "/api/bible/books/juan/chapters/22/verses/1/highlight", json::object{{"color", "blue"}}, 404,
       "Ese capítulo no existe en este libro"},
      {"GET", "/api/bible/books/juan/chapters/0/highlights", nullptr, 404, "Ese capítulo no existe en este libro"},
      {"GET", "/api/bible/books/hobbit/chapters/1/annotations", nullptr, 404, "No encontramos ese libro de la Biblia"},
      {"PUT", verse + "/highlight", json::object{{"color", "purple"}}, 400,
       "El color debe ser yellow, green, blue, pink u orange"},
      {"PUT", verse + "/highlight", json::object{}, 400, "El color debe ser yellow, green, blue, pink u orange"},
      {"PUT", verse + "/annotation", json::object{{"content", "   \n "}}, 400, "La anotación no puede estar vacía"},
      {"PUT", verse + "/annotation", json::object{{"content", longest + "ñ"}}, 400,
       "La anotación no puede superar 5000 caracteres"},
      {"PUT", verse + "/annotation", json::object{{"content", " " + longest + " "}}, 200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target);
    const auto reply = call(c.method, c.target, reader(), c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (!c.error.empty()) {
      EXPECT_EQ(reply.body.at("error"), c.error.c_str());
    }
  }
  // Reads back the one accepted annotation: 5000 characters, so the trimmed text was stored whole
  // and not cut by its 10000 bytes.
  EXPECT_EQ(character_count(
                data(call("GET", std::string(kJohn3) + "/annotations", reader())).at(0).at("content").as_string()),
            5000u);
  call("DELETE", verse + "/annotation", reader());

  // The last verse of a chapter is the last that any stored version gives it.
  const int last = server().bible.store->verse_count(find_book_by_id("3-juan")->number, 1);
  ASSERT_GE(last, 14);
  const std::string in_3_john = "/api/bible/books/3-juan/chapters/1/verses/";
  EXPECT_EQ(
      call("PUT", in_3_john + std::to_string(last) + "/highlight", reader(), json::object{{"color", "orange"}}).status,
      200);
  EXPECT_EQ(
      call("PUT", in_3_john + std::to_string(last + 1) + "/highlight", reader(), json::object{{"color", "orange"}})
          .status,
      404);
  call("DELETE", in_3_john + std::to_string(last) + "/highlight", reader());
}

TEST_P(ScriptureStudy, CollectionsBelongToTheirReader) {
  const auto first = data(call("POST", "/api/bible/collections", reader(),
                               json::object{{"name", "  Promesas  "}, {"description", " Para recordar "}}),
                          201);
  const std::string id(first.at("id").as_string());
  EXPECT_EQ(first.at("name"), "Promesas");
  EXPECT_EQ(first.at("description"), "Para recordar");
  const auto second = data(
      call("POST", "/api/bible/collections", reader(), json::object{{"name", "Salmos"}, {"description", ""}}), 201);
  // An empty description counts as none, and the member is then left out of the answer.
  EXPECT_FALSE(second.as_object().contains("description"));

  const auto mine = data(call("GET", "/api/bible/collections", reader())).as_array();
  // At least two and not exactly two, so collections left over from an earlier test do not matter;
  // being newest, the pair made here comes first.
  ASSERT_GE(mine.size(), 2u);
  EXPECT_EQ(mine[0].at("id"), second.at("id"));  // newest first
  EXPECT_EQ(mine[1].at("id"), first.at("id"));
  EXPECT_TRUE(data(call("GET", "/api/bible/collections", other())).as_array().empty());

  const std::string collection = "/api/bible/collections/" + id;
  const auto john = data(call("POST", collection + "/verses", reader(),
                              json::object{{"bookId", "juan"}, {"chapter", 3}, {"verse", 16}, {"note", " Central "}}),
                         201);
  data(
      call("POST", collection + "/verses", reader(), json::object{{"bookId", "salmos"}, {"chapter", 23}, {"verse", 1}}),
      201);
  auto detail = data(call("GET", collection, reader()));
  EXPECT_EQ(detail.at("name"), "Promesas");
  // This refers into detail, which must stay unchanged as long as the list is read.
  const auto& verses = detail.at("verses").as_array();
  ASSERT_EQ(verses.size(), 2u);
  // Verses come in the order they were added: Juan was saved first and stays ahead of Salmos,
  // though Salmos comes earlier in the Bible.
  EXPECT_EQ(verses[0].at("id"), john.at("id"));
  EXPECT_EQ(verses[0].at("bookId"), "juan");
  EXPECT_EQ(verses[0].at("note"), "Central");
  // The caller sent only the place of the verse; the server adds its text when the collection is
  // read.
  EXPECT_TRUE(std::string_view(verses[0].at("text").as_string()).starts_with("Porque de tal manera amó Dios"));
  EXPECT_EQ(verses[1].at("bookId"), "salmos");
  EXPECT_FALSE(verses[1].as_object().contains("note"));

  // Another reader finds none of it and changes nothing.
  const std::string entry = collection + "/verses/" + std::string(john.at("id").as_string());
  struct Attempt {
    std::string method, target;
    json::value body;
  };
  const Attempt attempts[] = {
      {"GET", collection, nullptr},
      {"PATCH", collection, json::object{{"name", "Mía"}}},
      {"DELETE", collection, nullptr},
      {"POST", collection + "/verses", json::object{{"bookId", "juan"}, {"chapter", 1}, {"verse", 1}}},
      {"DELETE", entry, nullptr},
  };
  for (const auto& attempt : attempts) {
    SCOPED_TRACE(attempt.method + " " + attempt.target);
    const auto refused = call(attempt.method, attempt.target, other(), attempt.body);
    // Someone else's collection answers 404, the same as one that does not exist, so the status
    // does not reveal that it is there.
    EXPECT_EQ(refused.status, 404);
    EXPECT_EQ(call(attempt.method, attempt.target, "", attempt.body).status, 401);
  }
  // Comparing the whole collection with the copy read before the attempts catches a refused call
  // that still changed the name or the verses.
  EXPECT_EQ(data(call("GET", collection, reader())), detail);

  // An edit replaces both fields: without a description the description goes.
  EXPECT_EQ(data(call("PATCH", collection, reader(), json::object{{"name", "Promesas de Dios"}})).at("name"),
            "Promesas de Dios");
  EXPECT_FALSE(data(call("GET", collection, reader())).as_object().contains("description"));

  EXPECT_EQ(call("DELETE", entry, reader()).status, 204);
  // Unlike a mark, an entry that is already gone answers 404 on a second removal.
  EXPECT_EQ(call("DELETE", entry, reader()).status, 404);
  EXPECT_EQ(data(call("GET", collection, reader())).at("verses").as_array().size(), 1u);
  // The collection still holds the Salmos verse at this point; it need not be emptied before it is
  // deleted.
  EXPECT_EQ(call("DELETE", collection, reader()).status, 204);
  EXPECT_EQ(call("GET", collection, reader()).status, 404);
  EXPECT_EQ(call("DELETE", "/api/bible/collections/" + std::string(second.at("id").as_string()), reader()).status, 204);
}

TEST_P(ScriptureStudy, RefusesBadCollections) {
  // Both texts are one character over their limits of 200 and 2000.
  const std::string too_long_name(201, 'a');
  const std::string too_long_description(2001, 'a');
  struct Case {
    json::object body;
    std::string error;
  };
  // A name of spaces and a missing name give the same error, as the name is trimmed before it is
  // checked.
  const Case cases[] = {
      {{{"name", "   "}}, "El nombre de la colección es requerido"},
      {{}, "El nombre de la colección es requerido"},
      {{{"name", too_long_name}}, "El nombre no puede superar 200 caracteres"},
      {{{"name", "Ok"}, {"description", too_long_description}}, "La descripción no puede superar 2000 caracteres"},
  };
  for (const auto& c : cases) {
    const auto reply = call("POST", "/api/bible/collections", reader(), c.body);
    EXPECT_EQ(reply.status, 400) << c.error;
    EXPECT_EQ(reply.body.at("error"), c.error.c_str());
  }
  const auto made = data(call("POST", "/api/bible/collections", reader(), json::object{{"name", "Prueba"}}), 201);
  const std::string collection = "/api/bible/collections/" + std::string(made.at("id").as_string());
  // An edit is held to the rule for names that applies when a collection is made.
  EXPECT_EQ(call("PATCH", collection, reader(), json::object{{"name", ""}}).status, 400);
  EXPECT_EQ(
      call("POST", collection + "/verses", reader(), json::object{{"bookId", "juan"}, {"chapter", 3}, {"verse", 37}})
          .status,
      404);
  EXPECT_EQ(
      call("POST", collection + "/verses", reader(), json::object{{"bookId", "JHN"}, {"chapter", 3}, {"verse", 1}})
          .status,
      404);
  // Neither refused verse may leave an entry behind.
  EXPECT_TRUE(data(call("GET", collection, reader())).at("verses").as_array().empty());
  EXPECT_EQ(call("DELETE", collection, reader()).status, 204);
}

TEST_P(ScriptureStudy, EveryStudyCallNeedsASignedInReader) {
  const std::string verse = std::string(kJohn3) + "/verses/16";
  const std::pair<std::string, std::string> calls[] = {
      {"GET", std::string(kJohn3) + "/highlights"},
      {"GET", std::string(kJohn3) + "/annotations"},
      {"PUT", verse + "/highlight"},
      {"DELETE", verse + "/highlight"},
      {"PUT", verse + "/annotation"},
      {"DELETE", verse + "/annotation"},
      {"GET", "/api/bible/collections"},
      {"POST", "/api/bible/collections"},
  };
  // These calls carry neither token nor body, and the PUT and POST ones still answer 401 and not
  // 400: the caller is checked before the content.
  for (const auto& [method, target] : calls) EXPECT_EQ(call(method, target).status, 401) << method << " " << target;
}

TEST_P(ScriptureStudy, SearchCountsEveryMatchAndListsAPageInBibleOrder) {
  const auto love = search("q=amor&limit=5");
  EXPECT_GT(love.at("total").as_int64(), 5);
  const auto& results = love.at("results").as_array();
  ASSERT_EQ(results.size(), 5u);
  // Tuples compare by book number, then chapter, then verse, which is Bible order; sorting by book
  // name would put Apocalipsis before Génesis.
  std::vector<std::tuple<int, std::int64_t, std::int64_t>> places;
  for (const auto& hit : results) {
    const auto* book = find_book_by_id(hit.at("bookId").as_string());
    // Stops the test here, as the book is dereferenced in the lines below.
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(hit.at("bookName"), std::string(book->name).c_str());
    // The verse goes through search::words first, so a capitalized Amor in the text is found by
    // the lower-case word.
    EXPECT_NE(search::words(hit.at("text").as_string()).find("amor"), std::string::npos);
    places.emplace_back(book->number, hit.at("chapter").as_int64(), hit.at("verse").as_int64());
  }
  EXPECT_TRUE(std::ranges::is_sorted(places));
  // Letter case and accents make no difference; without a limit a page holds 100.
  EXPECT_EQ(search("q=AMOR&limit=5"), love);
  // The escaped bytes C3 A1 are the á of Jehová, so this compares the word with and without its
  // accent.
  EXPECT_EQ(search("q=jehova&limit=3").at("total"), search("q=Jehov%C3%A1&limit=3").at("total"));
  EXPECT_EQ(search("q=amor").at("results").as_array().size(), 100u);
  // Nothing to look for finds nothing.
  EXPECT_EQ(search("q="), json::parse(R"({"total":0,"results":[]})"));
  EXPECT_EQ(search(""), json::parse(R"({"total":0,"results":[]})"));
}

TEST_P(ScriptureStudy, MatchSyntaxInAQueryIsTakenAsPlainWords) {
  // Each hostile query answers as the plain words it holds: never a failure, never a wider match.
  const std::pair<std::string, std::string> cases[] = {
      {"\"", ""},
      {"*", ""},
      {"-", ""},
      {"(fe)", "fe"},
      {"\"fe", "fe"},
      {"fe*", "fe"},
      {"-fe", "fe"},
      {"^fe", "fe"},
      {"fe NEAR amor", "fe near amor"},
      {"NEAR(fe amor)", "near fe amor"},
      {"fe OR amor", "fe or amor"},
      {"fe AND amor", "fe and amor"},
      {"fe:amor", "fe amor"},
      {"fe & amor | !paz", "fe amor paz"},
      {"amor NOT odio", "amor not odio"},
      {"{fe} [amor]", "fe amor"},
      {"fe' OR '1'='1", "fe or 1 1"},
      {"fe; DROP TABLE bible_verses", "fe drop table bible verses"},
  };
  for (const auto& [hostile, plain] : cases) {
    SCOPED_TRACE(hostile);
    EXPECT_EQ(total(hostile), total(plain));
  }
  // If OR worked as an operator, the total would be at least that of amor alone. As a third
  // required word it can only narrow the result.
  EXPECT_LT(total("fe OR amor"), total("amor"));
  // Shows that the word has matches, so the equal totals above are not merely zero against zero.
  EXPECT_GT(total("fe"), 0);
}

TEST_P(ScriptureStudy, RefusesALimitOutOfRangeAndAQueryTooLong) {
  // Covers one step past either end of 1 to 100, a negative number, a word and a fraction.
  for (const char* limit : {"0", "101", "-1", "diez", "1.5"}) {
    const auto reply = call("GET", std::string("/api/bible/search?q=amor&limit=") + limit);
    EXPECT_EQ(reply.status, 400) << limit;
    EXPECT_EQ(reply.body.at("error"), "El límite debe ser un número entre 1 y 100");
  }
  const auto long_query = call("GET", "/api/bible/search?q=" + std::string(501, 'a'));
  EXPECT_EQ(long_query.status, 400);
  EXPECT_EQ(long_query.body.at("error"), "La búsqueda no puede tener más de 500 caracteres");
  // The concordance holds its term to the same length limit as a search.
  EXPECT_EQ(call("GET", "/api/bible/concordance/" + std::string(501, 'a')).status, 400);
}

TEST_P(ScriptureStudy, AnsweredSearchesLeaveFromMemory) {
  const auto target = "/api/bible/search?q=misericordia%20eterna&limit=7";
  const auto request = request_of("GET", target, "", "");
  // Nothing is remembered for these words yet. The server is shared, so another test that searched
  // for them with this limit could make this check fail; the words should stay unique to this
  // test.
  EXPECT_FALSE(server().app->answer_quickly(request));
  const auto first = server().app->handle(request);
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.header("cache-control"), std::optional<std::string_view>("public, max-age=86400"));
  // The same words in another form are the same answer.
  const auto quick =
      server().app->answer_quickly(request_of("GET", "/api/bible/search?q=Eterna+MISERICORDIA&limit=7", "", ""));
  ASSERT_TRUE(quick);
  EXPECT_EQ(quick->body, first.body);
  auto again = request;
  // Sending back the tag of the first answer must give a 304 straight from memory.
  again.headers.emplace_back("if-none-match", std::string(*first.header("etag")));
  EXPECT_EQ(server().app->answer_quickly(again)->status, 304);
}

TEST_P(ScriptureStudy, ConcordanceListsEveryVerseAndCountsEveryOccurrence) {
  const auto answer = call("GET", "/api/bible/concordance/%20Unig%C3%A9nito%20");
  ASSERT_EQ(answer.status, 200) << answer.body;
  // The term comes back trimmed and in lower case but with its accent: the path held a space on
  // each side and a capital U.
  EXPECT_EQ(answer.body.at("term"), "unigénito");
  const auto& references = answer.body.at("references").as_array();
  ASSERT_GE(references.size(), 3u);
  EXPECT_TRUE(std::ranges::any_of(references, [](const json::value& r) {
    return r.at("bookId") == "juan" && r.at("bookName") == "Juan" && r.at("chapter") == 3 && r.at("verse") == 16;
  }));

  // A common word: every verse that holds it, beyond any page, and twice in a verse counts two.
  const auto of = call("GET", "/api/bible/concordance/de");
  ASSERT_EQ(of.status, 200);
  const auto& every = of.body.at("references").as_array();
  // For a single word the concordance and the search must agree on the number of verses, although
  // one lists them all and the other only counts.
  EXPECT_EQ(static_cast<std::int64_t>(every.size()), total("de"));
  EXPECT_GT(every.size(), static_cast<std::size_t>(kMaxVerseResults));
  // Only possible if repeats within a verse are counted, since each listed verse holds the word at
  // least once.
  EXPECT_GT(of.body.at("occurrences").as_int64(), static_cast<std::int64_t>(every.size()));
  std::vector<std::tuple<int, std::int64_t, std::int64_t>> places;
  for (const auto& r : every)
    places.emplace_back(find_book_by_id(r.at("bookId").as_string())->number, r.at("chapter").as_int64(),
                        r.at("verse").as_int64());
  EXPECT_TRUE(std::ranges::is_sorted(places));

  // A phrase: its words side by side, fewer verses than the words anywhere in them.
  const auto phrase = call("GET", "/api/bible/concordance/Hijo%20de%20Dios");
  ASSERT_EQ(phrase.status, 200);
  EXPECT_EQ(phrase.body.at("term"), "hijo de dios");
  const auto side_by_side = static_cast<std::int64_t>(phrase.body.at("references").as_array().size());
  EXPECT_GT(side_by_side, 10);
  // The search accepts the three words anywhere in a verse and in any order, so it must find more
  // verses than the phrase does.
  EXPECT_LT(side_by_side, total("hijo de dios"));

  // An unknown word, the signs !¿? alone and two spaces. A term without words answers 404 here,
  // whereas the search answers 200 with a total of zero.
  for (const char* missing : {"zzzqx", "%21%C2%BF%3F", "%20%20"}) {
    const auto none = call("GET", std::string("/api/bible/concordance/") + missing);
    EXPECT_EQ(none.status, 404) << missing;
    EXPECT_EQ(none.body.at("error"), "No se encontró el término.");
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ScriptureStudy, testing::all_backends(), testing::BackendName());

// The same query gives the same totals on both databases.
TEST(ScriptureSearchBackends, GiveTheSameTotals) {
  auto& sqlite = study_server(db::Backend::sqlite);
  auto& postgres = study_server(db::Backend::postgres);
  // Very common words such as y and de are included because a text search that drops stop words
  // would find none of them on one side; zzzqx checks that both agree on zero.
  for (const std::string q : {"amor", "Dios", "y", "de", "fe", "espíritu santo", "Jehová", "melchisedec", "zzzqx"}) {
    const auto target = "/api/bible/search?limit=1&q=" + encoded(q);
    const auto on_sqlite = json::parse(sqlite.app->handle(request_of("GET", target, "", "")).body);
    const auto on_postgres = json::parse(postgres.app->handle(request_of("GET", target, "", "")).body);
    EXPECT_EQ(on_sqlite.at("total"), on_postgres.at("total")) << q;
  }
}

// While the import runs, the search and the concordance wait like the chapters.
TEST(ScriptureSearchWhileImporting, AnswersUnavailable) {
  // Needs a database of its own, as the shared one already holds the imported texts. The
  // migrations create the tables, but no import is run.
  testing::TestDatabase database(db::Backend::sqlite);
  db::migrate(database.db(), app::all_migrations(app::all_modules()));
  const auto app = bible_app(database.db(), std::make_shared<BibleStore>(database.db()));
  for (const char* target : {"/api/bible/search?q=amor", "/api/bible/concordance/amor"}) {
    const auto response = app->handle(request_of("GET", target, "", ""));
    // The answer is a 503 and not an empty result, which a reader would take to mean that the word
    // is not in the Bible.
    EXPECT_EQ(response.status, 503) << target;
    EXPECT_EQ(json::parse(response.body).at("error"),
              "Los textos bíblicos se están preparando, inténtalo de nuevo en un momento");
  }
}

TEST(ScriptureConcordance, CountsAPhraseOnTheVerseWords) {
  struct Case {
    const char* term;
    const char* text;
    int expected;
  };
  // Matching is on whole words with case and accents folded: SEÑOR, señor and senor count for
  // Señor, which makes 3, while Señorío does not. In the phrase case, hijo del Dios is passed over
  // because del is another word, which leaves 2. A term made only of signs has no words and counts
  // 0.
  const Case cases[] = {
      {"de", "El Hijo de Dios, de la casa de David", 3},
      {"Señor", "SEÑOR, señor; senor. Señorío", 3},
      {"amor", "Los amores y el desamor", 0},
      {"hijo de dios", "hijo de Dios e hijo del Dios; Hijo de DIOS", 2},
      {"de dios", "hijo de, Dios", 1},  // punctuation does not part words
      {"a a", "a a a", 1},              // occurrences do not overlap
      {"dios hijo", "hijo de dios", 0},
      {"¡!", "¡Dios!", 0},
  };
  // The term is split into words by phrase_words, while the verse is passed as it is written, so
  // occurrences must do the folding of the text itself.
  for (const auto& c : cases)
    EXPECT_EQ(occurrences(phrase_words(c.term), c.text), c.expected) << c.term << " in " << c.text;
}

}  // namespace
}  // namespace orvanta::scripture
