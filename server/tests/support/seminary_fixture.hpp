#pragma once
#include <boost/json.hpp>
#include <optional>
#include <string>

#include "demo_calls_fixture.hpp"

namespace orvanta::testing {

// The seminary calls against the demo data (see DemoCallsFixture), with the seminary's seeded
// course, lessons and quiz at hand.
class SeminaryFixture : public DemoCallsFixture {
 protected:
  std::string seeded_course(const std::string& organization = "");
  // The seeded course's lesson of that title.
  std::string seeded_lesson(const std::string& title, const std::string& organization = "");
  // The demo's published timed quiz.
  std::string seeded_quiz();
  // A draft quiz written for a lesson by its contributor.
  boost::json::value generated_quiz(const std::string& lesson_id);
  std::string new_conversation(const std::string& who, const std::optional<std::string>& lesson = std::nullopt);
  HttpResult ask(const std::string& who, const std::string& conversation, const std::string& question);
  std::string answer_to(const std::string& who, const std::string& conversation, const std::string& question);

  // Everything the seminary stores.
  std::string snapshot() override;
};

}  // namespace orvanta::testing
