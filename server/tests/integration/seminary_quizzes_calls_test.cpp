// The seminary's quiz calls over real sockets, on SQLite and PostgreSQL, against the demo data:
// who may make each call, quizzes as learners and authors see them, scoring on the server and the
// time windows of timed quizzes. Refused calls leave the data as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <boost/json.hpp>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "seminary_fixture.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
using testing::Rung;
using testing::text;

// Adds nothing to the shared fixture but a name for the tests. There is no `SetUp` here, so each
// test calls `start` itself before anything else.
class SeminaryQuizzes : public testing::SeminaryFixture {};

TEST_P(SeminaryQuizzes, EveryCallForEveryRole) {
  start();
  const std::string grace = seeded_lesson("¿Qué es la gracia?");
  // A published quiz without time limit, for attempts.
  const auto quiz = generated_quiz(grace);
  const std::string quiz_id = text(quiz, "id");
  // A generated quiz begins as a draft, which learners cannot see. Without this step the rows open
  // to viewers would get 404.
  data(as("lucia", "PATCH", "/quizzes/" + quiz_id, json::object{{"status", "published"}}));
  const auto& question = quiz.at("questions").at(0).as_object();
  // The body sends back the values the question already has, so the roles allowed to save it can
  // do so one after another without changing the quiz for the rows that follow.
  const json::object question_body{{"question", question.at("question")},
                                   {"options", question.at("options")},
                                   {"answer", question.at("answer")},
                                   {"explanation", question.at("explanation")},
                                   {"points", question.at("points")}};

  const std::string quizzes = target("/quizzes");
  const std::string in_quiz = quizzes + "/" + quiz_id;
  // Those allowed delete a quiz of their own making; the others try the one in use.
  const auto deleted_quiz = [&](const testing::Attempt& attempt) {
    // A delete works once. If the allowed callers shared one quiz, the second would get 404
    // instead of 204, so the path is worked out anew for each attempt.
    return quizzes + "/" + (attempt.allowed ? text(generated_quiz(grace), "id") : quiz_id);
  };
  // The row that answers the quiz sends an empty list and may repeat, because a quiz without a
  // time limit needs no window opened by a read. Deleting asks for a manager, a higher rung than
  // the contributor who may write and edit.
  run_authorization_table({
      {"list a lesson's quizzes", "GET", quizzes + "?lessonId=" + grace, {}, Rung::viewer, "seminary", 200},
      {"read a quiz", "GET", in_quiz, {}, Rung::viewer, "seminary", 200},
      {"save a quiz", "PATCH", in_quiz, json::object{{"passingScore", 70}}, Rung::contributor, "seminary", 200},
      {"save a question", "PATCH", in_quiz + "/questions/" + text(question, "id"), question_body, Rung::contributor,
       "seminary", 200},
      {"read the results", "GET", in_quiz + "/results", {}, Rung::contributor, "seminary", 200},
      {"answer a quiz", "POST", in_quiz + "/attempts", json::object{{"answers", json::array{}}}, Rung::viewer,
       "seminary", 201},
      {"write a quiz", "POST", quizzes + "/generate", json::object{{"lessonId", grace}}, Rung::contributor, "seminary",
       201},
      {"delete a quiz", "DELETE", deleted_quiz, {}, Rung::manager, "seminary", 204},
  });

  // Quizzes are written with the seminary alone, without the assistant.
  data(as("ana", "PATCH", "/features", json::object{{"aiAssistant", false}}));
  // This stands after the table because the feature stays switched off for the rest of the test.
  EXPECT_EQ(as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", grace}}).status, 201);
}

// Every way a quiz reaches a learner, none carrying an answer or an explanation.
TEST_P(SeminaryQuizzes, LearnersNeverReceiveAnswersOrExplanations) {
  start();
  const std::string quiz_id = seeded_quiz();
  // The author's copy is where the test learns what must stay hidden. The learner's answers are
  // then searched for those very texts.
  const auto authored = data(as("lucia", "GET", "/quizzes/" + quiz_id));
  // `secrets` holds texts that may appear in nothing a learner receives. `choices` holds right
  // options, which the quiz itself has to show, so they are looked for in the result alone. True
  // or false answers are in neither list, as those words occur in ordinary JSON.
  std::vector<std::string> secrets;
  std::vector<std::string> choices;
  for (const auto& question : authored.at("questions").as_array()) {
    // If the author's copy lacked these fields there would be nothing to search for, and the
    // checks below would pass without testing anything.
    ASSERT_TRUE(question.as_object().contains("answer"));
    ASSERT_TRUE(question.as_object().contains("explanation"));
    // A choice's answer is one of its options, which everyone sees; only the result could tell it.
    if (question.at("type") == "short_answer") secrets.push_back(text(question, "answer"));
    if (question.at("type") == "multiple_choice") choices.push_back(text(question, "answer"));
    if (question.at("explanation").is_string()) secrets.push_back(text(question, "explanation"));
  }
  // Guards against a seeded quiz with too few hidden texts, with which the searches would say
  // little.
  ASSERT_GE(secrets.size(), 4u);
  // This read does more than fetch the quiz. The seeded quiz is timed, and reading it as a learner
  // opens the window in which the attempt below is accepted.
  const auto learner_quiz = data(as("mateo", "GET", "/quizzes/" + quiz_id));
  const auto list = data(as("mateo", "GET", "/quizzes?lessonId=" + seeded_lesson("Evaluación del curso")));
  // The quiz reaches a learner on its own and inside a lesson's list, and both forms go through
  // the same checks.
  std::vector<json::object> seen{learner_quiz.as_object(), list.at(0).as_object()};
  for (const auto& quiz : seen) {
    // Equal counts make sure that the answers are missing from the questions, and not that the
    // questions themselves were left out.
    EXPECT_EQ(quiz.at("questions").as_array().size(), authored.at("questions").as_array().size());
    for (const auto& question : quiz.at("questions").as_array()) {
      EXPECT_FALSE(question.as_object().contains("answer")) << json::serialize(question);
      EXPECT_FALSE(question.as_object().contains("explanation")) << json::serialize(question);
    }
  }
  // A wrong answer to every question: the result says which are wrong and nothing more.
  json::array answers;
  // The result repeats what the learner sent. A right answer sent here would turn up in the body
  // by itself and spoil the search, so fixed texts of the test's own are used.
  for (const auto& question : learner_quiz.at("questions").as_array())
    answers.push_back(json::object{{"questionId", question.at("id")},
                                   {"answer", question.at("type") == "true_false" ? "false" : "no se"}});
  // The raw result is kept beside the parsed one because the searches below run over the body's
  // text.
  const auto result = as("mateo", "POST", "/quizzes/" + quiz_id + "/attempts", json::object{{"answers", answers}});
  const auto scored = data(result, 201);
  for (const auto& answer : scored.at("answers").as_array()) {
    // Counting the fields catches a new one that tells too much, whatever its name.
    EXPECT_EQ(answer.as_object().size(), 4u) << json::serialize(answer);  // questionId, answer, isCorrect, feedback
    EXPECT_TRUE(answer.at("feedback").is_string());
  }
  // Searching the whole text finds a hidden answer wherever it stands, for example worked into a
  // sentence of the feedback.
  for (const auto& secret : secrets) EXPECT_EQ(result.body.find(secret), std::string::npos) << secret;
  for (const auto& choice : choices) EXPECT_EQ(result.body.find(choice), std::string::npos) << choice;
  for (const auto& body : {json::serialize(learner_quiz), json::serialize(list)})
    for (const auto& secret : secrets) EXPECT_EQ(body.find(secret), std::string::npos) << secret;
}

TEST_P(SeminaryQuizzes, EditingPublishingAndDeletingQuizzes) {
  start();
  const std::string grace = seeded_lesson("¿Qué es la gracia?");
  const auto quiz = generated_quiz(grace);
  const std::string quiz_id = text(quiz, "id");
  EXPECT_EQ(quiz.at("title"), "Quiz: ¿Qué es la gracia?");
  EXPECT_EQ(quiz.at("status"), "draft");
  EXPECT_EQ(quiz.at("passingScore"), 70);
  EXPECT_TRUE(quiz.at("timeLimit").is_null());
  // A reference into `quiz`, so it shows the questions as they were generated. Later edits change
  // the server's copy and not this one, but the ids stay valid.
  const auto& questions = quiz.at("questions").as_array();
  ASSERT_GE(questions.size(), 3u);
  ASSERT_LE(questions.size(), 10u);
  // Checked before the second quiz is generated below, which would raise the number.
  EXPECT_EQ(count("SELECT used FROM ai_usage WHERE organization_id = $1", {church_}), 1) << "a quiz counts as a use";

  // Learners see published quizzes only; authors every one, published first, then newest.
  const std::string lesson_quizzes = "/quizzes?lessonId=" + grace;
  EXPECT_TRUE(data(as("mateo", "GET", lesson_quizzes)).as_array().empty());
  // A draft answers a learner as if it did not exist, the same 404 as for an unknown id.
  EXPECT_EQ(as("mateo", "GET", "/quizzes/" + quiz_id).status, 404);
  // The second quiz is newer and remains a draft. Going by age alone it would come first, so the
  // order expected below, older before newer, shows that being published counts more.
  const std::string newer = text(generated_quiz(grace), "id");
  data(as("lucia", "PATCH", "/quizzes/" + quiz_id, json::object{{"status", "published"}}));
  std::vector<std::string> ids;
  const auto entry_list = data(as("lucia", "GET", lesson_quizzes));
  for (const auto& entry : entry_list.as_array()) ids.push_back(text(entry, "id"));
  EXPECT_EQ(ids, (std::vector<std::string>{quiz_id, newer}));
  EXPECT_EQ(data(as("mateo", "GET", lesson_quizzes)).as_array().size(), 1u);

  const auto saved = data(as("lucia", "PATCH", "/quizzes/" + quiz_id,
                             json::object{{"title", "Repaso"},
                                          {"description", nullptr},
                                          {"status", "published"},
                                          {"passingScore", 80},
                                          {"timeLimit", 15}}));
  EXPECT_EQ(saved.at("title"), "Repaso");
  EXPECT_EQ(saved.at("passingScore"), 80);
  EXPECT_EQ(saved.at("timeLimit"), 15);

  // A quiz without questions cannot be published.
  const std::string lesson = grace;
  // The row is written directly because generated quizzes come with questions, and this case needs
  // a quiz that has none.
  db().execute(
      "INSERT INTO quizzes (id, organization_id, lesson_id, title, status, passing_score, created_at, updated_at) "
      "VALUES ('vacio', $1, $2, 'Vacio', 'draft', 70, 1, 1)",
      {church_, lesson});
  // Returns a request to be sent later by `expect_refused`. The body is copied into it, since the
  // parameter does not live that long.
  const auto saving = [&](json::value body) {
    return [&, body] { return as("lucia", "PATCH", "/quizzes/" + quiz_id, body); };
  };
  const json::object& first = questions.at(0).as_object();
  const std::string choice = text(first, "id");
  // The cases below send options and an answer chosen from them, which suits this type of question
  // alone. Another type in first place must stop the test here.
  ASSERT_EQ(first.at("type"), "multiple_choice");
  const auto saving_question = [&](const std::string& id, json::value body) {
    return [&, id, body] { return as("lucia", "PATCH", "/quizzes/" + quiz_id + "/questions/" + id, body); };
  };
  // A body that is valid as it stands. Most cases below change one field of it, so a refusal can
  // be traced to that field, and it is saved successfully further down to prove the rest was
  // right.
  const json::object good_choice{{"question", "¿Qué es la gracia?"},
                                 {"options", json::array{"Un favor inmerecido", "Un salario"}},
                                 {"answer", "Un favor inmerecido"},
                                 {"explanation", ""},
                                 {"points", 3}};
  // Takes the body by value and gives back the changed copy, so `good_choice` is the same for each
  // case.
  auto with = [](json::object body, std::string_view key, json::value value) {
    body[key] = std::move(value);
    return body;
  };
  // The values sit just outside what is allowed: 101 where 100 is the highest, 0 minutes, one
  // option where a choice needs more. The passing score is also tried as a fraction, a text and
  // null, so a number is not read out of another type.
  expect_refused({
      {"publishing without questions",
       [&] {
         return as("lucia", "PATCH", "/quizzes/vacio", json::object{{"status", "published"}});
       },
       409, "No puedes publicar un cuestionario sin preguntas"},
      {"blank title", saving(json::object{{"title", " "}}), 400, "El titulo es requerido"},
      {"passing score 101", saving(json::object{{"passingScore", 101}}), 400,
       "El puntaje minimo para aprobar debe ser un numero entero entre 0 y 100"},
      {"passing score of a fraction", saving(json::object{{"passingScore", 70.5}}), 400, ""},
      {"passing score as text", saving(json::object{{"passingScore", "70"}}), 400, ""},
      {"passing score null", saving(json::object{{"passingScore", nullptr}}), 400, ""},
      {"unknown status", saving(json::object{{"status", "publicado"}}), 400, ""},
      {"time limit 0", saving(json::object{{"timeLimit", 0}}), 400, ""},
      {"unknown quiz",
       [&] {
         return as("lucia", "PATCH", "/quizzes/nada", json::object{{"title", "X"}});
       },
       404, "Cuestionario no encontrado"},
      {"answer not among the options", saving_question(choice, with(good_choice, "answer", "Un regalo")), 400,
       "La respuesta correcta debe ser una de las opciones"},
      {"one option", saving_question(choice, with(good_choice, "options", json::array{"Un favor inmerecido"})), 400,
       ""},
      {"options not a list", saving_question(choice, with(good_choice, "options", "a,b")), 400,
       "Las opciones deben ser una lista de textos"},
      {"no points",
       saving_question(choice,
                       [&] {
                         // The field is removed and not set to null, which `with` cannot do.
                         // Leaving the points out must be refused and not filled in with a
                         // default.
                         auto body = good_choice;
                         body.erase("points");
                         return body;
                       }()),
       400, "Los puntos son requeridos"},
      {"101 points", saving_question(choice, with(good_choice, "points", 101)), 400, ""},
      {"blank question", saving_question(choice, with(good_choice, "question", "  ")), 400,
       "El texto de la pregunta es requerido"},
      {"question of another quiz",
       [&] {
         // Both quizzes and the question exist and the caller may edit them, so 404 here means
         // that the question was looked up within the quiz named in the path.
         const auto other = data(as("lucia", "GET", "/quizzes/" + newer)).at("questions").at(0);
         return as("lucia", "PATCH", "/quizzes/" + quiz_id + "/questions/" + text(other, "id"), good_choice);
       },
       404, "Pregunta no encontrada"},
  });
  // Sent after the refusals, this shows that the same body without a bad field is accepted. It
  // also sets the answer and the 3 points that the attempts below count on.
  const auto question = data(as("lucia", "PATCH", "/quizzes/" + quiz_id + "/questions/" + choice, good_choice));
  EXPECT_TRUE(question.at("explanation").is_null()) << "an emptied explanation is none";
  EXPECT_EQ(question.at("points"), 3);
  for (const auto& entry : questions)
    if (entry.at("type") == "true_false") {
      // The word for yes in the quiz's own language is refused too, since the stored answer has to
      // be one of two fixed words that scoring can compare.
      EXPECT_EQ(as("lucia", "PATCH", "/quizzes/" + quiz_id + "/questions/" + text(entry, "id"),
                   json::object{{"question", "¿Cierto?"}, {"answer", "si"}, {"points", 1}})
                    .error(),
                "La respuesta de verdadero/falso debe ser \"true\" o \"false\"");
    }

  // Results of every attempt; deleting takes questions and attempts along.
  data(as("lucia", "PATCH", "/quizzes/" + quiz_id, json::object{{"timeLimit", nullptr}}));
  // The limit was taken off just before, so this attempt needs no read to open a window. One
  // question is right and the others are left out, which earns its 3 points and stays under the
  // passing score of 80.
  data(as("mateo", "POST", "/quizzes/" + quiz_id + "/attempts",
          json::object{
              {"answers", json::array{json::object{{"questionId", choice}, {"answer", "Un favor inmerecido"}}}}}),
       201);
  // Sent second, so that it must stand first in the results. With no answers it scores 0, which
  // makes the average easy to work out.
  data(as("elena", "POST", "/quizzes/" + quiz_id + "/attempts", json::object{{"answers", json::array{}}}), 201);
  const auto results = data(as("lucia", "GET", "/quizzes/" + quiz_id + "/results"));
  EXPECT_EQ(results.at("quiz").at("title"), "Repaso");
  EXPECT_EQ(results.at("stats").at("totalAttempts"), 2);
  EXPECT_EQ(results.at("stats").at("passedCount"), 0);
  const auto& attempts = results.at("attempts").as_array();
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(attempts[0].at("user").at("firstName"), "Elena") << "newest first";
  EXPECT_EQ(attempts[0].at("percentage"), 0);
  EXPECT_EQ(attempts[1].at("totalScore"), 3);
  // The average may arrive as a whole number or as a fraction, and `to_number` accepts both.
  const double average = results.at("stats").at("averageScore").to_number<double>();
  // One of the two percentages is 0, so the average is half of the other. The margin of 0.051
  // leaves room for an average rounded to one decimal, which can be off by 0.05.
  EXPECT_NEAR(average, (attempts[1].at("percentage").to_number<double>()) / 2, 0.051);

  EXPECT_EQ(as("carlos", "DELETE", "/quizzes/" + quiz_id).status, 204);
  EXPECT_EQ(as("lucia", "GET", "/quizzes/" + quiz_id).status, 404);
  // Questions and attempts are counted in the database, as no call reaches them once their quiz is
  // gone.
  EXPECT_EQ(count("SELECT COUNT(*) FROM quiz_questions WHERE quiz_id = $1", {quiz_id}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM quiz_attempts WHERE quiz_id = $1", {quiz_id}), 0);
}

TEST_P(SeminaryQuizzes, AttemptsAreScoredHere) {
  start();
  // A quiz of known questions: 2 + 1 + 3 points.
  const auto quiz = generated_quiz(seeded_lesson("La fe que salva"));
  const std::string quiz_id = text(quiz, "id");
  // Holds the first question of each type, so that the cases below can name a question by its type
  // and not by a generated id.
  std::map<std::string, std::string> ids;  // by type
  for (const auto& question : quiz.at("questions").as_array())
    if (!ids.contains(text(question, "type"))) ids[text(question, "type")] = text(question, "id");
  // The quiz must have brought all three types. A missing one would leave an empty id behind and
  // send the saves below to a wrong path.
  ASSERT_EQ(ids.size(), 3u);
  const auto save = [&](const std::string& type, json::object body) {
    data(as("lucia", "PATCH", "/quizzes/" + quiz_id + "/questions/" + ids[type], body));
  };
  save("multiple_choice", {{"question", "¿Quién creyó a Dios?"},
                           {"options", json::array{"Abraham", "Faraón"}},
                           {"answer", "Abraham"},
                           {"points", 2}});
  save("true_false", {{"question", "La fe viene por el oír."}, {"answer", "true"}, {"points", 1}});
  // The answer is stored in plain form, "Hebreos", while the cases below write it with other
  // capitals, spaces and an accent.
  save("short_answer", {{"question", "Libro de Hebreos 11:1"}, {"answer", "Hebreos"}, {"points", 3}});
  // Only these three questions.
  for (const auto& question : quiz.at("questions").as_array())
    if (text(question, "id") != ids[text(question, "type")])
      db().execute("DELETE FROM quiz_questions WHERE id = $1", {text(question, "id")});
  // The passing score of 50 is exactly what 3 of 6 points give, which lets one case test the limit
  // itself. Publishing lets the learner answer.
  data(as("lucia", "PATCH", "/quizzes/" + quiz_id, json::object{{"status", "published"}, {"passingScore", 50}}));

  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> answers;  // type, answer
    std::int64_t total;
    std::int64_t percentage;
    bool passed;
  };
  // Short answers ignore case, outer spaces and accents, so "  HEBREOS " and "hebréos" both earn
  // 3. A choice must match exactly: "abraham" earns nothing, leaving 1 of 6 points, and 16.67
  // percent is cut to 16. Half the points, 50 percent, already pass.
  const Case cases[] = {
      {"all right",
       {{"short_answer", "  HEBREOS "}, {"multiple_choice", "Abraham"}, {"true_false", "true"}},
       6,
       100,
       true},
      {"none", {}, 0, 0, false},
      {"half", {{"short_answer", "hebréos"}}, 3, 50, true},
      {"choice in another case", {{"multiple_choice", "abraham"}, {"true_false", "true"}}, 1, 16, false},
  };
  // The same learner answers four times in a row, which works because the quiz has no time limit
  // and so no window that one attempt would use up.
  for (const auto& c : cases) {
    json::array answers;
    for (const auto& [type, answer] : c.answers)
      answers.push_back(json::object{{"questionId", ids[type]}, {"answer", answer}});
    const auto result =
        data(as("mateo", "POST", "/quizzes/" + quiz_id + "/attempts", json::object{{"answers", answers}}), 201);
    // The highest score counts the questions left unanswered too, so it is 6 even when nothing was
    // sent.
    EXPECT_EQ(result.at("maxScore"), 6) << c.name;
    EXPECT_EQ(result.at("totalScore"), c.total) << c.name;
    EXPECT_EQ(result.at("percentage"), c.percentage) << c.name;
    EXPECT_EQ(result.at("passed"), c.passed) << c.name;
    // Must hold before the loop reads the answers by position. They come back in the order they
    // were sent, with spaces and capitals kept, although scoring ignores those in a short answer.
    ASSERT_EQ(result.at("answers").as_array().size(), c.answers.size()) << c.name;
    for (std::size_t i = 0; i < c.answers.size(); ++i)
      EXPECT_EQ(text(result.at("answers").at(i), "answer"), c.answers[i].second) << c.name << ": kept as sent";
  }
  const auto attempt = [&](json::value body) {
    return [&, body] { return as("mateo", "POST", "/quizzes/" + quiz_id + "/attempts", body); };
  };
  // The answer is a JSON value and not a string, so that a case can send something that is not
  // text.
  const auto one = [](const std::string& id, json::value answer) -> json::value {
    return json::object{{"questionId", id}, {"answer", std::move(answer)}};
  };
  // The question sent twice has the right answer first and is refused all the same, so neither is
  // picked. The boolean true is refused where the text "true" scores, and 2001 characters are one
  // over the limit.
  expect_refused({
      {"a question of no quiz", attempt(json::object{{"answers", json::array{one("nada", "x")}}}), 400,
       "Una respuesta nombra una pregunta que no es de este cuestionario"},
      {"a question twice",
       attempt(json::object{{"answers", json::array{one(ids["true_false"], "true"), one(ids["true_false"], "false")}}}),
       400, "Cada pregunta se responde una sola vez"},
      {"no list", attempt(json::object{{"answers", "todas"}}), 400,
       "Las respuestas deben ser una lista de {questionId, answer}"},
      {"no answers at all", attempt(json::object{}), 400, ""},
      {"an answer not text", attempt(json::object{{"answers", json::array{one(ids["true_false"], json::value(true))}}}),
       400, ""},
      {"a huge answer",
       attempt(json::object{{"answers", json::array{one(ids["short_answer"], json::value(std::string(2001, 'a')))}}}),
       400, "Una respuesta no puede superar 2000 caracteres"},
  });
}

// The seeded quiz gives 10 minutes; a submission may come 30 seconds after them.
TEST_P(SeminaryQuizzes, TimedQuizzesTakeAnswersWithinTheirWindow) {
  start();
  const std::string quiz_id = seeded_quiz();
  const std::string submit = "/quizzes/" + quiz_id + "/attempts";
  const json::object empty{{"answers", json::array{}}};
  // For a learner, reading a timed quiz starts the clock. The steps below therefore begin with a
  // read, and an attempt without one is refused.
  const auto read = [&] { data(as("mateo", "GET", "/quizzes/" + quiz_id)); };
  // Moves the start of the quiz's windows into the past, which spares the test the wait. Times are
  // stored in milliseconds: 620 seconds take 620000 off the start.
  const auto age_window = [&](std::int64_t seconds) {
    db().execute("UPDATE quiz_windows SET started_at = started_at - $1 WHERE quiz_id = $2", {seconds * 1000, quiz_id});
  };
  const auto attempts = [&] { return count("SELECT COUNT(*) FROM quiz_attempts WHERE quiz_id = $1", {quiz_id}); };

  read();
  // The attempt uses up the window, so the same submission sent again is refused until the quiz is
  // read once more.
  EXPECT_EQ(as("mateo", "POST", submit, empty).status, 201) << "in time";
  EXPECT_EQ(as("mateo", "POST", submit, empty).error(),
            "Este intento ya fue enviado; abre el cuestionario de nuevo para intentarlo otra vez");

  read();
  // The window closes after 600 + 30 = 630 seconds. An age of 620 is past the quiz's own limit but
  // within the grace, and leaves ten seconds for the request to arrive.
  age_window(10 * 60 + 20);
  EXPECT_EQ(as("mateo", "POST", submit, empty).status, 201) << "within the grace";

  read();
  // At 631 seconds the window is one second past its end. Time spent by the test only adds to
  // that, so the outcome does not depend on speed.
  age_window(10 * 60 + 31);
  const auto before = attempts();
  const auto late = as("mateo", "POST", submit, empty);
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(late.error(), "El tiempo para responder este cuestionario termino");
  // Unlike other refusals, this one writes something: the learner gets 409, and an attempt with no
  // points is stored.
  EXPECT_EQ(attempts(), before + 1) << "recorded as expired";
  // Results come newest first, so the attempt just recorded is at position 0.
  const auto newest = data(as("lucia", "GET", "/quizzes/" + quiz_id + "/results")).at("attempts").at(0);
  EXPECT_EQ(newest.at("status"), "expired");
  EXPECT_EQ(newest.at("totalScore"), 0);
  EXPECT_EQ(newest.at("passed"), false);

  // Opening the quiz again starts a new attempt with the whole time, and the window it leaves
  // open is recorded as an expired attempt with no points: reading again buys no time unseen.
  read();
  // At 660 seconds the window is past its 630, and nothing has been submitted in it. The count is
  // taken before the next read, because that read is what records the attempt.
  age_window(11 * 60);
  const auto before_reload = attempts();
  read();
  EXPECT_EQ(attempts(), before_reload + 1) << "the window left open is an attempt";
  const auto left = data(as("lucia", "GET", "/quizzes/" + quiz_id + "/results")).at("attempts").at(0);
  EXPECT_EQ(left.at("status"), "expired");
  EXPECT_EQ(left.at("totalScore"), 0);
  EXPECT_EQ(left.at("passed"), false);
  EXPECT_EQ(as("mateo", "POST", submit, empty).status, 201) << "after reloading";
  // Authors preview a timed quiz as often as they like.
  const auto before_preview = attempts();
  // Two reads are needed. If an author's read opened a window, the first would leave no trace and
  // the second would record it as an expired attempt.
  for (int i = 0; i < 2; ++i) data(as("lucia", "GET", "/quizzes/" + quiz_id));
  EXPECT_EQ(attempts(), before_preview);

  // Two submissions of one window at once: one attempt.
  read();
  // Counted after the read, so that an attempt recorded by the read itself could not be mistaken
  // for one of the two submissions.
  const auto counted = attempts();
  std::array<int, 2> statuses{};
  std::vector<std::thread> threads;
  // Each thread writes to its own element, so no lock is needed. `i` is copied because the loop
  // goes on changing it, and the rest is shared by reference until the threads are joined.
  for (std::size_t i = 0; i < statuses.size(); ++i)
    threads.emplace_back([&, i] { statuses[i] = as("mateo", "POST", submit, empty).status; });
  for (auto& thread : threads) thread.join();
  // Either thread may win. Sorting puts 201 before 409 whichever it was, and the comparison then
  // demands exactly one of each.
  std::ranges::sort(statuses);
  EXPECT_EQ(statuses, (std::array<int, 2>{201, 409}));
  EXPECT_EQ(attempts(), counted + 1);

  // A quiz deleted while it is being answered.
  read();
  // The window is still open when the quiz goes, so the refusal that follows is about the missing
  // quiz and not about the time.
  ASSERT_EQ(as("ana", "DELETE", "/quizzes/" + quiz_id).status, 204);
  EXPECT_EQ(as("mateo", "POST", submit, empty).error(), "Cuestionario no encontrado");
}

// Runs the tests once for each backend. This matters most for the two submissions at once, since
// the databases handle competing writes in different ways.
INSTANTIATE_TEST_SUITE_P(Backends, SeminaryQuizzes, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
