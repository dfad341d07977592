// The repertoire's pure rules: the lyric blocks by the vectors the client shares, what a song
// accepts, and how sections follow an edit of the lyrics.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "checkout_paths.hpp"
#include "worship/songs/rules.hpp"
#include "worship/songs/song_text.hpp"

namespace orvanta::worship {
namespace {

// The cases come from a JSON file, each with a name, a text and the blocks it must split into. As
// the client uses the same vectors, a change of the splitting rule has to be made on both sides
// and in the file.
TEST(WorshipSongText, LyricBlocksAsTheSharedVectorsSay) {
  std::ifstream in(std::string(ORVANTA_VECTORS_DIR) + "/song-text.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto vectors = boost::json::parse(text.str());
  const auto& cases = vectors.at("splitLyricBlocks").as_array();
  // An empty list would make the loop pass without having tested anything.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (const auto& block : c.at("blocks").as_array()) expected.emplace_back(block.as_string());
    EXPECT_EQ(split_lyric_blocks(c.at("text").as_string()), expected) << c.at("name").as_string();
  }
}

TEST(WorshipSongRules, WhatASongAccepts) {
  // The valid song that the cases start from. Each changes one field, so a refusal can be traced
  // to that field, and the check below proves that the starting point itself passes.
  const SongFields good{"Santo", "Heber", "D", 72, "hymn", std::nullopt, "[D]Santo"};
  EXPECT_EQ(check_song(good), std::nullopt);
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(SongFields&);
    std::optional<std::string> sentence;
  };
  // Limits are inclusive: a title of 200 passes and 201 fails, and tempo accepts both 0 and 400.
  // Lyrics pass at 102,400 letters and fail with one more. The expected sentences are compared
  // word for word, including their missing accents.
  const Case cases[] = {
      {"blank title", [](SongFields& s) { s.title = ""; }, "El titulo es requerido"},
      {"title of 200", [](SongFields& s) { s.title = std::string(200, 'a'); }, std::nullopt},
      {"title of 201 characters", [](SongFields& s) { s.title = std::string(200, 'a') + "ñ"; },
       "El titulo no puede superar 200 caracteres"},
      {"title of 200 accented letters",
       [](SongFields& s) {
         s.title.clear();
         // Each é takes two bytes in UTF-8, so this title has 200 letters in 400 bytes. It passes
         // only if the limit counts characters.
         for (int i = 0; i < 200; ++i) s.title += "é";
       },
       std::nullopt},
      {"author of 101", [](SongFields& s) { s.author = std::string(101, 'a'); },
       "El autor no puede superar 100 caracteres"},
      {"key of 101", [](SongFields& s) { s.musical_key = std::string(101, 'a'); },
       "La tonalidad no puede superar 100 caracteres"},
      {"category of 101", [](SongFields& s) { s.category = std::string(101, 'a'); },
       "La categoria no puede superar 100 caracteres"},
      {"any category of 100", [](SongFields& s) { s.category = std::string(100, 'a'); }, std::nullopt},
      {"tempo 0", [](SongFields& s) { s.tempo = 0; }, std::nullopt},
      {"tempo 400", [](SongFields& s) { s.tempo = 400; }, std::nullopt},
      {"tempo 401", [](SongFields& s) { s.tempo = 401; }, "El tempo debe ser un numero entero entre 0 y 400"},
      {"tempo -1", [](SongFields& s) { s.tempo = -1; }, "El tempo debe ser un numero entero entre 0 y 400"},
      {"no tempo", [](SongFields& s) { s.tempo.reset(); }, std::nullopt},
      {"lyrics of 100 KB", [](SongFields& s) { s.lyrics = std::string(100 * 1024, 'a'); }, std::nullopt},
      {"lyrics past 100 KB", [](SongFields& s) { s.lyrics = std::string(100 * 1024 + 1, 'a'); },
       "La letra no puede superar 100 KB"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that one change does not carry over to the next.
    SongFields song = good;
    c.change(song);
    EXPECT_EQ(check_song(song), c.sentence) << c.name;
  }
}

TEST(WorshipSongRules, SectionsFollowTheLyrics) {
  const std::vector<SongSection> two{{"s1", "verse_1", "Uno"}, {"s2", "chorus", "Coro"}};
  using Sections = std::vector<SongSection>;
  struct Case {
    const char* name;
    Sections sections;
    std::optional<std::string> old_lyrics;
    std::optional<std::string> new_lyrics;
    Sections expected;
  };
  // The block count decides. Two blocks for two sections put the new text, trimmed, under the old
  // ids and labels. One or three blocks, or none, clear the sections, because nothing tells which
  // label belongs to which block. Two cases leave the list as it was: lyrics that did not change,
  // and lyrics given to a song that had none before. A song without sections stays without them.
  const Case cases[] = {
      {"lyrics unchanged keep them", two, "Uno\n\nCoro", "Uno\n\nCoro", two},
      {"same block count: rebuilt under the old labels",
       two,
       "Uno\n\nCoro",
       "Uno nuevo\n\n\n  Coro nuevo  ",
       {{"s1", "verse_1", "Uno nuevo"}, {"s2", "chorus", "Coro nuevo"}}},
      {"lyrics given to a song with sections only", two, std::nullopt, "Uno\n\nCoro", two},
      {"another block count clears them", two, "Uno\n\nCoro", "Uno\n\nCoro\n\nFinal", {}},
      {"fewer blocks clear them", two, "Uno\n\nCoro", "Uno y coro", {}},
      {"emptied lyrics clear them", two, "Uno\n\nCoro", std::nullopt, {}},
      {"lyrics of white space clear them", two, "Uno\n\nCoro", "  \n\n  ", {}},
      {"a song without sections never gains any", {}, "Uno", "Uno\n\nDos", {}},
  };
  for (const auto& c : cases) {
    const auto after = sections_after_edit(c.sections, c.old_lyrics, c.new_lyrics);
    // The sizes must agree before the loop, which indexes both lists by the same position.
    ASSERT_EQ(after.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].id, c.expected[i].id) << c.name;
      EXPECT_EQ(after[i].label, c.expected[i].label) << c.name;
      EXPECT_EQ(after[i].lyrics, c.expected[i].lyrics) << c.name;
    }
  }
}

}  // namespace
}  // namespace orvanta::worship
