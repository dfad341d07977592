// The repertoire's calls over real sockets, on SQLite and PostgreSQL, against the demo data: who
// may make each call, searching, writing songs and how their sections follow the lyrics. Refused
// calls leave the data as it was.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_calls_fixture.hpp"
#include "search/text.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
using testing::Rung;
using testing::text;

// Snapshot is what the refusal checks compare before and after a call, while the helpers below
// give the tests songs to work on. Calls go out under demo users: lucia writes, elena and ana
// read, and carlos stands for the manager.
class WorshipSongs : public testing::DemoCallsFixture {
 protected:
  // Rows come in id order, so unchanged data gives the same dump both times. A null author or
  // lyrics reads as an empty string here, so the dump can't tell the two apart. The update time is
  // included so that a refused save that merely touches the row still shows.
  std::string snapshot() override {
    return dump(
        {"SELECT id, organization_id, title, COALESCE(author, ''), COALESCE(lyrics, ''), "
         "CAST(updated_at AS TEXT) FROM songs ORDER BY id",
         "SELECT id, song_id, CAST(position AS TEXT), label, lyrics FROM song_sections ORDER BY id"});
  }

  // Goes through the real call, so the server must be started first. The id comes from the answer
  // to the 201.
  std::string create(const json::object& body) {
    return text(data(as("lucia", "POST", "/worship/songs", body), 201), "id");
  }

  // A song of the seminary, whose worship is switched off: written as the module stores it.
  std::string foreign_song(const std::string& title) {
    // The counter rises before use, giving ajeno-1, ajeno-2 and so on within one test. GoogleTest
    // builds a new fixture for each test, so it starts over in the next.
    const std::string id = "ajeno-" + std::to_string(++foreign_);
    // The folded title fills both search_text and title_key, since this insert bypasses the call
    // that would otherwise derive them.
    db().execute(
        "INSERT INTO songs (id, organization_id, title, search_text, title_key, created_at, updated_at) "
        "VALUES ($1, $2, $3, $4, $4, 1, 1)",
        {id, seminary_, title, search::fold(title)});
    return id;
  }
  int foreign_ = 0;

  // The titles a list call answers, in its order.
  std::vector<std::string> titles(const std::string& query, const std::string& who = "elena") {
    // Order is kept because the search test compares whole lists, not sets.
    std::vector<std::string> list;
    const auto songs = data(as(who, "GET", "/worship/songs" + query));
    for (const auto& song : songs.as_array()) list.push_back(text(song, "title"));
    return list;
  }

  // Finds a demo song by its exact title, so the tests don't depend on the ids the demo data was
  // given.
  std::string seeded(const std::string& title) {
    const auto songs = data(as("ana", "GET", "/worship/songs"));
    for (const auto& song : songs.as_array())
      if (text(song, "title") == title) return text(song, "id");
    // Throwing stops the test here. An empty id would instead build a path to no particular song
    // and fail later with a less clear message.
    throw std::runtime_error("no demo song " + title);
  }
};

using Titles = std::vector<std::string>;

TEST_P(WorshipSongs, EveryCallForEveryRole) {
  start();
  const std::string songs = target("/worship/songs");
  const std::string kept = songs + "/" + seeded("Oh qué amigo nos es Cristo");
  const json::object body{{"title", "Canto de prueba"}, {"lyrics", "Uno\n\nDos"}};
  // A successful delete uses up its song, so the manager and the admin each get a new one. Refused
  // attempts must aim at the kept song: the table builds their path between its two snapshots, so
  // creating a song there would count as changed data.
  const auto deleted = [&](const testing::Attempt& attempt) {
    return attempt.allowed ? songs + "/" + create(body) : kept;
  };
  // Rows run in order on shared data. Saving the kept song under its own title leaves it in place
  // for the delete row, whose refused attempts still need it.
  run_authorization_table({
      {"list songs", "GET", songs + "?q=santo", {}, Rung::viewer, "worship", 200},
      {"read a song", "GET", kept, {}, Rung::viewer, "worship", 200},
      {"create a song", "POST", songs, body, Rung::contributor, "worship", 201},
      {"save a song", "PATCH", kept, json::object{{"title", "Oh qué amigo nos es Cristo"}}, Rung::contributor,
       "worship", 204},
      {"delete a song", "DELETE", deleted, {}, Rung::manager, "worship", 204},
  });
}

