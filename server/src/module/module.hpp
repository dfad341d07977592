#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "db/migrations.hpp"
#include "http/router.hpp"
#include "module/services.hpp"

namespace orvanta::app {

// The demo accounts (user ids), set by the seed that creates each: auth creates ana, carlos,
// lucia and mateo, organizations elena. Empty until that seed has run.
struct DemoUsers {
  std::string ana;     // admin of the church, member of the seminary
  std::string carlos;  // manager of the church, admin of the seminary
  std::string lucia;   // contributor of the church, viewer of the seminary
  std::string mateo;   // member of the church
  std::string elena;   // viewer of the church
};

// The demo organizations (ids), set by the organizations seed.
struct DemoOrganizations {
  std::string church;    // «Iglesia Comunidad de Gracia»: every feature on
  std::string seminary;  // «Seminario Bíblico del Norte»: no chat, no media
};

// Demo data: each module adds its own records (idempotently: running the seed again changes
// nothing) and lines for the report printed to the person who started the program. Seeds run
// in module order; a later one takes the people and organizations it needs from `users` and
// `organizations` instead of looking them up by address or slug.
struct SeedContext {
  db::Database& db;
  std::string demo_password;
  std::vector<std::string> report;
  DemoUsers users = {};
  DemoOrganizations organizations = {};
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
