/*
 * Base for tests that talk to the real server over HTTP, with the database backend as the test
 * parameter. Setup only creates the database: a test calls start() before its first request,
 * because the port and the log both come from the running process. Requests share one path to the
 * current port, and mailed links are recovered by polling the captured log.
 */
#pragma once
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "backends.hpp"
#include "http_client.hpp"
#include "server_process.hpp"
#include "test_database.hpp"

namespace orvanta::testing {

inline constexpr const char* kSigningKey = "integration-signing-key";
inline constexpr const char* kPassword = "contraseña-segura";

// A fresh database of the suite's backend and the real server on it.
class ServerTest : public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override { database_ = std::make_unique<TestDatabase>(GetParam()); }

  std::map<std::string, std::string> server_env(const std::map<std::string, std::string>& extra = {}) {
    std::map<std::string, std::string> env{{"ORVANTA_DATA_DIR", database_->data_dir()},
                                           {"ORVANTA_DATABASE_URL", database_->url()},
                                           {"ORVANTA_SIGNING_KEY", kSigningKey},
                                           {"ORVANTA_THREADS", "4"}};
    // Extra values are applied last, so they replace the defaults: {"ORVANTA_THREADS", "1"} wins
    // over "4".
    for (const auto& [k, v] : extra) env[k] = v;
    return env;
  }
  ServerProcess& start(const std::map<std::string, std::string>& extra = {}) {
    // The old process must end before the new one opens the same database. Assignment alone would
    // construct the new server first and destroy the old one afterwards.
    server_.reset();
    server_ = std::make_unique<ServerProcess>(server_env(extra));
    return *server_;
  }
  unsigned short port() const { return server_->port(); }

  HttpResult call(const std::string& method, const std::string& target,
                  const std::optional<std::string>& body = std::nullopt, const HeaderList& headers = {}) {
    // The port is asked for on each call, since a restarted server may listen on another one.
    return http_request(port(), method, target, body, headers);
  }
  HttpResult post(const std::string& target, const boost::json::value& body, const HeaderList& headers = {}) {
    return call("POST", target, boost::json::serialize(body), headers);
  }
  // Signs up and returns the answer's data (user and tokens).
  boost::json::object register_user(const std::string& email, const std::string& password = kPassword) {
    auto answer = post("/api/auth/register",
                       {{"firstName", "Ana"}, {"lastName", "García"}, {"email", email}, {"password", password}});
    // EXPECT is used because ASSERT macros cannot return from a function that yields a value.
    EXPECT_EQ(answer.status, 201) << answer.body;
    return answer.json().at("data").as_object();
  }
  // Signs in and returns the access token.
  std::string login(const std::string& email, const std::string& password = kPassword) {
    const auto answer = post("/api/auth/login", {{"email", email}, {"password", password}});
    EXPECT_EQ(answer.status, 200) << email << ": " << answer.body;
    // A failed login is recorded as a failure and gives an empty token, so the test carries on.
    return answer.status == 200 ? text(answer.json().at("data"), "accessToken") : "";
  }
  // The last link to `route` mailed to the address (without SMTP the server writes it to its log).
  std::string mailed_link(const std::string& email, const std::string& route) {
    // Waits for one link only. A test that expects a second mail should ask mailed_links for two,
    // or it may get the first.
    const auto links = mailed_links(email, route, 1);
    return links.empty() ? std::string() : links.back();
  }
  // Every link to `route` mailed to the address, once there are at least `count` (empty if never).
  std::vector<std::string> mailed_links(const std::string& email, const std::string& route, std::size_t count) {
    // [^\n]* keeps the match on the mail's own log line, and group 1 is the address up to the next
    // white space.
    const std::regex line("mail to " + email + ": [^\\n]* (http://\\S+/" + route + "/\\S+)");
    // 2000 tries 10 ms apart give the server about 20 seconds; each try scans the whole log again.
    for (int attempt = 0; attempt < 2000; ++attempt) {
      const std::string out = server_->output();
      std::vector<std::string> links;
      for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) links.push_back((*it)[1]);
      if (links.size() >= count) return links;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  // The qualified name reaches the namespace's function; a bare text() would find this member and
  // call itself.
  static std::string text(const boost::json::value& v, const char* key) { return testing::text(v, key); }

  // Declared before server_ so that it is destroyed after it: the server stops before its database
  // is removed.
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<ServerProcess> server_;
};

}  // namespace orvanta::testing