TEST_P(WorshipSongs, SearchingTheRepertoire) {
  start();
  // These three songs carry the hard cases: accents, an ñ, and the characters % and _, which are
  // wildcards in an SQL LIKE pattern.
  create({{"title", "Alabaré"}, {"author", "Manuel José Alonso"}, {"category", "praise"}});
  create({{"title", "Señor, mi Dios"}, {"category", "worship"}});
  create({{"title", "100% gracia"}, {"author", "Coro_juvenil"}});
  // Its title appears in none of the expected lists, so a search that leaked across organizations
  // would fail the first comparison.
  foreign_song("Otro Canto");
  // Ordered by title whatever the case and the accents; all matches; summary fields only.
  EXPECT_EQ(titles(""), (Titles{"100% gracia", "Alabaré", "Castillo fuerte es nuestro Dios", "Noche de paz",
                                "Oh qué amigo nos es Cristo", "Santo, Santo, Santo", "Señor, mi Dios"}));
  struct Case {
    const char* query;
    Titles expected;
  };
  // Queries are percent-encoded, so %25 arrives as a plain % and would match all seven songs if it
  // acted as a wildcard. "gracia coro" would match "100% gracia" followed by "Coro_juvenil" if
  // title and author were searched as one joined text, so it must find nothing. Blank q and
  // category values in the last case filter nothing.
  const Case cases[] = {
      {"?q=senor", {"Señor, mi Dios"}},
      {"?q=SEÑOR", {"Señor, mi Dios"}},
      {"?q=jose%20alonso", {"Alabaré"}},  // the author
      {"?q=alabare", {"Alabaré"}},
      {"?q=cristo", {"Oh qué amigo nos es Cristo"}},
      {"?q=%25", {"100% gracia"}},  // taken literally
      {"?q=_", {"100% gracia"}},
      {"?q=gracia%20coro", {}},  // never across title and author
      {"?category=worship", {"Oh qué amigo nos es Cristo", "Señor, mi Dios"}},
      {"?category=hymn&q=santo", {"Santo, Santo, Santo"}},
      {"?category=Hymn", {}},  // exact
      {"?q=%20%20&category=",
       {"100% gracia", "Alabaré", "Castillo fuerte es nuestro Dios", "Noche de paz", "Oh qué amigo nos es Cristo",
        "Santo, Santo, Santo", "Señor, mi Dios"}},
  };
  for (const auto& c : cases) EXPECT_EQ(titles(c.query), c.expected) << c.query;
  // With exactly four fields, and id and title read from the same list by the helpers, author and
  // category complete the set. Lyrics therefore can't slip into the list unnoticed.
  const auto summary = data(as("elena", "GET", "/worship/songs?q=alabare")).at(0).as_object();
  EXPECT_EQ(summary.size(), 4u) << json::serialize(summary);
  EXPECT_EQ(summary.at("author"), "Manuel José Alonso");
  EXPECT_EQ(summary.at("category"), "praise");
  // An overlong query is refused outright instead of being answered with an empty list.
  EXPECT_EQ(as("elena", "GET", "/worship/songs?q=" + std::string(501, 'a')).status, 400);
}

TEST_P(WorshipSongs, WritingSongs) {
  start();
  // The leading line break, double spaces, trailing spaces and chord marks are there to show any
  // trimming or reformatting of the lyrics.
  const std::string lyrics = "\n[G]Santo,  [C]santo\n\nSeñor  \n";
  const std::string id = create({{"title", "  Santo  "},
                                 {"author", "  "},
                                 {"musicalKey", " G "},
                                 {"tempo", 0},
                                 {"category", "hymn"},
                                 {"notes", " Lento "},
                                 {"lyrics", lyrics}});
  auto song = data(as("elena", "GET", "/worship/songs/" + id)).as_object();
  EXPECT_TRUE(song.at("sections").as_array().empty()) << "a new song has no sections";
  // Sections were checked above. Removing them lets the rest be compared as one whole object,
  // which also fails on an unexpected extra field.
  song.erase("sections");
  // The other text fields are trimmed: " G " comes back as "G" and the blank author as null. A
  // tempo of 0 is a real value and must not turn into null.
  EXPECT_EQ(song, (json::object{{"id", id},
                                {"title", "Santo"},
                                {"author", nullptr},
                                {"musicalKey", "G"},
                                {"tempo", 0},
                                {"category", "hymn"},
                                {"notes", "Lento"},
                                {"lyrics", lyrics}}))
      << "lyrics stored exactly as sent";
  // A save replaces the record: what is left out is cleared.
  EXPECT_EQ(as("lucia", "PATCH", "/worship/songs/" + id, json::object{{"title", "Santo"}, {"lyrics", ""}}).status, 204);
  // Tempo and notes were left out of the save, while the lyrics were sent as an empty string. Both
  // ways of emptying a field read back as null.
  const auto saved = data(as("elena", "GET", "/worship/songs/" + id));
  EXPECT_EQ(saved.at("tempo"), nullptr);
  EXPECT_EQ(saved.at("lyrics"), nullptr);
  EXPECT_EQ(saved.at("notes"), nullptr);

  const std::string other = foreign_song("De otra iglesia");
  // A call as the manager; a null body sends none.
  auto calling = [&](const char* method, const std::string& path, json::value body) {
    // Method, path and body are captured by copy because the returned function runs later, inside
    // expect_refused, when the parameters of this call are gone.
    return [&, method, path, body] {
      return as("carlos", method, path, body.is_null() ? std::nullopt : std::optional<json::value>(body));
    };
  };
  const std::string song_path = "/worship/songs/" + id;
  // The manager's role is enough for these calls, so each refusal comes from the input or the
  // target song. Values sit just past the limits where one is tested: tempo 401, and lyrics of
  // 102401 bytes. Another organization's song gets the same 404 and sentence as an id that doesn't
  // exist, so the answer doesn't reveal that it is there.
  expect_refused({
      {"blank title", calling("POST", "/worship/songs", json::object{{"title", "   "}}), 400, "El titulo es requerido"},
      {"tempo past 400", calling("POST", "/worship/songs", json::object{{"title", "X"}, {"tempo", 401}}), 400,
       "El tempo debe ser un numero entero entre 0 y 400"},
      {"tempo below 0", calling("PATCH", song_path, json::object{{"title", "X"}, {"tempo", -5}}), 400,
       "El tempo debe ser un numero entero entre 0 y 400"},
      {"fractional tempo", calling("POST", "/worship/songs", json::object{{"title", "X"}, {"tempo", 72.5}}), 400, ""},
      {"lyrics past 100 KB",
       calling("POST", "/worship/songs", json::object{{"title", "X"}, {"lyrics", std::string(100 * 1024 + 1, 'a')}}),
       400, "La letra no puede superar 100 KB"},
      {"body past the limit",
       calling("POST", "/worship/songs", json::object{{"title", "X"}, {"notes", std::string(2 * 1024 * 1024, 'a')}}),
       413, ""},
      {"unknown field", calling("POST", "/worship/songs", json::object{{"title", "X"}, {"slides", 3}}), 400, ""},
      {"another organization's song", calling("PATCH", "/worship/songs/" + other, json::object{{"title", "X"}}), 404,
       "Canto no encontrado"},
      {"deleting another organization's song", calling("DELETE", "/worship/songs/" + other, nullptr), 404,
       "Canto no encontrado"},
      {"reading no song", calling("GET", "/worship/songs/nada", nullptr), 404, "Canto no encontrado"},
  });
  // Lyrics of 100 KB fit, in a body well past the default limit.
  EXPECT_EQ(as("lucia", "PATCH", song_path, json::object{{"title", "Largo"}, {"lyrics", std::string(100 * 1024, 'a')}})
                .status,
            204);
  EXPECT_EQ(as("carlos", "DELETE", song_path).status, 204);
  EXPECT_EQ(as("elena", "GET", song_path).status, 404);
  // Read straight from the table, since the calls answer 404 for this song whether or not it
  // exists.
  EXPECT_EQ(count("SELECT COUNT(*) FROM songs WHERE id = $1", {other}), 1);
}

