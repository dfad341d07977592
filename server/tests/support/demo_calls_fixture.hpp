#pragma once
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authorization_table.hpp"
#include "backends.hpp"
#include "demo_server.hpp"

namespace orvanta::testing {

// A domain's organization calls over real sockets, on SQLite and PostgreSQL, against the demo
// data: its church ("comunidad-de-gracia") with a member of each role — elena viewer, mateo
// member, lucia contributor, carlos manager, ana admin — and the seminary ("seminario-del-norte").
// The domain's fixture says what it stores (snapshot()), so refusals are shown to change nothing.
class DemoCallsFixture : public ::testing::TestWithParam<db::Backend> {
 protected:
  void start(const std::map<std::string, std::string>& env = {},
             const std::function<void(db::Database&)>& prepare = {});
  DemoServer& demo() { return *demo_; }
  db::Database& db() { return demo_->database.db(); }

  // The access token of a demo user, signed in once.
  const std::string& token(const std::string& name);
  std::string organization_id(const std::string& slug);

  // The target of a path under an organization's address (the church's unless named):
  // "/courses" for "/api/organizations/{church}/courses".
  std::string target(const std::string& path, const std::string& organization = "") const;
  // A call under the church's address as a demo user (none: signed out).
  HttpResult as(const std::string& who, const std::string& method, const std::string& path,
                const std::optional<boost::json::value>& body = std::nullopt, const std::string& organization = "");
  // The answer's data, once the call answered `status`.
  boost::json::value data(const HttpResult& answer, int status = 200);
  std::int64_t count(const std::string& sql, std::initializer_list<db::Param> params = {});

  // Everything the domain stores, as text, to show a refused call changed nothing.
  virtual std::string snapshot() = 0;
  // The rows of each query, as text.
  std::string dump(std::initializer_list<const char*> queries);

  // Checks each refused call's status and sentence, and that none of them changed anything.
  void expect_refused(const std::vector<Refused>& cases);

  // The role ladder in the church, seeded on first use.
  const Ladder& ladder();
  // The rows through every rung of the church's ladder.
  void run_authorization_table(const std::vector<Row>& rows);

  std::unique_ptr<DemoServer> demo_;
  std::map<std::string, std::string> tokens_;
  std::string church_;
  std::string seminary_;
  std::unique_ptr<Ladder> ladder_;
};

}  // namespace orvanta::testing
