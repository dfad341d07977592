#include "app/seed.hpp"

#include <sys/stat.h>

#include <fstream>

#include "core/crypto.hpp"

namespace orvanta::app {
namespace {

std::string kept_password(const std::filesystem::path& data_dir) {
  const auto file = data_dir / "demo-password";
  std::string password;
  if (std::ifstream in(file); in) std::getline(in, password);
  if (!password.empty()) return password;
  password = crypto::random_token(9);  // 12 URL-safe characters
  std::ofstream(file) << password << '\n';
  ::chmod(file.c_str(), 0600);
  return password;
}

}  // namespace

std::vector<std::string> seed_demo(db::Database& db, const std::vector<Module>& modules, std::string demo_password,
                                   const std::filesystem::path& data_dir) {
  SeedContext context{db, demo_password.empty() ? kept_password(data_dir) : std::move(demo_password), {}};
  for (const auto& module : modules)
    if (module.seed) module.seed(context);
  return context.report;
}

}  // namespace orvanta::app
