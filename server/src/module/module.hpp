#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "db/migrations.hpp"
#include "http/router.hpp"
#include "module/services.hpp"

namespace orvanta::app {

// Demo data: each module adds its own records (idempotently: running the seed again changes
// nothing) and lines for the report printed to the person who started the program.
struct SeedContext {
  db::Database& db;
  std::string demo_password;
  std::vector<std::string> report;
};

// What a command-line command is given: the server's settings and its migrated database.
struct CommandContext {
  const Config& config;
  db::Database& db;
  std::ostream& out;
};

// A command of the module's own, run as `orvanta-server <name> ARGUMENTS…` instead of serving.
struct Command {
  std::string name;
  std::vector<std::string> arguments;  // their names, for the usage line; each is required
  std::function<void(CommandContext&, const std::vector<std::string>&)> run;
};

// A domain of the server: its migrations, its routes, its demo data and its commands.
struct Module {
  std::string name;
  std::vector<db::Migration> migrations;
  std::function<void(http::Router&, Services&)> install;
  std::function<void(SeedContext&)> seed;
  std::vector<Command> commands = {};
};

// Every module, in dependency order (a module's tables may refer to earlier ones).
std::vector<Module> all_modules();

// The migrations of all modules, in order.
std::vector<db::Migration> all_migrations(const std::vector<Module>& modules);

// The routes of all modules, installed in order (a module may leave what it provides to the
// later ones in `services`, as auth does its authenticator).
http::Router install_modules(const std::vector<Module>& modules, Services& services);

}  // namespace orvanta::app
