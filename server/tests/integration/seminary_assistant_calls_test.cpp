// The seminary's assistant over real sockets, on SQLite and PostgreSQL, against the demo data:
// who may make each call, private conversations, the monthly quota, the offline answers and the
// OpenAI-compatible service against a local stand-in. Refused calls leave the data as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fake_api.hpp"
#include "scripture/importer.hpp"
#include "seminary_fixture.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
using testing::HttpResult;
using testing::Rung;
using testing::text;

class SeminaryAssistant : public testing::SeminaryFixture {};

TEST_P(SeminaryAssistant, EveryCallForEveryRole) {
  start();
  const std::string conversations = target("/ai/conversations");
  // The caller's own conversation; the ones refused before the handler try another's.
  const std::string any_conversation = new_conversation("ana");
  const auto own_conversation = [&](std::string rest) {
    return [&, rest](const testing::Attempt& attempt) {
      std::string id = any_conversation;
      if (attempt.allowed)
        id = text(data(demo().call("POST", conversations, ladder()[attempt.rung].token, "{}"), 201), "id");
      return conversations + "/" + id + rest;
    };
  };
  run_authorization_table({
      {"list conversations", "GET", conversations, {}, Rung::viewer, "aiAssistant", 200},
      {"start a conversation", "POST", conversations, json::object{}, Rung::viewer, "aiAssistant", 201},
      {"read a conversation", "GET", own_conversation(""), {}, Rung::viewer, "aiAssistant", 200},
      {"ask", "POST", own_conversation("/messages"), json::object{{"message", "¿Qué es la gracia?"}}, Rung::viewer,
       "aiAssistant", 201},
      {"delete a conversation", "DELETE", own_conversation(""), {}, Rung::viewer, "aiAssistant", 204},
      {"read the usage", "GET", target("/ai/usage"), {}, Rung::viewer, "aiAssistant", 200},
  });

  // The assistant needs its own switch, not the seminary's.
  data(as("ana", "PATCH", "/features", json::object{{"seminary", false}}));
  EXPECT_EQ(as("mateo", "GET", "/ai/usage").status, 200);
}

