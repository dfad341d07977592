#include "seminary_fixture.hpp"

#include <stdexcept>

namespace orvanta::testing {

namespace json = boost::json;

void SeminaryFixture::start(const std::map<std::string, std::string>& env,
                            const std::function<void(db::Database&)>& prepare) {
  demo_ = std::make_unique<DemoServer>(GetParam(), env, prepare);
  church_ = organization_id("comunidad-de-gracia");
  seminary_ = organization_id("seminario-del-norte");
}

const std::string& SeminaryFixture::token(const std::string& name) {
  auto& token = tokens_[name];
  if (token.empty()) token = demo_->login(demo_email(name.c_str()));
  return token;
}

std::string SeminaryFixture::organization_id(const std::string& slug) {
  const auto organization_list = demo_->call("GET", "/api/organizations", token("ana")).json().at("data");
  for (const auto& organization : organization_list.as_array())
    if (text(organization, "slug") == slug) return text(organization, "id");
  throw std::runtime_error("no demo organization " + slug);
}

std::string SeminaryFixture::target(const std::string& path, const std::string& organization) const {
  return "/api/organizations/" + (organization.empty() ? church_ : organization) + path;
}

HttpResult SeminaryFixture::as(const std::string& who, const std::string& method, const std::string& path,
                               const std::optional<json::value>& body, const std::string& organization) {
  return demo_->call(method, target(path, organization), who.empty() ? "" : token(who),
                     body ? std::optional<std::string>(json::serialize(*body)) : std::nullopt);
}

json::value SeminaryFixture::data(const HttpResult& answer, int status) {
  EXPECT_EQ(answer.status, status) << answer.body;
  if (answer.status != status) return nullptr;
  return answer.json().at("data");
}

std::string SeminaryFixture::seeded_course(const std::string& organization) {
  const auto course_list = data(as("ana", "GET", "/courses", std::nullopt, organization));
  for (const auto& course : course_list.as_array())
    if (course.at("slug") == "fundamentos-de-la-fe") return text(course, "id");
  throw std::runtime_error("the demo course is missing");
}

std::string SeminaryFixture::seeded_lesson(const std::string& title, const std::string& organization) {
  const auto course = data(as("ana", "GET", "/courses/" + seeded_course(organization), std::nullopt, organization));
  for (const auto& module : course.at("modules").as_array())
    for (const auto& lesson : module.at("lessons").as_array())
      if (text(lesson, "title") == title) return text(lesson, "id");
  throw std::runtime_error("no demo lesson " + title);
}

std::string SeminaryFixture::seeded_quiz() {
  const auto list = data(as("ana", "GET", "/quizzes?lessonId=" + seeded_lesson("Evaluación del curso")));
  return text(list.at(0), "id");
}

json::value SeminaryFixture::generated_quiz(const std::string& lesson_id) {
  return data(as("lucia", "POST", "/quizzes/generate", json::object{{"lessonId", lesson_id}}), 201);
}

std::string SeminaryFixture::new_conversation(const std::string& who, const std::optional<std::string>& lesson) {
  json::object body;
  if (lesson) body["lessonId"] = *lesson;
  return text(data(as(who, "POST", "/ai/conversations", body), 201), "id");
}

HttpResult SeminaryFixture::ask(const std::string& who, const std::string& conversation, const std::string& question) {
  return as(who, "POST", "/ai/conversations/" + conversation + "/messages", json::object{{"message", question}});
}

std::string SeminaryFixture::answer_to(const std::string& who, const std::string& conversation,
                                       const std::string& question) {
  const auto sent = data(ask(who, conversation, question), 201);
  return sent.is_null() ? "" : text(sent.at("assistantMessage"), "content");
}

std::int64_t SeminaryFixture::count(const std::string& sql, std::initializer_list<db::Param> params) {
  return db().execute(sql, params).one().integer(0);
}

std::string SeminaryFixture::snapshot() {
  std::string dump;
  for (const char* sql :
       {"SELECT id, title, COALESCE(description, ''), status, slug, CAST(updated_at AS TEXT) FROM courses ORDER BY id",
        "SELECT id, title, CAST(sort_order AS TEXT), CAST(updated_at AS TEXT) FROM course_modules ORDER BY id",
        "SELECT id, title, COALESCE(content, ''), COALESCE(video_url, ''), COALESCE(video_key, ''), "
        "CAST(updated_at AS TEXT) FROM course_lessons ORDER BY id",
        "SELECT lesson_id, user_id, CAST(last_position AS TEXT), watched_intervals, "
        "CAST(COALESCE(completed_at, 0) AS TEXT) FROM lesson_progress ORDER BY lesson_id, user_id",
        "SELECT id, course_id, user_id FROM course_enrollments ORDER BY id",
        "SELECT id, title, status, CAST(passing_score AS TEXT), CAST(updated_at AS TEXT) FROM quizzes ORDER BY id",
        "SELECT id, question, answer, options, CAST(points AS TEXT) FROM quiz_questions ORDER BY id",
        "SELECT id, status, CAST(total_score AS TEXT) FROM quiz_attempts ORDER BY id",
        "SELECT id, title, CAST(updated_at AS TEXT) FROM ai_conversations ORDER BY id",
        "SELECT CAST(COUNT(*) AS TEXT) FROM ai_messages",
        "SELECT organization_id, period, CAST(used AS TEXT) FROM ai_usage ORDER BY organization_id",
        "SELECT CAST(COUNT(*) AS TEXT) FROM audit_entries"}) {
    for (const auto& row : db().execute(sql).rows) {
      for (const auto& value : row.values) dump += value.value_or("NULL") + "|";
      dump += "\n";
    }
    dump += "--\n";
  }
  return dump;
}

void SeminaryFixture::expect_refused(const std::vector<Refused>& cases) {
  for (const auto& c : cases) {
    const std::string before = snapshot();
    const auto answer = c.run();
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
    if (c.error.empty()) {
      EXPECT_FALSE(answer.error().empty()) << c.name;
    } else {
      EXPECT_EQ(answer.error(), c.error) << c.name;
    }
    EXPECT_EQ(snapshot(), before) << c.name << " changed the data";
  }
}

const Ladder& SeminaryFixture::ladder() {
  if (!ladder_)
    ladder_ = std::make_unique<Ladder>(db(), church_, [this](const Person& user, const std::string& password) {
      const auto session = demo_->sign_in(user.email, password);
      return session.contains("accessToken") ? text(session, "accessToken") : "";
    });
  return *ladder_;
}

void SeminaryFixture::run_authorization_table(const std::vector<Row>& rows) {
  testing::run_authorization_table(
      {ladder(),
       [this](const Person& who, const std::string& method, const std::string& target,
              const std::optional<std::string>& body) { return demo_->call(method, target, who.token, body); },
       [this] { return snapshot(); }},
      rows);
}

}  // namespace orvanta::testing
