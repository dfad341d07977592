/*
 * Seeds one published Spanish course, with four reading lessons and a quiz, into two demo
 * organizations. seed_demo_course() opens a transaction, skips an organization that already has
 * the slug, and hands the others to seed_course(), which walks the static module tables and
 * creates each parent before its children. A lesson without content is the one that receives the
 * quiz. Reading texts, questions and the report depend on one another by wording alone, so an edit
 * to one may need an edit to the others.
 */
#include "seminary/demo.hpp"

#include <array>
#include <vector>

#include "core/clock.hpp"
#include "seminary/courses/lesson_index.hpp"
#include "seminary/courses/store.hpp"
#include "seminary/quizzes/store.hpp"

namespace orvanta::seminary {
namespace {

// Both the slug of the new course and the mark by which a later run recognizes it. With another
// value, a database already seeded would receive a second course. The report text repeats it by
// hand.
constexpr const char* kSlug = "fundamentos-de-la-fe";

// Plain pointers to string literals, which live as long as the program. Seeding decides by
// `content` and not by `type`, so a quiz entry needs a null content and a text entry a real one.
struct DemoLesson {
  const char* title;
  const char* type;
  const char* content;  // nullptr for the quiz lesson
};

struct DemoModule {
  const char* title;
  const char* description;
  std::vector<DemoLesson> lessons;
};

// The raw string keeps its line breaks, so the blank lines between paragraphs are part of the
// stored lesson. The first demo question takes its answer from the opening sentence and its
// explanation from the passage on Efesios 2:8-9.
const char* const kGrace =
    R"(La gracia es el favor inmerecido de Dios hacia el ser humano. No se gana con obras ni con méritos personales: es un regalo que Dios da por amor. La palabra griega que traducimos como gracia es charis, que expresa un favor dado con generosidad.

La Biblia enseña que todos pecaron y están destituidos de la gloria de Dios (Romanos 3:23). Por eso nadie puede presentarse delante de Dios confiando en su propia justicia. Sin embargo, el mismo pasaje añade que somos justificados gratuitamente por su gracia, mediante la redención que es en Cristo Jesús (Romanos 3:24).

El apóstol Pablo lo resume así en Efesios 2:8-9: por gracia somos salvos por medio de la fe, y esto no viene de nosotros, pues es don de Dios; no por obras, para que nadie se gloríe. La salvación, entonces, no es un salario sino un regalo.

La gracia no solo perdona; también transforma. Tito 2:11-12 afirma que la gracia de Dios se ha manifestado para salvación a todos los hombres, y nos enseña a vivir en este siglo sobria, justa y piadosamente. Quien ha recibido la gracia aprende a renunciar al pecado, no para ganar el favor de Dios, sino porque ya lo ha recibido.

Finalmente, la gracia nos sostiene en la debilidad. Cuando Pablo pidió ser librado de un aguijón en la carne, el Señor le respondió: «Bástate mi gracia, porque mi potencia en la flaqueza se perfecciona» (2 Corintios 12:9). La gracia de Dios es suficiente para cada día.)";

// Holds the answers to two questions: Romanos 10:17 for the second and Abraham, with Génesis 15:6,
// for the last.
const char* const kFaith =
    R"(La fe es la confianza personal en Dios y en sus promesas. Hebreos 11:1 la define como la certeza de lo que se espera y la convicción de lo que no se ve. No es un salto a ciegas, sino una respuesta a lo que Dios ha revelado.

La fe nace al escuchar el mensaje de Dios. Romanos 10:17 enseña que la fe es por el oír, y el oír por la palabra de Dios. Por eso la lectura de las Escrituras y la predicación del evangelio son tan importantes en la vida de la iglesia.

Abraham es el gran ejemplo de fe en el Antiguo Testamento. Dios le prometió una descendencia numerosa cuando él y Sara ya eran ancianos, y Abraham creyó a Dios, y le fue contado por justicia (Génesis 15:6). Su fe se mostró en obediencia cuando salió de su tierra sin saber a dónde iba.

La fe que salva descansa en la obra de Jesucristo. Juan 3:16 declara que Dios amó tanto al mundo que dio a su Hijo unigénito, para que todo aquel que en él cree no se pierda, mas tenga vida eterna. Creer en Cristo es confiar en que su muerte y su resurrección bastan para reconciliarnos con Dios.

La fe verdadera produce obras. Santiago 2:17 advierte que la fe, si no tiene obras, es muerta en sí misma. Las obras no compran la salvación, pero son la evidencia de una fe viva: quien confía en Dios obedece, sirve y ama a su prójimo.)";

// The fourth question turns the paragraph on Mateo 6:6 round, which is why its answer is "false".
const char* const kPrayer =
    R"(La oración es la conversación del creyente con Dios. En ella adoramos, damos gracias, confesamos nuestros pecados y presentamos nuestras peticiones. Orar no es repetir fórmulas, sino hablar con un Padre que escucha.

