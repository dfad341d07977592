#pragma once
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/seed.hpp"
#include "db/migrations.hpp"
#include "http_client.hpp"
#include "module/module.hpp"
#include "server_process.hpp"
#include "test_database.hpp"

namespace orvanta::testing {

// A fresh database of one backend with the demo data, and the real server on it.
struct DemoServer {
  static constexpr const char* kPassword = "contraseña-de-prueba";

  TestDatabase database;
  std::optional<ServerProcess> server;

  // `prepare` adds to the data before the server starts (a Bible version, for instance).
  explicit DemoServer(db::Backend backend, const std::map<std::string, std::string>& extra_env = {},
                      const std::function<void(db::Database&)>& prepare = {})
      : database(backend) {
    const auto modules = app::all_modules();
    db::migrate(database.db(), app::all_migrations(modules));
    app::seed_demo(database.db(), modules, kPassword, database.data_dir());
    if (prepare) prepare(database.db());
    // No signing key: these calls stand for any client, whatever key the calling shell has set.
    std::map<std::string, std::string> env{{"ORVANTA_DATA_DIR", database.data_dir()},
                                           {"ORVANTA_DATABASE_URL", database.url()},
                                           {"ORVANTA_SIGNING_KEY", ""}};
    for (const auto& [name, value] : extra_env) env[name] = value;
    server.emplace(env);
  }

  unsigned short port() const { return server->port(); }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port()); }

  // Signs in and returns the answer's data (user, accessToken, refreshToken).
  boost::json::object sign_in(const std::string& email, const std::string& password = kPassword) const {
    const auto answer =
        http_request(port(), "POST", "/api/auth/login",
                     boost::json::serialize(boost::json::object{{"email", email}, {"password", password}}),
                     {{"content-type", "application/json"}});
    EXPECT_EQ(answer.status, 200) << email << ": " << answer.body;
    return answer.status == 200 ? answer.json().at("data").as_object() : boost::json::object{};
  }
  std::string login(const std::string& email) const {
    const auto session = sign_in(email);
    return session.contains("accessToken") ? std::string(session.at("accessToken").as_string()) : "";
  }

  HttpResult call(const std::string& method, const std::string& target, const std::string& token,
                  const std::optional<std::string>& body = std::nullopt, HeaderList headers = {}) const {
    if (!token.empty()) headers.emplace_back("authorization", "Bearer " + token);
    if (body) headers.emplace_back("content-type", "application/json");
    return http_request(port(), method, target, body, headers);
  }
};

inline std::string demo_email(const char* name) { return std::string(name) + "@demo.orvanta.test"; }

}  // namespace orvanta::testing
