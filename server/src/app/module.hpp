#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/services.hpp"
#include "db/migrations.hpp"
#include "http/router.hpp"

namespace orvanta::app {

// Demo data: each module adds its own records (idempotently: running the seed again changes
// nothing) and lines for the report printed to the person who started the program.
struct SeedContext {
  db::Database& db;
  std::string demo_password;
  std::vector<std::string> report;
};

// A domain of the server: its migrations, its routes and its demo data.
struct Module {
  std::string name;
  std::vector<db::Migration> migrations;
  std::function<void(http::Router&, Services&)> install;
  std::function<void(SeedContext&)> seed;
};

// Every module, in dependency order (a module's tables may refer to earlier ones).
std::vector<Module> all_modules();

// The migrations of all modules, in order.
std::vector<db::Migration> all_migrations(const std::vector<Module>& modules);

// The routes of all modules, installed in order (a module may leave what it provides to the
// later ones in `services`, as auth does its authenticator).
http::Router install_modules(const std::vector<Module>& modules, Services& services);

}  // namespace orvanta::app