Jesús enseñó a sus discípulos el Padre nuestro (Mateo 6:9-13). Esa oración comienza reconociendo la santidad de Dios y pidiendo que venga su reino y se haga su voluntad; después presenta las necesidades diarias, el perdón de las deudas y la protección frente a la tentación.

Jesús también advirtió contra la oración hecha para ser visto por los demás. Recomendó entrar en el aposento, cerrar la puerta y orar al Padre en secreto, porque el Padre que ve en lo secreto recompensa en público (Mateo 6:6).

La oración trae paz en medio de la ansiedad. Filipenses 4:6-7 enseña que no debemos afanarnos por nada, sino presentar nuestras peticiones delante de Dios en toda oración y ruego, con acción de gracias; y la paz de Dios, que sobrepasa todo entendimiento, guardará nuestros corazones.

La Biblia nos anima a orar sin cesar (1 Tesalonicenses 5:17). Esto no significa estar de rodillas todo el día, sino vivir en una comunión constante con Dios, llevando a él cada decisión, cada alegría y cada preocupación. La oración perseverante fortalece la fe y nos enseña a depender de Dios.)";

// The third question asks for the passage named in the first paragraph, Gálatas 5:22-23.
const char* const kFruit =
    R"(El Espíritu Santo no solo da vida nueva al creyente; también produce en él un carácter semejante al de Cristo. Gálatas 5:22-23 enumera ese fruto: amor, gozo, paz, paciencia, benignidad, bondad, fe, mansedumbre y templanza.

Pablo habla de fruto, en singular, y no de frutos. Las nueve virtudes forman un solo carácter que crece unido: no se trata de elegir algunas y descuidar otras. Donde el Espíritu obra, el amor se expresa en paciencia, en bondad y en dominio propio.

El fruto contrasta con las obras de la carne, que el mismo capítulo describe: enemistades, pleitos, celos, iras y contiendas, entre otras. La vida cristiana es una lucha diaria en la que el creyente aprende a andar en el Espíritu para no satisfacer los deseos de la carne (Gálatas 5:16).

Jesús explicó que el fruto depende de permanecer en él: «Yo soy la vid, vosotros los pámpanos; el que permanece en mí, y yo en él, éste lleva mucho fruto» (Juan 15:5). La oración, la lectura de la Palabra y la comunión con la iglesia son maneras concretas de permanecer en Cristo.

El fruto del Espíritu madura con el tiempo. Como un árbol no da fruto en un día, el carácter cristiano se forma poco a poco, en las pruebas y en la obediencia cotidiana. Su señal más clara es el amor, que según 1 Corintios 13:4 es sufrido y benigno.)";

// Title of the lesson that carries the quiz; the quiz itself gets a title of its own in
// seed_course().
constexpr const char* kQuizLesson = "Evaluación del curso";

// Built on the first call and shared afterwards, so the reference stays valid for both
// organizations. Position in the lists becomes the sort order, and the quiz stands last, after the
// lessons it asks about.
const std::vector<DemoModule>& demo_modules() {
  static const std::vector<DemoModule> modules{
      {"La gracia y la fe",
       "Cómo Dios salva por gracia, por medio de la fe.",
       {{"¿Qué es la gracia?", "text", kGrace}, {"La fe que salva", "text", kFaith}}},
      {"La vida cristiana",
       "La oración y el carácter que el Espíritu forma en el creyente.",
       {{"La oración", "text", kPrayer}, {"El fruto del Espíritu", "text", kFruit}, {kQuizLesson, "quiz", nullptr}}},
  };
  return modules;
}

// A multiple-choice answer repeats the text of one option instead of giving its index, so
// rewording an option means rewording the answer too. The true_false answers are the strings
// "true" and "false", and those entries, like the short answer, have no options. The quiz
// description says there are five questions, so the count has to follow this list.
std::vector<QuestionFields> demo_questions() {
  return {
      {"multiple_choice",
       "Según el curso, ¿qué es la gracia?",
       {"Un premio por las buenas obras", "El favor inmerecido de Dios", "Una costumbre religiosa",
        "Un sentimiento humano"},
       "El favor inmerecido de Dios",
       "La gracia es un regalo de Dios que no se gana con obras ni méritos (Efesios 2:8-9).",
       2},
      {"true_false",
       "Según Romanos 10:17, la fe viene por el oír la palabra de Dios.",
       {},
       "true",
       "Romanos 10:17: la fe es por el oír, y el oír por la palabra de Dios.",
       1},
      {"multiple_choice",
       "¿Qué pasaje enumera el fruto del Espíritu?",
       {"Juan 3:16", "Mateo 6:9-13", "Gálatas 5:22-23", "Hebreos 11:1"},
       "Gálatas 5:22-23",
       std::nullopt,
       2},
      {"true_false",
       "Jesús enseñó a orar en las esquinas de las calles para ser visto por los demás.",
       {},
       "false",
       "Jesús recomendó orar al Padre en secreto (Mateo 6:6).",
       1},
      {"short_answer",
       "¿Qué personaje del Antiguo Testamento creyó a Dios y le fue contado por justicia?",
       {},
       "Abraham",
       "Génesis 15:6.",
       2},
  };
}

