// The assistant's pure parts: lesson text in passages, the words of a question, the offline
// answers and quizzes, and what the OpenAI-compatible service is sent and must answer. Markup to
// plain text is core_markup_text_test's; keywords in general are search_keywords_test's.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "seminary/assistant/keywords.hpp"
#include "seminary/assistant/offline_assistant.hpp"
#include "seminary/assistant/openai_assistant.hpp"
#include "seminary/courses/lesson_text.hpp"

namespace orvanta::seminary {
namespace {

namespace json = boost::json;

TEST(LessonText, SentencesAndPassages) {
  // A closing quotation mark stays with the sentence it ends, and text without a final stop still
  // counts as a sentence.
  EXPECT_EQ(sentences("Dios es amor. ¿Lo crees? ¡Si! «Bástate mi gracia.» Fin"),
            (std::vector<std::string>{"Dios es amor.", "¿Lo crees?", "¡Si!", "«Bástate mi gracia.»", "Fin"}));
  EXPECT_EQ(sentences("Juan 3:16 dice algo.\n\nOtro parrafo"),
            (std::vector<std::string>{"Juan 3:16 dice algo.", "Otro parrafo"}));

  // Paragraphs become passages; short ones are joined, long ones cut at sentence ends.
  const std::string sentence = "Esta es una oracion de prueba con varias palabras para llenar el texto. ";
  std::string long_paragraph;
  // The sentence has 72 characters with its space, so 30 copies make a paragraph of 2160 that has
  // to be cut.
  for (int i = 0; i < 30; ++i) long_paragraph += sentence;
  const auto cut = passages("Corto.\n\nOtro corto.\n\n" + long_paragraph);
  ASSERT_GE(cut.size(), 3u);
  // The two short paragraphs share the first passage, joined by a space in place of the blank
  // line.
  EXPECT_TRUE(cut.front().starts_with("Corto. Otro corto.")) << cut.front();
  for (const auto& passage : cut) {
    // size() counts bytes, which equals characters here because the sample text has no accented
    // letters.
    EXPECT_LE(passage.size(), kMaxPassageCharacters) << passage;
    // A full stop at the end shows that the cut fell between sentences and not inside one.
    EXPECT_TRUE(passage.ends_with(".")) << passage;
  }
  EXPECT_TRUE(passages("").empty());
}

TEST(QuestionKeywords, LeaveTheWordsOfEveryQuestionHereOut) {
  // On top of the general common words, words such as "lección", "curso" and "Biblia" are left
  // out, as they say nothing about the subject of a question asked here. Plain keywords() keeps
  // "biblia".
  EXPECT_EQ(question_keywords("¿Qué dice la lección sobre los pecados y la GRACIA de Dios?"),
            (std::vector<std::string>{"pecado", "gracia", "dios"}));
  EXPECT_EQ(question_keywords("Lecciones del curso sobre la Biblia"), std::vector<std::string>{});
  EXPECT_TRUE(is_common_seminary_word("leccion"));
  EXPECT_TRUE(is_common_seminary_word("explicame"));
  EXPECT_FALSE(is_common_seminary_word("gracia"));
}

// One lesson and one verse shared by the offline and the OpenAI tests. Both look for these titles
// and sentences literally, so a change of wording here has to be made in their expectations too.
FoundPassages grace_passages() {
  FoundPassages found;
  found.lessons.push_back(
      {"¿Qué es la gracia?", "Fundamentos de la fe", "La gracia es el favor inmerecido de Dios hacia el ser humano."});
  found.verses.push_back({"Efesios 2:8", "RV1909", "Porque por gracia sois salvos por la fe."});
  found.keywords = {"gracia"};
  return found;
}

TEST(OfflineAnswers, QuoteTheLessonAndVersesAndEndWithTheirSources) {
  const auto answer = compose_answer({"¿Qué es la gracia?", {}, grace_passages()});
  EXPECT_NE(answer.find("**¿Qué es la gracia?**"), std::string::npos) << answer;
  EXPECT_NE(answer.find("«La gracia es el favor inmerecido de Dios hacia el ser humano.»"), std::string::npos);
  EXPECT_NE(answer.find("**Efesios 2:8 (RV1909)**"), std::string::npos) << answer;
  const auto sources = answer.find("\nFuentes:\n");
  ASSERT_NE(sources, std::string::npos) << answer;
  // Comparing everything from the heading to the end shows that the sources close the answer,
  // lessons before verses, with nothing after them.
  EXPECT_EQ(answer.substr(sources),
            "\nFuentes:\n- Lección «¿Qué es la gracia?» (Fundamentos de la fe)\n- Efesios 2:8 (RV1909)");
}

TEST(OfflineAnswers, SayPlainlyWhenNothingWasFound) {
  // A reference that does not exist is reported separately from the lack of passages, so the
  // answer holds both sentences. With nothing quoted, the list of sources is left out altogether.
  FoundPassages nothing;
  nothing.missing = {"Juan 99:1"};
  const auto answer = compose_answer({"¿Qué dice Juan 99:1?", {}, nothing});
  EXPECT_NE(answer.find("No encontré Juan 99:1 en la Biblia"), std::string::npos) << answer;
  EXPECT_NE(answer.find("No encontré información sobre tu pregunta"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("Fuentes:"), std::string::npos) << answer;
}

TEST(OfflineAnswers, ExcerptsHoldTheSentencesWithTheKeywords) {
  // The filler of 300 letters makes the passage far longer than the limit of 120, and the wanted
  // sentence comes after it, so taking the beginning of the passage would miss it.
  const std::string passage =
      "La oracion es conversar con Dios. " + std::string(300, 'x') + ". La gracia es un regalo inmerecido. Amen.";
  const auto part = excerpt(passage, {"gracia", "regalo"}, 120);
  EXPECT_NE(part.find("La gracia es un regalo inmerecido."), std::string::npos) << part;
  // A passage that fits the limit comes back whole, even when no keyword occurs in it.
  EXPECT_EQ(excerpt("Corto.", {"nada"}, 120), "Corto.");
}

// Six full sentences, enough material for a quiz with all three question types; shortening the
// text can make the quiz tests fail.
const char* const kCourseText =
    "La fe es la confianza personal en Dios y en sus promesas del pacto. Abraham creyó a Dios y le fue contado "
    "por justicia delante del Señor. La oración es la conversación del creyente con Dios en todo momento. El "
    "Espíritu produce amor, gozo, paz y paciencia en la vida del creyente. La gracia es el favor inmerecido de "
    "Dios hacia todo ser humano. Pablo escribió a los efesios sobre la salvación por medio de la fe.";

TEST(OfflineQuizzes, QuestionsOfTheThreeTypesThatPassTheRules) {
  const QuizSource source{"La fe", "Fundamentos", {kCourseText}};
  ASSERT_GE(quiz_sentence_count(source), 3u);
  const auto questions = questions_from_text(source);
  ASSERT_GE(questions.size(), kMinQuizQuestions);
  ASSERT_LE(questions.size(), kMaxQuizQuestions);
  std::set<std::string> types;
  for (const auto& question : questions) {
    types.insert(question.type);
    // check_question gives nullopt for a question that passes, so a question made offline has to
    // meet the same rules a reader of quizzes can rely on.
    EXPECT_EQ(check_question(question), std::nullopt) << question.question;
    // Multiple choice and short answer questions are sentences with a word blanked out, while a
    // true or false question states a full sentence.
    if (question.type != "true_false") {
      EXPECT_NE(question.question.find("_____"), std::string::npos) << question.question;
    }
  }
  EXPECT_EQ(types, (std::set<std::string>{"multiple_choice", "true_false", "short_answer"}));
  // A second run on the same source must start with the same question, so the choice of sentences
  // cannot depend on chance.
  EXPECT_EQ(questions_from_text(source).front().question, questions.front().question) << "the same every time";
}

TEST(OfflineQuizzes, TooLittleTextMakesNoQuiz) {
  // Callers can compare this count with kMinQuizQuestions before asking for a quiz. Empty text and
  // two very short sentences both stay below it.
  EXPECT_LT(quiz_sentence_count({"Vacia", "Curso", {""}}), kMinQuizQuestions);
  EXPECT_LT(quiz_sentence_count({"Corta", "Curso", {"Dios es amor. Oren siempre."}}), kMinQuizQuestions);
}

TEST(OpenAiService, TheAnswerRequestCarriesThePassagesAndTheConversation) {
  AnswerRequest request{"¿Y la fe?", {{"user", "¿Qué es la gracia?"}, {"assistant", "Un regalo."}}, grace_passages()};
  const auto body = answer_request_body("modelo-1", request);
  EXPECT_EQ(body.at("model"), "modelo-1");
  const auto& messages = body.at("messages").as_array();
  // One system message, the two earlier turns in their order, and the new question last. The
  // passages travel inside the system message and add no message of their own.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].at("role"), "system");
  // Copied into a std::string so that it can be searched with find and printed on failure.
  const std::string system(messages[0].at("content").as_string());
  EXPECT_NE(system.find("Responde siempre en español"), std::string::npos);
  EXPECT_NE(system.find("Fuentes:"), std::string::npos);
  EXPECT_NE(system.find("Lección «¿Qué es la gracia?» (Fundamentos de la fe): La gracia es el favor"),
            std::string::npos)
      << system;
  EXPECT_NE(system.find("Efesios 2:8 (RV1909): Porque por gracia"), std::string::npos) << system;
  EXPECT_EQ(messages[1].at("role"), "user");
  EXPECT_EQ(messages[2].at("role"), "assistant");
  // The whole object is compared, so an extra field in the message would fail as well.
  EXPECT_EQ(messages[3], (json::object{{"role", "user"}, {"content", "¿Y la fe?"}}));
}

TEST(OpenAiService, ReadsTheCompletionOrFails) {
  EXPECT_EQ(completion_text(R"({"choices":[{"message":{"role":"assistant","content":"  Hola  "}}]})"), "Hola");
  // Text that is not JSON, a missing or empty list, content that is not a string and content that
  // is blank all end in the same AssistantFailure, so a caller has one exception to handle.
  for (const char* bad : {"", "no json", "{}", R"({"choices":[]})", R"({"choices":[{"message":{"content":7}}]})",
                          R"({"choices":[{"message":{"content":"   "}}]})"})
    EXPECT_THROW(completion_text(bad), AssistantFailure) << bad;
}

TEST(OpenAiService, QuizzesAreCheckedQuestionByQuestion) {
  // Six entries, of which three are dropped without failing the rest: an answer that is not among
  // its options, an unknown type, and an entry that is not an object.
  const std::string good = R"({"questions":[
    {"type":"multiple_choice","question":"¿Quien?","options":["Pablo","Pedro"],"answer":"Pablo","points":2},
    {"type":"true_false","question":"¿Cierto?","answer":true},
    {"type":"short_answer","question":"¿Nombre?","answer":"Abraham","explanation":"Genesis 15:6"},
    {"type":"multiple_choice","question":"Mala","options":["a","b"],"answer":"c"},
    {"type":"essay","question":"Escribe","answer":"x"},
    "no es una pregunta"
  ]})";
  // The JSON arrives wrapped in a Markdown code fence, which has to be removed before parsing.
  const auto questions = quiz_from_text("```json\n" + good + "\n```");
  ASSERT_EQ(questions.size(), 3u) << "the three valid ones";
  EXPECT_EQ(questions[0].points, 2);
  // The boolean true in the JSON is stored as the text "true", since answers of all types share
  // one string field.
  EXPECT_EQ(questions[1].answer, "true");
  EXPECT_EQ(questions[2].explanation, "Genesis 15:6");
  // When no valid question remains the whole quiz fails, as in the last case, where "si" is not
  // accepted as a true or false answer.
  for (const char* bad : {"no json", R"({"preguntas":[]})", R"({"questions":"x"})",
                          R"({"questions":[{"type":"true_false","question":"?","answer":"si"}]})"})
    EXPECT_THROW(quiz_from_text(bad), AssistantFailure) << bad;
}

}  // namespace
}  // namespace orvanta::seminary
