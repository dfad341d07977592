// Seminary benchmark program, two jobs:
//   orvanta_seminary_bench answers DATA_DIR [POSTGRES_URL] [ROUNDS]
//     imports every Bible version, writes 200 lessons of text into an organization's courses and
//     times offline answers (finding the passages, then writing the answer): p50 and p99 for
//     questions that name a passage, ask about the lessons' subjects, or find nothing.
//   orvanta_seminary_bench fill-courses DATA_DIR [POSTGRES_URL]
//     fills a fresh database with an organization of 200 published courses, 50 members each
//     enrolled in all of them (10,000 enrolments) and prints nothing; the course-list benchmark
//     then serves it (bench/seminary-course-list.sh). Members sign in as bench-N@example.com.
// The Bible modules are read from ORVANTA_SWORD_DIR (default /usr/share/sword).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "auth/public/users.hpp"
#include "bench_timing.hpp"
#include "checkout_paths.hpp"
#include "core/crypto.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "module/module.hpp"
#include "organizations/store.hpp"
#include "scripture/importer.hpp"
#include "seminary/lesson_index.hpp"
#include "seminary/offline_assistant.hpp"
#include "seminary/retrieval.hpp"
#include "seminary/store.hpp"

using namespace orvanta;

namespace {

// Shared by all the accounts bench_user creates, so whoever signs in as one of them needs just its
// address and this password.
constexpr const char* kPassword = "bench-password";

// Paragraphs lessons are made of; each lesson takes eight of them and a subject word of its own.
const std::vector<std::string> kParagraphs{
    "La gracia es el favor inmerecido de Dios hacia el ser humano. No se gana con obras ni con méritos personales: "
    "es un regalo que Dios da por amor.",
    "La Biblia enseña que todos pecaron y están destituidos de la gloria de Dios. Por eso nadie puede presentarse "
    "delante de Dios confiando en su propia justicia.",
    "La fe es la confianza personal en Dios y en sus promesas. No es un salto a ciegas, sino una respuesta a lo que "
    "Dios ha revelado en su palabra.",
    "Abraham es el gran ejemplo de fe en el Antiguo Testamento. Su fe se mostró en obediencia cuando salió de su "
    "tierra sin saber a dónde iba.",
    "La oración es la conversación del creyente con Dios. En ella adoramos, damos gracias, confesamos nuestros "
    "pecados y presentamos nuestras peticiones.",
    "El Espíritu Santo produce en el creyente un carácter semejante al de Cristo: amor, gozo, paz, paciencia, "
    "benignidad, bondad, fe, mansedumbre y templanza.",
    "La iglesia es la comunidad de los creyentes que se reúnen para adorar, aprender la palabra, partir el pan y "
    "orar juntos, como en los días de los apóstoles.",
    "Los profetas llamaron al pueblo a volver a Dios. Denunciaron la injusticia, consolaron a los afligidos y "
    "anunciaron la venida del Mesías.",
    "El bautismo y la cena del Señor son señales visibles de la gracia. Recuerdan la muerte y la resurrección de "
    "Cristo y la unión del creyente con él.",
    "La esperanza cristiana mira hacia la resurrección y la nueva creación, donde Dios enjugará toda lágrima y no "
    "habrá más muerte ni llanto.",
};

// answers() picks from this list and from kParagraphs with an index modulo 10. Both must keep at
// least ten entries, and an eleventh would not be used until that 10 changes.
const std::vector<std::string> kSubjects{"pacto",        "templo", "desierto", "sabiduria",   "jubileo",
                                         "misericordia", "exilio", "sinai",    "pentecostes", "diezmo"};

void migrate(db::Database& db) { db::migrate(db, app::all_migrations(app::all_modules())); }

// Both jobs put their courses in this organization, which has all features switched on. The id it
// returns is what the course inserts, the memberships and the questions refer to.
std::string bench_organization(db::Database& db) {
  return organizations::ensure_organization(
      db, {"Seminario de prueba", "seminario-prueba", {}, organizations::FeatureSet::all_on()}, 1);
}

// The number goes into both the name and the address, so different numbers give different
// accounts. answers() uses 0 for the author and 1 for the person asking; fill_courses() uses 0 to
// 49 for members and 1000 for the instructor.
std::string bench_user(db::Database& db, int n) {
  return auth::ensure_user(
             db, {"Banco", "Prueba " + std::to_string(n), "bench-" + std::to_string(n) + "@example.com", kPassword},
             true, 1)
      .id;
}

// Works in three steps that build on each other: import the Bible texts, write and index the
// lessons, then time the questions against both. The import and the lessons stay outside the timed
// part.
int answers(db::Database& db, int rounds) {
  const char* sword = std::getenv("ORVANTA_SWORD_DIR");
  const auto started = std::chrono::steady_clock::now();
  // getenv returns null when the variable is unset, hence the fallback path. The callback prints
  // with an explicit length because a string_view need not end in a null character.
  scripture::import_missing(
      db, {sword ? sword : "/usr/share/sword", ORVANTA_CROSSREF_DEFAULT_FILE},
      [](std::string_view line) { std::printf("  %.*s\n", static_cast<int>(line.size()), line.data()); });
  std::printf("  Bible import: %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

  const auto organization = bench_organization(db);
  const auto author = bench_user(db, 0);
  // One transaction holds all ten courses and their 200 lessons, which avoids a commit for each
  // row.
  db.transaction([&](db::Session& s) {
    for (int c = 0; c < 10; ++c) {
      const auto course = seminary::insert_course(s, organization, "curso-" + std::to_string(c),
                                                  {"Curso " + std::to_string(c), std::nullopt, "published"}, author, 1);
      const auto module = seminary::insert_module(s, course, {"Modulo", std::nullopt, 0}, 1);
      for (int l = 0; l < 20; ++l) {
        // Numbers the lessons across courses, from 0 to 199: lesson 4 of course 3 is number 64.
        // The number then decides which paragraphs and subjects the lesson gets.
        const int n = c * 20 + l;
        std::string content;
        // A step of 3 through ten paragraphs does not repeat within eight picks: lesson 0 takes 0,
        // 3, 6, 9, 2, 5, 8 and 1. Subjects advance by one, so lesson 0 takes the first eight, and
        // each subject lands in eight lessons out of ten.
        for (int p = 0; p < 8; ++p)
          content += kParagraphs[static_cast<std::size_t>((n + p * 3) % 10)] + " El " + kSubjects[(n + p) % 10] +
                     " aparece en la leccion " + std::to_string(n) + ".\n\n";
        const seminary::LessonFields fields{
            "Leccion " + std::to_string(n), std::nullopt, "text", content, std::nullopt, std::nullopt, l};
        const auto lesson = seminary::insert_lesson(s, course, module, fields, 1);
        // Needs the id that insert_lesson returns, so it follows the insert. Sharing the
        // transaction keeps a lesson and its index entries together if something throws.
        seminary::index_lesson(s, lesson, fields.title, content);
      }
    }
  });
  // An estimate from the first paragraph alone, in bytes, without the subject sentences added to
  // each one.
  std::printf("  200 lessons of about %zu characters in 10 courses\n", kParagraphs[0].size() * 8);

  const seminary::Viewer member{bench_user(db, 1), false};
  // Builds the request once and repeats the whole answer for each round. As report_latency makes
  // an untimed first call, the figures describe a warm database.
  const auto time_question = [&](const std::string& label, const std::string& question) {
    const seminary::ContextRequest request{organization, member, std::nullopt, question, {}};
    std::size_t length = 0;
    bench::report_latency(label, rounds, [&] {
      // Only the gathering needs the database, so the session ends before the answer is composed.
      // Both steps still count towards the time.
      const auto context = db.read([&](db::Session& s) { return seminary::gather_context(s, request); });
      length = seminary::compose_answer({question, {}, context}).size();
    });
    // The empty string padded to 58 columns lines this up under the figures of report_latency,
    // whose label has the same width. The length is that of the last round.
    std::printf("  %58s (%zu bytes of answer)\n", "", length);
  };
  time_question("a passage named: «¿Qué dice Juan 3:16?»", "¿Qué dice Juan 3:16?");
  time_question("the lessons' subject: «¿Qué es la gracia de Dios?»", "¿Qué es la gracia de Dios?");
  time_question("three words: «oración, fe y esperanza»", "¿Cómo se relacionan la oración, la fe y la esperanza?");
  // No paragraph contains this word, so within the lessons it is found through the added subject
  // sentences.
  time_question("a rare word: «¿Qué es el jubileo?»", "¿Qué es el jubileo?");
  time_question("nothing to find: «¿Quién ganó el mundial de fútbol?»", "¿Quién ganó el mundial de fútbol?");
  return 0;
}

// Creates the people first, because the course transaction needs the instructor's id as author and
// the members' ids for the enrolments.
int fill_courses(db::Database& db) {
  const auto organization = bench_organization(db);
  // 1000 lies outside the 0 to 49 used for members, so the instructor is a separate account and is
  // not enrolled.
  const auto instructor = bench_user(db, 1000);
  organizations::ensure_member(db, organization, instructor, organizations::Role::contributor, 1);
  std::vector<std::string> members;
  for (int n = 0; n < 50; ++n) {
    members.push_back(bench_user(db, n));
    organizations::ensure_member(db, organization, members.back(), organizations::Role::member, 1);
  }
  db.transaction([&](db::Session& s) {
    for (int c = 0; c < 200; ++c) {
      // The last argument is c, where the other inserts pass 1, so the 200 courses each get a
      // different value there.
      const auto course = seminary::insert_course(
          s, organization, "curso-" + std::to_string(c),
          {"Curso " + std::to_string(c), "Descripcion del curso " + std::to_string(c), "published"}, instructor, c);
      const auto module = seminary::insert_module(s, course, {"Modulo", std::nullopt, 0}, 1);
      // These lessons carry no text and are not indexed, unlike those of answers(): five for each
      // course, 1,000 in all.
      for (int l = 0; l < 5; ++l)
        seminary::insert_lesson(
            s, course, module,
            {"Leccion " + std::to_string(l), std::nullopt, "text", std::nullopt, std::nullopt, std::nullopt, l}, 1);
      for (const auto& member : members) seminary::insert_enrollment(s, course, member, 1);
    }
  });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s answers|fill-courses DATA_DIR [POSTGRES_URL] [ROUNDS]\n", argv[0]);
    return 2;
  }
  // Comes before either job, since both create accounts with a password.
  crypto::initialise();
  const std::string job = argv[1];
  const std::string url = argc > 3 ? argv[3] : "";
  auto db = db::open({url, std::string(argv[2]) + "/orvanta.db", 2, std::chrono::milliseconds(5000)});
  migrate(*db);
  // The job name is checked after the database is opened and migrated, so an unknown one still
  // leaves a migrated database behind. ROUNDS is read for answers alone.
  if (job == "answers") return answers(*db, argc > 4 ? std::stoi(argv[4]) : 200);
  if (job == "fill-courses") return fill_courses(*db);
  std::fprintf(stderr, "unknown job %s\n", job.c_str());
  return 2;
}
