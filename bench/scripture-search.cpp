// Verse search benchmark: imports every Bible version into a fresh database, then times
// searches over all of them (20 results): p50 and p99 for a very common, a common and a rare word.
//   orvanta_scripture_search_bench DATA_DIR [POSTGRES_URL] [ROUNDS]
// The Bible modules are read from ORVANTA_SWORD_DIR (default /usr/share/sword).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_timing.hpp"
#include "checkout_paths.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "module/module.hpp"
#include "scripture/importer.hpp"
#include "scripture/public/verse_search.hpp"

using namespace orvanta;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR [POSTGRES_URL] [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string url = argc > 2 ? argv[2] : "";
  const int rounds = argc > 3 ? std::stoi(argv[3]) : 100;
  const char* sword = std::getenv("ORVANTA_SWORD_DIR");
  auto db = db::open({url, std::string(argv[1]) + "/scripture-bench.db", 2, std::chrono::milliseconds(5000)});
  db::migrate(*db, app::all_migrations(app::all_modules()));
  const auto started = std::chrono::steady_clock::now();
  scripture::import_missing(
      *db, {sword ? sword : "/usr/share/sword", ORVANTA_CROSSREF_DEFAULT_FILE},
      [](std::string_view line) { std::printf("  %.*s\n", static_cast<int>(line.size()), line.data()); });
  std::printf("  import with the verse index: %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

  const auto search = [&](const char* text, scripture::VerseOrder order) {
    scripture::VerseSearch query;
    query.text = text;
    query.order = order;
    query.limit = 20;
    const auto total = db->read([&](db::Session& s) { return scripture::find_verses(s, query); }).total;
    const std::string label = std::string("\"") + text + "\" (" + std::to_string(total) + " verses), " +
                              (order == scripture::VerseOrder::rank ? "by rank" : "in Bible order");
    bench::report_latency(label, rounds,
                          [&] { db->read([&](db::Session& s) { return scripture::find_verses(s, query); }); });
  };
  for (const auto order : {scripture::VerseOrder::rank, scripture::VerseOrder::bible}) {
    search("the", order);
    search("señor", order);
    search("melchisedec", order);  // the spelling of the versions imported
  }
  return 0;
}
