/*
 * Gives the demo user a small verse collection, written together with its verses in one
 * transaction. It does nothing without that user, and finding a collection of the same name stops
 * a second run from adding another.
 */
#include "scripture/demo.hpp"

#include <array>

#include "core/clock.hpp"
#include "scripture/marks/store.hpp"

namespace orvanta::scripture {
namespace {

constexpr const char* kName = "Promesas de Dios";

struct DemoVerse {
  const char* book_id;
  int chapter;
  int verse;
  const char* note;  // nullptr for none
};

// Each book_id must be an exact id of the book table, because the lookup result is passed on
// unchecked.
constexpr std::array<DemoVerse, 4> kVerses{{
    {"juan", 3, 16, "El versículo que resume el evangelio"},
    {"jeremias", 29, 11, nullptr},
    {"filipenses", 4, 13, nullptr},
    {"isaias", 41, 10, "Para los días de temor"},
}};

}  // namespace

void seed_demo_collection(app::SeedContext& context) {
  if (context.users.ana.empty()) return;
  context.db.transaction([&](db::Session& s) {
    // This return leaves only the lambda, so the report line is added even when the collection
    // already existed.
    for (const auto& collection : collections_of(s, context.users.ana))
      if (collection.name == kName) return;
    const auto now = system_now_ms();
    const auto collection =
        insert_collection(s, context.users.ana, {kName, "Versículos para recordar en tiempos difíciles"}, now);
    for (const auto& verse : kVerses)
      insert_collection_verse(s, collection.id, {find_book_by_id(verse.book_id), verse.chapter, verse.verse},
                              verse.note ? std::optional<std::string>(verse.note) : std::nullopt, now);
  });
  context.report.push_back(std::string("Biblia: la colección «") + kName + "» de Ana");
}

}  // namespace orvanta::scripture