TEST_P(SeminaryAssistant, ConversationsBelongToTheirUser) {
  start();
  const std::string conversation = new_conversation("mateo");
  const auto created = data(as("mateo", "GET", "/ai/conversations/" + conversation));
  EXPECT_EQ(created.at("title"), "Nueva conversacion");
  EXPECT_TRUE(created.at("messages").as_array().empty());
  const auto sent = data(ask("mateo", conversation, "  ¿Qué es la gracia?  "), 201);
  const auto& messages = sent.at("conversation").at("messages").as_array();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].at("role"), "user");
  EXPECT_EQ(messages[0].at("content"), "¿Qué es la gracia?");
  EXPECT_EQ(messages[1], sent.at("assistantMessage"));
  EXPECT_EQ(sent.at("conversation").at("title"), "¿Qué es la gracia?") << "from the first question";
  data(ask("mateo", conversation, "¿Y la fe?"), 201);
  EXPECT_EQ(data(as("mateo", "GET", "/ai/conversations/" + conversation)).at("title"), "¿Qué es la gracia?");

  const std::string own = new_conversation("elena");
  for (const char* other : {"elena", "ana"}) {
    EXPECT_EQ(as(other, "GET", "/ai/conversations/" + conversation).error(), "Conversacion no encontrada") << other;
    const auto listed_list = data(as(other, "GET", "/ai/conversations"));
    for (const auto& listed : listed_list.as_array()) EXPECT_NE(text(listed, "id"), conversation) << other;
  }
  const std::string draft =
      text(data(as("lucia", "POST", "/courses", json::object{{"title", "Borrador"}, {"slug", "borrador"}}), 201), "id");
  const auto module = text(
      data(as("lucia", "POST", "/courses/" + draft + "/modules", json::object{{"title", "M"}, {"sortOrder", 0}}), 201),
      "id");
  const auto hidden = text(data(as("lucia", "POST", "/courses/" + draft + "/modules/" + module + "/lessons",
                                   json::object{{"title", "Oculta"}, {"type", "text"}}),
                                201),
                           "id");
  expect_refused({
      {"another's conversation, read", [&] { return as("elena", "GET", "/ai/conversations/" + conversation); }, 404,
       "Conversacion no encontrada"},
      {"another's conversation, asked", [&] { return ask("elena", conversation, "Hola"); }, 404,
       "Conversacion no encontrada"},
      {"another's conversation, deleted", [&] { return as("ana", "DELETE", "/ai/conversations/" + conversation); }, 404,
       "Conversacion no encontrada"},
      {"another organization's lesson",
       [&] {
         return as("mateo", "POST", "/ai/conversations",
                   json::object{{"lessonId", seeded_lesson("La oración", seminary_)}});
       },
       404, "Leccion no encontrada"},
      {"a lesson of a draft",
       [&] {
         return as("mateo", "POST", "/ai/conversations", json::object{{"lessonId", hidden}});
       },
       404, "Leccion no encontrada"},
      {"blank question", [&] { return ask("elena", own, " \n "); }, 400, "El mensaje es requerido"},
      {"question past 4000", [&] { return ask("elena", own, std::string(4001, 'a')); }, 400,
       "El mensaje no puede superar 4000 caracteres"},
      {"no question", [&] { return as("elena", "POST", "/ai/conversations/" + own + "/messages", json::object{}); },
       400, "El mensaje es requerido"},
  });
  const auto with_lesson = data(as("lucia", "POST", "/ai/conversations", json::object{{"lessonId", hidden}}), 201);
  EXPECT_EQ(text(with_lesson, "lessonId"), hidden) << "its authors may";

  EXPECT_EQ(as("mateo", "DELETE", "/ai/conversations/" + conversation).status, 204);
  EXPECT_EQ(as("mateo", "GET", "/ai/conversations/" + conversation).status, 404);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages WHERE conversation_id = $1", {conversation}), 0);
}