// Runs inside the caller's transaction and expects that the slug is still free in the
// organization. The records it creates share the one `now`.
void seed_course(db::Session& s, const std::string& organization_id, const std::string& instructor_id,
                 std::int64_t now) {
  const CourseFields course{"Fundamentos de la fe",
                            "Un recorrido por la gracia, la fe, la oración y el fruto del Espíritu, con lecturas "
                            "bíblicas y una evaluación final.",
                            "published"};
  const auto course_id = insert_course(s, organization_id, kSlug, course, instructor_id, now);
  std::int64_t module_order = 0;
  for (const auto& demo : demo_modules()) {
    const auto module_id = insert_module(s, course_id, {demo.title, demo.description, module_order++}, now);
    // Starts again in each module, since lessons are ordered within their module: the first gets 0
    // and 1, the second 0, 1 and 2.
    std::int64_t lesson_order = 0;
    for (const auto& lesson : demo.lessons) {
      // Filled by position. The content starts out absent and is set below only for the reading
      // lessons.
      LessonFields fields{lesson.title, std::nullopt, lesson.type,   std::nullopt,
                          std::nullopt, std::nullopt, lesson_order++};
      // The test is needed because making a string from a null pointer is undefined behaviour.
      if (lesson.content) fields.content = lesson.content;
      const auto lesson_id = insert_lesson(s, course_id, module_id, fields, now);
      // insert_lesson() doesn't touch the lesson search, so the indexing is done here, after the
      // insert that yields the id. The quiz lesson is indexed by its title with an empty text.
      index_lesson(s, lesson_id, fields.title, fields.content.value_or(""));
      // Reading lessons are complete at this point; what follows runs only for the lesson without
      // content.
      if (lesson.content) continue;
      const auto quiz_id = insert_quiz(
          s, {organization_id, lesson_id, "Evaluación: fundamentos de la fe", 70, instructor_id, demo_questions()},
          now);
      // The quiz was inserted just above in the same session and organization, so the result is
      // dereferenced without a test. It is read back because the description, status and time
      // limit are set through update_quiz() rather than passed to the insert.
      auto quiz = *find_quiz(s, organization_id, quiz_id);
      quiz.description = "Cinco preguntas sobre las lecciones del curso. Tienes 10 minutos.";
      quiz.status = "published";
      // The description above and the report in seed_demo_course() both state these 10 minutes in
      // words, so the three change together.
      quiz.time_limit = 10;
      update_quiz(s, quiz, now);
    }
  }
}

// Holds pointers to members, not values: they name which organization and which user to take from
// the seed context once it exists. That is what lets the table below be a compile-time constant.
struct DemoOrganization {
  std::string app::DemoOrganizations::*organization;
  std::string app::DemoUsers::*instructor;  // the course's author
};

// A further entry needs the array size raised, and the report's mention of two organizations
// changed.
constexpr std::array<DemoOrganization, 2> kOrganizations{{
    {&app::DemoOrganizations::church, &app::DemoUsers::lucia},
    {&app::DemoOrganizations::seminary, &app::DemoUsers::carlos},
}};

}  // namespace

void seed_demo_course(app::SeedContext& seed) {
  // Read once, before the loop, so the courses of both organizations carry the same time.
  const auto now = system_now_ms();
  // One transaction spans both organizations, so a failure in the second doesn't leave the first
  // seeded alone.
  seed.db.transaction([&](db::Session& s) {
    for (const auto& demo : kOrganizations) {
      const std::string& organization_id = seed.organizations.*demo.organization;
      // Makes a repeated run harmless: a course already there, even an edited one, is left as it
      // is, and the loop goes on to the next organization.
      if (course_by_slug(s, organization_id, kSlug)) continue;
      seed_course(s, organization_id, seed.users.*demo.instructor, now);
    }
  });
  // Comes after the transaction, so an exception there leaves no report line. It is also added
  // when both organizations were skipped.
  seed.report.emplace_back(
      "Curso publicado «Fundamentos de la fe» (slug fundamentos-de-la-fe) con cuatro lecciones de texto y un "
      "cuestionario publicado de 10 minutos, en las dos organizaciones");
}

}  // namespace orvanta::seminary
