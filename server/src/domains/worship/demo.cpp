/*
 * Fills the seeded church's song list with four hymns, in one transaction. A hymn comes either
 * with its whole lyrics in its fields or with labelled sections, from which the lyrics are put
 * together before insert_song stores both. Titles already present are left alone, so a church that
 * has some of the hymns gets the rest. The report line is added on every run, whether or not a
 * song went in.
 */
#include "worship/demo.hpp"

#include <string>
#include <vector>

#include "core/clock.hpp"
#include "worship/songs/store.hpp"

namespace orvanta::worship {
namespace {

struct DemoSection {
  const char* label;
  const char* lyrics;
};

struct DemoSong {
  SongFields fields;
  std::vector<DemoSection> sections;  // the lyrics are their texts, one blank line apart
};

// Built on the first call and kept for the life of the process, so the reference stays valid. The
// fields follow the member order of SongFields: title, author, key, tempo, category, notes,
// lyrics.
const std::vector<DemoSong>& demo_songs() {
  static const std::vector<DemoSong> songs{
      {{"Santo, Santo, Santo", "Reginald Heber, trad. Juan Bautista Cabrera", "D", 72, "hymn",
        "Himno de apertura; la congregación se pone de pie.",
        R"([D]        [G]      [D]
¡Santo! ¡Santo! ¡Santo! Señor omnipotente,
[A]          [D]      [A]
siempre el labio mío loores te dará.
[D]        [G]      [D]
¡Santo! ¡Santo! ¡Santo! Te adoro reverente,
[G]     [D]     [A]     [D]
Dios en tres personas, bendita Trinidad.

[D]        [G]      [D]
¡Santo! ¡Santo! ¡Santo! En numeroso coro
[A]          [D]      [A]
santos escogidos te adoran sin cesar,
[D]        [G]      [D]
de alegría llenos, y sus coronas de oro
[G]     [D]     [A]     [D]
rinden ante el trono y el cristalino mar.)"},
       {}},
      {{"Castillo fuerte es nuestro Dios", "Martín Lutero, trad. Juan Bautista Cabrera", "C", 80, "hymn", std::nullopt,
        std::nullopt},
       {{"verse_1", R"([C]Castillo fuerte es [G]nuestro Dios,
[C]defensa y buen es[G]cudo.
[C]Con su poder nos [G]librará
[C]en este trance a[G]gudo.)"},
        {"verse_2", R"([Am]Con furia y con a[E]fán
[F]acósanos Sa[C]tán;
[F]por armas deja [C]ver
[G]astucia y gran po[C]der;
[F]cual él no [G]hay en la [C]tierra.)"}}},
      {{"Noche de paz", "Joseph Mohr, trad. Federico Fliedner", "Bb", 60, "christmas", std::nullopt, std::nullopt},
       {{"verse_1", R"(Noche de paz, noche de amor,
todo duerme en derredor.
Entre los astros que esparcen su luz,
bella anunciando al niñito Jesús,
brilla la estrella de paz,
brilla la estrella de paz.)"},
        {"verse_2", R"(Noche de paz, noche de amor,
oye humilde el fiel pastor
coros celestes que anuncian salud,
gracias y glorias en gran plenitud,
por nuestro buen Redentor,
por nuestro buen Redentor.)"}}},
      {{"Oh qué amigo nos es Cristo", "Joseph Scriven", "F", 84, "worship", std::nullopt,
        R"(¡Oh qué amigo nos es Cristo!
Él llevó nuestro dolor,
y nos manda que llevemos
todo a Dios en oración.

¿Vive el hombre desprovisto
de paz, gozo y santo amor?
Esto es porque no llevamos
todo a Dios en oración.)"},
       {}},
  };
  return songs;
}

}  // namespace

void seed_demo_songs(app::SeedContext& seed) {
  const auto now = system_now_ms();
  const std::string& church = seed.organizations.church;
  seed.db.transaction([&](db::Session& s) {
    for (const auto& demo : demo_songs()) {
      // Compares the title only: a demo song renamed since the last run is inserted again, one
      // edited in other fields is kept as it is.
      if (song_titled(s, church, demo.fields.title)) continue;
      SongFields fields = demo.fields;
      std::vector<SongSection> sections;
      std::string lyrics;
      for (const auto& section : demo.sections) {
        // The empty id makes insert_song draw a fresh one.
        sections.push_back({"", section.label, section.lyrics});
        // The blank line is what split_lyric_blocks cuts at. Two sections give two blocks, so a
        // later edit that still has two blocks keeps the labels; a blank line inside a section's
        // text would break that match.
        lyrics += (lyrics.empty() ? "" : "\n\n") + std::string(section.lyrics);
      }
      // Without sections, the lyrics given in the fields stand.
      if (!sections.empty()) fields.lyrics = lyrics;
      insert_song(s, church, fields, sections, now);
    }
  });
  seed.report.emplace_back(
      "Repertorio de cuatro himnos en la iglesia: «Santo, Santo, Santo» con acordes, «Castillo fuerte es nuestro "
      "Dios» y «Noche de paz» en secciones");
}

}  // namespace orvanta::worship