TEST_P(SeminaryAssistant, TheMonthlyQuotaHoldsUnderParallelQuestions) {
  start({{"ORVANTA_AI_MONTHLY_LIMIT", "3"}});
  EXPECT_EQ(data(as("mateo", "GET", "/ai/usage")), (json::object{{"used", 0}, {"limit", 3}, {"remaining", 3}}));
  std::vector<std::string> conversations;
  for (int i = 0; i < 8; ++i) conversations.push_back(new_conversation("mateo"));
  std::vector<HttpResult> answers(conversations.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < conversations.size(); ++i)
    threads.emplace_back([&, i] { answers[i] = ask("mateo", conversations[i], "¿Qué es la oración?"); });
  for (auto& thread : threads) thread.join();
  int answered = 0;
  for (const auto& answer : answers) {
    if (answer.status == 201) {
      ++answered;
    } else {
      EXPECT_EQ(answer.status, 429) << answer.body;
      EXPECT_EQ(answer.error(), "La organizacion alcanzo su limite mensual de consultas IA");
    }
  }
  EXPECT_EQ(answered, 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages"), 6) << "only answered questions are stored";
  EXPECT_EQ(data(as("elena", "GET", "/ai/usage")), (json::object{{"used", 3}, {"limit", 3}, {"remaining", 0}}));
  const auto quizzes = count("SELECT COUNT(*) FROM quizzes");
  EXPECT_EQ(as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", seeded_lesson("La oración")}}).status,
            429);
  EXPECT_EQ(count("SELECT COUNT(*) FROM quizzes"), quizzes);
  // Another organization counts its own.
  EXPECT_EQ(data(as("ana", "GET", "/ai/usage", std::nullopt, seminary_)).at("used"), 0);
}

// The Reina-Valera 1909 imported from the machine's SWORD module before the server starts.
void import_spanish_bible(db::Database& db) { scripture::import_version(db, "/usr/share/sword", "rv1909"); }

TEST_P(SeminaryAssistant, OfflineAnswersQuoteLessonsAndVersesOrSayTheyFoundNothing) {
  start({}, import_spanish_bible);
  const std::string conversation = new_conversation("mateo");
  const auto grace = answer_to("mateo", conversation, "¿Qué es la gracia según la lección?");
  EXPECT_NE(grace.find("En la lección **¿Qué es la gracia?** (Fundamentos de la fe)"), std::string::npos) << grace;
  EXPECT_NE(grace.find("favor inmerecido"), std::string::npos) << grace;
  EXPECT_NE(grace.find("\nFuentes:\n- Lección «¿Qué es la gracia?» (Fundamentos de la fe)"), std::string::npos)
      << grace;
  EXPECT_NE(grace.find(" (RV1909)\n"), std::string::npos) << "a related verse with its version: " << grace;

  const auto named = answer_to("mateo", conversation, "¿Qué dice Juan 3:16?");
  EXPECT_NE(named.find("**Juan 3:16 (RV1909)**\n«Porque de tal manera amó Dios al mundo"), std::string::npos) << named;
  EXPECT_TRUE(named.ends_with("Fuentes:\n- Juan 3:16 (RV1909)")) << named;

  const auto nothing = answer_to("mateo", conversation, "¿Quién ganó el mundial de fútbol de 1986?");
  EXPECT_TRUE(nothing.starts_with("No encontré información sobre tu pregunta")) << nothing;
  EXPECT_EQ(nothing.find("Fuentes:"), std::string::npos) << nothing;

  // The conversation's lesson comes first.
  const std::string about_faith = new_conversation("mateo", seeded_lesson("La fe que salva"));
  const auto first = answer_to("mateo", about_faith, "¿Qué hace Dios?");
  EXPECT_NE(first.find("En la lección **"), std::string::npos) << first;
  EXPECT_EQ(first.find("En la lección **"), first.find("En la lección **La fe que salva**")) << first;

  // The lesson search follows every lesson save, and only finds what the asker may see.
  const std::string course = seeded_course();
  const auto lesson = seeded_lesson("La oración");
  data(as("lucia", "PATCH", "/courses/" + course + "/lessons/" + lesson,
          json::object{{"title", "La oración"},
                       {"type", "text"},
                       {"sortOrder", 0},
                       {"content", "Orar es hablar con Dios. El peregrino ora al amanecer junto al olivo."}}));
  EXPECT_NE(answer_to("mateo", conversation, "¿Qué hace el peregrino?").find("**La oración**"), std::string::npos);
  const std::string draft =
      text(data(as("lucia", "POST", "/courses", json::object{{"title", "Borrador"}, {"slug", "borrador"}}), 201), "id");
  const auto module = text(
      data(as("lucia", "POST", "/courses/" + draft + "/modules", json::object{{"title", "M"}, {"sortOrder", 0}}), 201),
      "id");
  data(as("lucia", "POST", "/courses/" + draft + "/modules/" + module + "/lessons",
          json::object{{"title", "Piedras"}, {"type", "text"}, {"content", "La esmeralda adorna el pectoral."}}),
       201);
  EXPECT_EQ(answer_to("mateo", conversation, "¿Qué adorna la esmeralda?").find("**Piedras**"), std::string::npos);
  EXPECT_NE(answer_to("lucia", new_conversation("lucia"), "¿Qué adorna la esmeralda?").find("**Piedras**"),
            std::string::npos);
}

// A chat completion answering with this text.
std::string completion(const std::string& content) {
  return json::serialize(json::object{
      {"id", "chatcmpl-1"},
      {"choices", json::array{json::object{{"index", 0},
                                           {"message", json::object{{"role", "assistant"}, {"content", content}}}}}}});
}

TEST_P(SeminaryAssistant, TheOpenAiCompatibleServiceAnswersWhenConfigured) {
  testing::FakeApi service;
  const std::string key = "sk-prueba-clave-secreta-123";
  start({{"ORVANTA_AI_BASE_URL", service.url() + "/v1"},
         {"ORVANTA_AI_API_KEY", key},
         {"ORVANTA_AI_MODEL", "modelo-prueba"},
         {"ORVANTA_AI_TIMEOUT_MS", "1000"}});
  const std::string conversation = new_conversation("mateo");
  service.answer(200, completion("La gracia es un regalo.\n\nFuentes:\n- Lección «¿Qué es la gracia?»"));
  EXPECT_EQ(answer_to("mateo", conversation, "¿Qué es la gracia?"),
            "La gracia es un regalo.\n\nFuentes:\n- Lección «¿Qué es la gracia?»");
  auto sent = service.received();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method_string(), "POST");
  EXPECT_EQ(sent[0].target(), "/v1/chat/completions");
  EXPECT_EQ(sent[0][boost::beast::http::field::authorization], "Bearer " + key);
  auto body = json::parse(sent[0].body());
  EXPECT_EQ(body.at("model"), "modelo-prueba");
  EXPECT_EQ(body.at("max_tokens"), 1024) << "an answer's length is bounded";
  const auto& messages = body.at("messages").as_array();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].at("role"), "system");
  const std::string system = text(messages[0], "content");
  EXPECT_NE(system.find("Responde siempre en español"), std::string::npos) << system;
  EXPECT_NE(system.find("Lección «¿Qué es la gracia?» (Fundamentos de la fe): "), std::string::npos) << system;
  EXPECT_EQ(messages[1], (json::object{{"role", "user"}, {"content", "¿Qué es la gracia?"}}));

  // The conversation goes along with the next question.
  service.answer(200, completion("Por la fe."));
  EXPECT_EQ(answer_to("mateo", conversation, "¿Y cómo se recibe?"), "Por la fe.");
  sent = service.received();
  body = json::parse(sent.back().body());
  ASSERT_EQ(body.at("messages").as_array().size(), 4u);
  EXPECT_EQ(body.at("messages").at(2).at("content"),
            "La gracia es un regalo.\n\nFuentes:\n- Lección «¿Qué es la gracia?»");

  // Quizzes come back as JSON, checked question by question.
  const std::string lesson = seeded_lesson("La fe que salva");
  service.answer(
      200,
      completion(json::serialize(json::object{
          {"questions",
           json::array{json::object{{"type", "multiple_choice"},
                                    {"question", "¿Quién creyó?"},
                                    {"options", json::array{"Abraham", "Lot"}},
                                    {"answer", "Abraham"},
                                    {"points", 2}},
                       json::object{{"type", "true_false"}, {"question", "¿Fe viva?"}, {"answer", "true"}},
                       json::object{{"type", "short_answer"}, {"question", "¿Carta?"}, {"answer", "Santiago"}}}}})));
  const auto quiz = generated_quiz(lesson);
  ASSERT_EQ(quiz.at("questions").as_array().size(), 3u);
  EXPECT_EQ(quiz.at("questions").at(0).at("answer"), "Abraham");
  const auto quiz_request = json::parse(service.received().back().body());
  EXPECT_EQ(quiz_request.at("response_format"), (json::object{{"type", "json_object"}}));
  EXPECT_EQ(quiz_request.at("max_tokens"), 4096);
  EXPECT_NE(text(quiz_request.at("messages").at(1), "content").find("Abraham es el gran ejemplo de fe"),
            std::string::npos);

  // Every failure of the service: 502 and nothing stored; the use counts, since the request
  // reached the service, which may charge for it.
  const std::string failed = "El asistente de IA no esta disponible en este momento, intentalo de nuevo mas tarde";
  const auto fail_with = [&](int status, std::string answer, std::chrono::milliseconds delay) {
    return [&, status, answer, delay] {
      service.answer(status, answer, delay);
      return ask("mateo", conversation, "¿Otra pregunta?");
    };
  };
  const auto failing_quiz = [&](std::string answer) {
    return [&, answer] {
      service.answer(200, completion(answer));
      return as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", lesson}});
    };
  };
  const struct {
    const char* name;
    std::function<HttpResult()> run;
  } failures[] = {
      {"an error status", fail_with(500, R"({"error":{"message":"clave sk-prueba-clave-secreta-123 invalida"}})", {})},
      {"an answer that is no completion", fail_with(200, "<html>no</html>", {})},
      {"an empty completion", fail_with(200, completion("  "), {})},
      {"too slow", fail_with(200, completion("tarde"), std::chrono::milliseconds(2500))},
      {"a quiz that is no JSON", failing_quiz("Aquí tienes el cuestionario: 1) ...")},
      {"a quiz of too few good questions",
       failing_quiz(R"({"questions":[{"type":"true_false","question":"?","answer":"si"}]})")},
  };
  for (const auto& failure : failures) {
    const auto used = data(as("mateo", "GET", "/ai/usage")).at("used").as_int64();
    const auto stored = count("SELECT COUNT(*) FROM ai_messages") + count("SELECT COUNT(*) FROM quizzes");
    const auto answer = failure.run();
    EXPECT_EQ(answer.status, 502) << failure.name << ": " << answer.body;
    EXPECT_EQ(answer.error(), failed) << failure.name;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages") + count("SELECT COUNT(*) FROM quizzes"), stored)
        << failure.name;
    EXPECT_EQ(data(as("mateo", "GET", "/ai/usage")).at("used").as_int64(), used + 1) << failure.name;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));  // the slow answer ends
  EXPECT_EQ(demo().server->output().find(key), std::string::npos) << "the key never reaches the log";
}