TEST_P(WorshipSongs, SectionsFollowTheLyrics) {
  start();
  const std::string id = seeded("Castillo fuerte es nuestro Dios");
  const auto song = data(as("elena", "GET", "/worship/songs/" + id));
  // A reference into song, which stays unchanged as the record of the original ids and labels
  // while the saves below alter the stored ones.
  const auto& sections = song.at("sections").as_array();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].at("label"), "verse_1");
  EXPECT_EQ(sections[1].at("label"), "verse_2");
  // Saves the lyrics as lucia and returns the sections as elena then reads them. The title goes
  // along each time because a save replaces the whole record. EXPECT is used because GoogleTest's
  // ASSERT macros can't be used in a function that returns a value.
  const auto save = [&](const std::string& lyrics) {
    json::object body{{"title", "Castillo fuerte es nuestro Dios"}};
    if (!lyrics.empty()) body["lyrics"] = lyrics;
    EXPECT_EQ(as("lucia", "PATCH", "/worship/songs/" + id, body).status, 204);
    return data(as("elena", "GET", "/worship/songs/" + id)).at("sections");
  };
  // The same number of blocks: rebuilt from the new lyrics under the old labels, keeping their ids.
  const auto rebuilt = save("Primera estrofa\n\n\n  Segunda estrofa  ");
  ASSERT_EQ(rebuilt.as_array().size(), 2u);
  const char* const texts[] = {"Primera estrofa", "Segunda estrofa"};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(rebuilt.at(i).at("id"), sections[i].at("id"));
    EXPECT_EQ(rebuilt.at(i).at("label"), sections[i].at("label"));
    EXPECT_EQ(rebuilt.at(i).at("lyrics"), texts[i]);
  }
  // Another number: cleared, and a song without sections never gains any.
  EXPECT_TRUE(save("Una\n\nDos\n\nTres").as_array().empty());
  // Three blocks against two sections cleared them just above. Going back to two blocks doesn't
  // restore them, because the comparison is now with zero sections.
  EXPECT_TRUE(save("Una\n\nDos").as_array().empty());

  const std::string night = seeded("Noche de paz");
  // No lyrics field at all, which a save treats as emptying the lyrics.
  json::object body{{"title", "Noche de paz"}};
  EXPECT_EQ(as("lucia", "PATCH", "/worship/songs/" + night, body).status, 204);
  EXPECT_TRUE(data(as("elena", "GET", "/worship/songs/" + night)).at("sections").as_array().empty())
      << "emptied lyrics clear them";
}

// Runs each test above once per backend, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, WorshipSongs, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
