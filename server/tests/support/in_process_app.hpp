#pragma once
#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config.hpp"
#include "auth/public/users.hpp"
#include "auth/tokens.hpp"
#include "core/clock.hpp"
#include "db/migrations.hpp"
#include "http/app.hpp"
#include "mail/mailer.hpp"
#include "module/module.hpp"
#include "module/services.hpp"
#include "organizations/public/roles.hpp"
#include "organizations/store.hpp"
#include "realtime/hub.hpp"
#include "test_database.hpp"
#include "test_settings.hpp"

namespace orvanta::testing {

// The real server's modules and request pipeline in this process, on a fresh SQLite database:
// for tests that look inside (the declared routes, the events modules announce). The Bible import
// finds no texts and ends at once.
class InProcessApp {
 public:
  // `before_install` runs on the services before the modules install (to subscribe to events).
  explicit InProcessApp(const std::function<void(app::Services&)>& before_install = {}) {
    if (before_install) before_install(services_);
    auto router = app::install_modules(modules_, services_);  // installs the authenticator too
    app_ = std::make_unique<http::App>(http::AppSettings{}, std::move(router), services_.authenticator);
  }

  db::Database& db() { return database_.db(); }
  const http::App& app() const { return *app_; }

  // A new user, optionally a member of an organization, and their access token.
  std::string token_of(const std::string& name, const std::string& organization = "",
                       organizations::Role role = organizations::Role::viewer) {
    const auto now = system_now_ms();
    const auto user = auth::ensure_user(db(), {"Prueba", name, name + "@example.com", "contraseña-segura"}, true, now);
    if (!organization.empty()) organizations::ensure_member(db(), organization, user.id, role, now);
    return db().transaction([&](db::Session& s) { return tokens_.start_session(s, user.id).access_token; });
  }

  // A call as the user of `token`; `body` is sent as JSON when given.
  http::Response call(const std::string& method, const std::string& target, const std::string& token,
                      const std::string& body = "") const {
    http::Request request;
    request.method = method;
    request.target = target;
    std::tie(request.path, request.query) = http::split_target(target);
    request.peer = "127.0.0.1";
    request.headers = {{"authorization", "Bearer " + token}};
    if (!body.empty()) {
      request.body = body;
      request.headers.emplace_back("content-type", "application/json");
    }
    return app_->handle(request);
  }

 private:
  TestDatabase database_{db::Backend::sqlite};
  std::vector<app::Module> modules_ = app::all_modules();
  // Before the mailer starts, which reads its table at once.
  int migrated_ = db::migrate(database_.db(), app::all_migrations(modules_));
  Config config_ = load_config(settings_of({{"ORVANTA_DATA_DIR", database_.data_dir()},
                                            {"ORVANTA_SWORD_DIR", database_.data_dir() + "/no-texts"},
                                            {"ORVANTA_CROSSREF_FILE", database_.data_dir() + "/none"}}));
  realtime::Hub hub_;
  mail::Mailer mailer_{database_.db(), {}};
  app::Services services_{
      config_, database_.db(), mailer_, hub_, "http://127.0.0.1", {}, http::in_memory_limiters(), {}, {}, {}};
  std::unique_ptr<http::App> app_;
  auth::TokenService tokens_{database_.db(), {}};
};

}  // namespace orvanta::testing