// A service that cannot be reached never had the request: the use is given back. Credentials in
// its address stay out of the log.
TEST_P(SeminaryAssistant, AnUnreachableServiceCostsNoUse) {
  start({{"ORVANTA_AI_BASE_URL", "http://usuario:clave-en-la-direccion@127.0.0.1:1/v1"},
         {"ORVANTA_AI_API_KEY", "sk-prueba"},
         {"ORVANTA_AI_MODEL", "modelo-prueba"}});
  const std::string unanswered = new_conversation("mateo");
  const auto refused = ask("mateo", unanswered, "¿Qué es la gracia?");
  EXPECT_EQ(refused.status, 502) << refused.body;
  EXPECT_EQ(refused.error(), "El asistente de IA no esta disponible en este momento, intentalo de nuevo mas tarde");
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages"), 0);
  EXPECT_EQ(data(as("mateo", "GET", "/ai/usage")).at("used"), 0);
  EXPECT_NE(demo().server->output().find("uses http://127.0.0.1:1/v1"), std::string::npos);
  EXPECT_EQ(demo().server->output().find("clave-en-la-direccion"), std::string::npos);
}

// With the service slow to answer, its calls wait off the worker threads: past the caps of calls
// in flight the answer is 429 at once, and every other call is answered meanwhile.
TEST_P(SeminaryAssistant, SlowServiceCallsLeaveTheServerAnswering) {
  testing::FakeApi service;
  start({{"ORVANTA_AI_BASE_URL", service.url() + "/v1"},
         {"ORVANTA_AI_API_KEY", "sk-prueba"},
         {"ORVANTA_AI_MODEL", "modelo-prueba"},
         {"ORVANTA_THREADS", "2"},
         {"ORVANTA_AI_TIMEOUT_MS", "20000"},
         {"ORVANTA_AI_CONCURRENT_CALLS", "4"},
         {"ORVANTA_AI_CONCURRENT_CALLS_PER_USER", "2"}});
  service.answer(200, completion("Por la fe."));
  std::map<std::string, std::vector<std::string>> conversations;
  for (const char* who : {"mateo", "lucia", "carlos"})
    for (int i = 0; i < 3; ++i) conversations[who].push_back(new_conversation(who));

  service.hold();
  std::vector<HttpResult> answers(4);
  std::atomic<int> answered = 0;
  std::vector<std::jthread> waiting;  // joined however the test ends
  const auto ask_in_turn = [&](std::size_t slot, const std::string& who, const std::string& conversation) {
    waiting.emplace_back([&, slot, who, conversation] {
      answers[slot] = ask(who, conversation, "¿Cómo se recibe la gracia?");
      ++answered;
    });
  };
  ask_in_turn(0, "mateo", conversations["mateo"][0]);
  ask_in_turn(1, "mateo", conversations["mateo"][1]);
  ask_in_turn(2, "lucia", conversations["lucia"][0]);
  ASSERT_TRUE(service.wait_for_requests(3));
  const auto third = ask("mateo", conversations["mateo"][2], "¿Y la fe?");
  EXPECT_EQ(third.status, 429) << third.body;
  EXPECT_EQ(third.error(), "Ya tienes consultas en curso con el asistente de IA; espera a que terminen");
  ask_in_turn(3, "lucia", conversations["lucia"][1]);
  ASSERT_TRUE(service.wait_for_requests(4));
  const auto fifth = ask("carlos", conversations["carlos"][0], "¿Y la fe?");
  EXPECT_EQ(fifth.status, 429) << fifth.body;
  EXPECT_EQ(fifth.error(),
            "El asistente de IA esta atendiendo demasiadas consultas; intentalo de nuevo en unos segundos");

  // Twice as many calls wait on the service as there are workers, and ordinary calls answer.
  EXPECT_EQ(as("elena", "GET", "/ai/conversations").status, 200);
  EXPECT_EQ(as("elena", "GET", "/courses").status, 200);
  EXPECT_EQ(data(as("elena", "GET", "/ai/usage")).at("used"), 4) << "counted as they went out";
  // A conversation deleted while its question waits: nothing stored, but the service was paid.
  EXPECT_EQ(as("lucia", "DELETE", "/ai/conversations/" + conversations["lucia"][1]).status, 204);
  EXPECT_EQ(answered, 0) << "the service has answered none of them yet";
  EXPECT_EQ(service.received().size(), 4u) << "the refused ones never went out";

  service.release();
  waiting.clear();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(answers[i].status, 201) << answers[i].body;
  EXPECT_EQ(answers[3].status, 404) << answers[3].body;
  EXPECT_EQ(answers[3].error(), "Conversacion no encontrada");
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages"), 6);
  EXPECT_EQ(data(as("elena", "GET", "/ai/usage")).at("used"), 4);
  // The places are free again.
  EXPECT_EQ(ask("carlos", conversations["carlos"][1], "¿Y la fe?").status, 201);
}

