// The seminary's pure rules: what courses, lessons and questions accept, and how attempts score.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "seminary/assistant/rules.hpp"
#include "seminary/courses/rules.hpp"
#include "seminary/quizzes/rules.hpp"
#include "seminary/quizzes/scoring.hpp"

namespace orvanta::seminary {
namespace {

TEST(SeminaryRules, Slugs) {
  struct Case {
    std::string slug;
    bool accepted;
  };
  // The length is tested on both sides of its limit, 100 and 101. Hyphens may only stand singly
  // between other characters. Reserved words are compared whole, which is why "news" passes
  // although it begins with "new".
  const Case cases[] = {
      {"fe-y-obras-2", true},
      {"a", true},
      {std::string(100, 'a'), true},
      {std::string(101, 'a'), false},
      {"", false},
      {"Fe", false},
      {"teología", false},
      {"fe--obras", false},
      {"-fe", false},
      {"fe-", false},
      {"fe obras", false},
      {"fe_obras", false},
      {"new", false},  // fixed segments of the seminary's addresses
      {"ai", false},
      {"news", true},
  };
  // check_slug returns a sentence when it refuses and nothing when it accepts, hence the negation.
  for (const auto& c : cases) EXPECT_EQ(!check_slug(c.slug).has_value(), c.accepted) << c.slug;
  EXPECT_EQ(check_slug("new"), "Ese slug esta reservado, elige otro");
}

TEST(SeminaryRules, Lessons) {
  // A lesson that passes each rule. The rows below change one field of it, so the sentence that
  // comes back can be traced to that change.
  const LessonFields good{
      "Leccion 1", std::nullopt, "video", std::nullopt, "youtube", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", 0};
  EXPECT_EQ(check_lesson(good), std::nullopt);
  struct Case {
    const char* name;
    LessonFields lesson;
    std::string sentence;
  };
  // Works on a copy, so one row's change cannot leak into the next.
  auto with = [&](auto change) {
    LessonFields lesson = good;
    change(lesson);
    return lesson;
  };
  const std::vector<Case> cases{
      {"no title", with([](auto& l) { l.title = ""; }), "El titulo de la leccion es requerido"},
      {"title of 201", with([](auto& l) { l.title = std::string(201, 'a'); }),
       "El titulo no puede superar 200 caracteres"},
      {"unknown type", with([](auto& l) { l.type = "audio"; }), "El tipo de leccion debe ser video, text o quiz"},
      {"unknown provider", with([](auto& l) { l.video_provider = "vimeo"; }),
       "El proveedor de video debe ser youtube, spaces o bunny"},
      {"address of an upload", with([](auto& l) { l.video_provider = "spaces"; }),
       "La URL del video solo se indica con el proveedor youtube"},
      {"address without a provider", with([](auto& l) { l.video_provider.reset(); }),
       "La URL del video solo se indica con el proveedor youtube"},
      {"not http", with([](auto& l) { l.video_url = "javascript:alert(1)"; }),
       "La URL de YouTube debe empezar con http:// o https://"},
      {"no host", with([](auto& l) { l.video_url = "https:///watch"; }),
       "La URL de YouTube debe empezar con http:// o https://"},
      {"content past 200 KB", with([](auto& l) { l.content = std::string(200 * 1024 + 1, 'a'); }),
       "El contenido de la leccion no puede superar 200 KB"},
      {"negative order", with([](auto& l) { l.sort_order = -1; }),
       "El orden debe ser un numero entero mayor o igual a 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_lesson(c.lesson), c.sentence) << c.name;
  // Exactly 200 * 1024 = 204800 bytes is still accepted; the row above refuses 204801.
  EXPECT_EQ(check_lesson(with([](auto& l) { l.content = std::string(200 * 1024, 'a'); })), std::nullopt);
}

TEST(SeminaryRules, Questions) {
  const QuestionFields choice{"multiple_choice", "¿Quien escribio Romanos?", {"Pablo", "Pedro"}, "Pablo", {}, 5};
  EXPECT_EQ(check_question(choice), std::nullopt);
  // Takes the base question by value, so `choice` stays valid for the following rows.
  auto with = [](QuestionFields q, auto change) {
    change(q);
    return q;
  };
  struct Case {
    const char* name;
    QuestionFields question;
    // Unlike the lesson table, this one also holds accepted questions; nullopt marks them.
    std::optional<std::string> sentence;
  };
  const std::vector<Case> cases{
      {"no text", with(choice, [](auto& q) { q.question = ""; }), "El texto de la pregunta es requerido"},
      {"one option", with(choice, [](auto& q) { q.options = {"Pablo"}; }),
       "Una pregunta de opcion multiple necesita al menos dos opciones"},
      {"blank option",
       with(choice,
            [](auto& q) {
              // The answer is still an option and there are still two options, so the blank one is
              // what gets refused.
              q.options = {"Pablo", ""};
            }),
       "Las opciones no pueden estar vacias"},
      {"repeated option",
       with(choice,
            [](auto& q) {
              // The answer matches and the count is met, so the refusal comes from the repetition.
              q.options = {"Pablo", "Pablo"};
            }),
       "Las opciones no pueden repetirse"},
      // Otherwise no answer could ever be right.
      {"answer not an option", with(choice, [](auto& q) { q.answer = "Juan"; }),
       "La respuesta correcta debe ser una de las opciones"},
      {"answer differing in case", with(choice, [](auto& q) { q.answer = "pablo"; }),
       "La respuesta correcta debe ser una de las opciones"},
      {"no points", with(choice, [](auto& q) { q.points = 0; }), "Los puntos deben ser un numero entero entre 1 y 100"},
      {"101 points", with(choice, [](auto& q) { q.points = 101; }),
       "Los puntos deben ser un numero entero entre 1 y 100"},
      {"100 points", with(choice, [](auto& q) { q.points = 100; }), std::nullopt},
      {"true or false", {"true_false", "¿Es cierto?", {}, "false", {}, 1}, std::nullopt},
      {"true or false answered yes",
       {"true_false", "¿Es cierto?", {}, "si", {}, 1},
       "La respuesta de verdadero/falso debe ser \"true\" o \"false\""},
      {"short answer", {"short_answer", "¿Quien?", {}, "Abraham", {}, 1}, std::nullopt},
      {"short answer without answer", {"short_answer", "¿Quien?", {}, "", {}, 1}, "La respuesta correcta es requerida"},
      {"long explanation", with(choice, [](auto& q) { q.explanation = std::string(2001, 'x'); }),
       "La explicacion no puede superar 2000 caracteres"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_question(c.question), c.sentence) << c.name;
}

TEST(SeminaryRules, QuizFieldsAndMessages) {
  // A true result here means refused, as these checks return something only when they object.
  // Scores run from 0 to 100 with both ends accepted.
  EXPECT_TRUE(check_passing_score(-1));
  EXPECT_FALSE(check_passing_score(0));
  EXPECT_FALSE(check_passing_score(100));
  EXPECT_TRUE(check_passing_score(101));
  // Zero is refused, not read as "no limit"; 1 is accepted and 601 is too many.
  EXPECT_TRUE(check_time_limit(0));
  EXPECT_FALSE(check_time_limit(1));
  EXPECT_TRUE(check_time_limit(601));
  EXPECT_EQ(check_message(""), "El mensaje es requerido");
  EXPECT_EQ(check_message(std::string(4000, 'a')), std::nullopt);
  // In UTF-8 the final letter takes two bytes, so this message is 4001 bytes long but 4000
  // characters, and a byte count would refuse it wrongly.
  EXPECT_EQ(check_message(std::string(3999, 'a') + "ñ"), std::nullopt) << "counted in characters";
  EXPECT_EQ(check_message(std::string(4001, 'a')), "El mensaje no puede superar 4000 caracteres");
}

TEST(SeminaryRules, ConversationTitlesComeFromTheFirstQuestion) {
  // Outer spaces go, and the run of line breaks and space in the middle becomes one space.
  EXPECT_EQ(conversation_title("  ¿Que es la gracia?\n\n Explicalo  "), "¿Que es la gracia? Explicalo");
  const std::string long_question =
      "¿Como " + std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(30, 'c') + "?";
  const auto title = conversation_title(long_question);
  // The question has 99 characters. A cut at 77 would fall inside the third long word, so the
  // title steps back to the space before it: 67 characters plus the three dots.
  EXPECT_EQ(title, "¿Como " + std::string(30, 'a') + " " + std::string(30, 'b') + "...");
  // With no space to step back to, the word itself is cut: 77 characters and three dots make the
  // limit of 80.
  EXPECT_EQ(conversation_title(std::string(100, 'x')), std::string(77, 'x') + "...");
  EXPECT_EQ(conversation_title(std::string(100, 'x')).size(), 80u);
}

// Points 1 + 2 + 3 + 4 = 10.
const std::vector<KeyedQuestion> kQuiz{
    {"q1", "multiple_choice", "El favor inmerecido de Dios", 1},
    {"q2", "true_false", "true", 2},
    {"q3", "short_answer", "Espíritu Santo", 3},
    {"q4", "short_answer", "Abraham", 4},
};

TEST(SeminaryScoring, ScoresEveryAnswer) {
  struct Case {
    const char* name;
    std::vector<GivenAnswer> given;
    std::int64_t passing;
    std::int64_t total;
    std::int64_t percentage;
    bool passed;
    // One entry for each answer sent, in the order sent. Questions left unanswered lower the
    // percentage but have no entry.
    std::vector<bool> correct;
  };
  // Abraham (4) and Espíritu Santo (3) earn 7 of 10, exactly the 70 needed; Abraham and the
  // true/false question earn 6, so 60 fails. Short answers ignore case, accents and extra spaces,
  // whereas choices and true/false must match to the letter. With a passing score of 0 even an
  // attempt with no points passes, since this quiz has points to earn.
  const std::vector<Case> cases{
      {"all right",
       {{"q1", "El favor inmerecido de Dios"}, {"q2", "true"}, {"q3", "Espíritu Santo"}, {"q4", "Abraham"}},
       70,
       10,
       100,
       true,
       {true, true, true, true}},
      {"no answer at all", {}, 70, 0, 0, false, {}},
      {"unanswered count as wrong", {{"q4", "Abraham"}, {"q3", "espiritu santo"}}, 70, 7, 70, true, {true, true}},
      {"at the passing score", {{"q4", "abraham"}, {"q3", "  ESPIRITU   santo "}}, 70, 7, 70, true, {true, true}},
      {"just below it", {{"q4", "Abraham"}, {"q2", "true"}}, 70, 6, 60, false, {true, true}},
      {"choices compare exactly",
       {{"q1", "el favor inmerecido de dios"}, {"q2", "True"}},
       0,
       0,
       0,
       true,
       {false, false}},
      {"a wrong short answer", {{"q4", "Abrahan"}}, 70, 0, 0, false, {false}},
      {"empty short answer", {{"q3", ""}}, 70, 0, 0, false, {false}},
      {"passing score 0", {{"q1", "El favor inmerecido de Dios"}, {"q2", "false"}}, 0, 1, 10, true, {true, false}},
  };
  for (const auto& c : cases) {
    const auto result = score_attempt(kQuiz, c.given, c.passing);
    // Without this stop, std::get would throw on a refusal and the row's name would be lost.
    ASSERT_TRUE(std::holds_alternative<Score>(result)) << c.name;
    const auto& score = std::get<Score>(result);
    // The maximum comes from the whole quiz, not from the questions answered, so skipping a
    // question cannot raise the percentage.
    EXPECT_EQ(score.max, 10) << c.name;
    EXPECT_EQ(score.total, c.total) << c.name;
    EXPECT_EQ(score.percentage, c.percentage) << c.name;
    EXPECT_EQ(score.passed, c.passed) << c.name;
    std::vector<bool> correct;
    // Answers are matched to what was sent by position. If scoring dropped one, the loop would end
    // early and the comparison of `correct` after it would fail on the length.
    for (std::size_t i = 0; i < score.answers.size(); ++i) {
      correct.push_back(score.answers[i].correct);
      EXPECT_EQ(score.answers[i].question_id, c.given[i].question_id) << c.name << ": answers keep their order";
      // Normalising is for the comparison; the learner's own spelling and spacing are what the
      // score carries.
      EXPECT_EQ(score.answers[i].answer, c.given[i].answer) << c.name << ": stored as sent";
    }
    EXPECT_EQ(correct, c.correct) << c.name;
  }
}

TEST(SeminaryScoring, RefusesAnswersToOtherOrRepeatedQuestions) {
  // One bad answer refuses the attempt as a whole: the result holds a sentence in place of a
  // score. If a score came back, std::get would throw and fail the test.
  EXPECT_EQ(std::get<std::string>(score_attempt(kQuiz, {{"q9", "x"}}, 70)),
            "Una respuesta nombra una pregunta que no es de este cuestionario");
  // The two answers to q1 are not adjacent and differ, so looking at neighbours or at identical
  // pairs would miss the repetition.
  EXPECT_EQ(std::get<std::string>(score_attempt(kQuiz, {{"q1", "a"}, {"q2", "true"}, {"q1", "b"}}, 70)),
            "Cada pregunta se responde una sola vez");
}

TEST(SeminaryScoring, PercentagesRoundDown) {
  // The quiz is worth 3 points. One point is 33.3 percent, which becomes 33 and misses 34. Two
  // points are 66.7 percent, which becomes 66, where rounding to the nearest would give 67.
  const std::vector<KeyedQuestion> quiz{{"a", "true_false", "true", 1}, {"b", "true_false", "true", 2}};
  const auto third = std::get<Score>(score_attempt(quiz, {{"a", "true"}}, 34));
  EXPECT_EQ(third.percentage, 33);
  EXPECT_FALSE(third.passed);
  const auto two_thirds = std::get<Score>(score_attempt(quiz, {{"b", "true"}}, 66));
  EXPECT_EQ(two_thirds.percentage, 66);
  EXPECT_TRUE(two_thirds.passed);
}

TEST(SeminaryScoring, NothingToEarnIsNeverPassed) {
  // A quiz without questions has a maximum of 0, so the percentage must be set without dividing.
  // Comparing 0 with a passing score of 0 would pass the attempt; having nothing to earn overrides
  // that.
  const auto score = std::get<Score>(score_attempt({}, {}, 0));
  EXPECT_EQ(score.max, 0);
  EXPECT_EQ(score.percentage, 0);
  EXPECT_FALSE(score.passed);
}

TEST(SeminaryScoring, ShortAnswersCompareTrimmedFoldedAndWithSingleSpaces) {
  // Tabs and line breaks count as spaces, and a run of them shrinks to one.
  EXPECT_EQ(comparable_short_answer("  Espíritu \t\n SANTO "), "espiritu santo");
  // Folding also turns ñ into n, so a learner without that key is not marked wrong.
  EXPECT_EQ(comparable_short_answer("Señor"), comparable_short_answer("SENOR"));
  // Punctuation is kept, so a final period makes a different answer.
  EXPECT_NE(comparable_short_answer("Abraham."), comparable_short_answer("Abraham"));
}

}  // namespace
}  // namespace orvanta::seminary