// The server's own monthly limit holds whatever the organization: every organization's
// questions count towards it, and past it both organizations are refused.
TEST_P(SeminaryAssistant, TheServerWideMonthlyLimitBoundsEveryOrganization) {
  start({{"ORVANTA_AI_MONTHLY_LIMIT", "3"}, {"ORVANTA_AI_SERVER_MONTHLY_LIMIT", "4"}});
  const std::string quota = "La organizacion alcanzo su limite mensual de consultas IA";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ask("mateo", new_conversation("mateo"), "¿Qué es la fe?").status, 201);
  const auto other = as("ana", "POST", "/ai/conversations", json::object{}, seminary_);
  const std::string elsewhere = text(data(other, 201), "id");
  const auto ask_elsewhere = [&] {
    return as("ana", "POST", "/ai/conversations/" + elsewhere + "/messages",
              json::object{{"message", "¿Qué es la fe?"}}, seminary_);
  };
  EXPECT_EQ(ask_elsewhere().status, 201);
  const std::string fourth = new_conversation("mateo");
  expect_refused({{"the other organization past the server's limit", ask_elsewhere, 429, quota},
                  {"the first one at its own limit", [&] { return ask("mateo", fourth, "¿Y?"); }, 429, quota}});
  EXPECT_EQ(data(as("ana", "GET", "/ai/usage", std::nullopt, seminary_)).at("used"), 1)
      << "a refusal by the server's limit leaves the organization's count as it was";
}

INSTANTIATE_TEST_SUITE_P(Backends, SeminaryAssistant, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
