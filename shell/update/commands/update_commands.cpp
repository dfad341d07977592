/*
 * Exposes the update service as two commands and assembles that service from the application's
 * settings. Registration builds the service, then hands it to the command handlers together with a
 * runner that forwards work to the host. A handler reads its arguments first and passes the
 * service call to the runner, which delivers the result or error to the reply. Both handlers share
 * one service, so an id given out by a check can be used by a later install.
 */
#include "update_commands.hpp"

#include <cstdlib>

#include "bundle.hpp"
#include "error.hpp"
#include "running_program.hpp"

namespace orvanta::shell {
namespace {

// An absent `rid`, a string, a negative number or a fraction is refused alike with an
// ArgumentError, so the service receives only unsigned integers.
std::uint64_t offer_id(const Json& args) {
  auto it = args.find("rid");
  if (it == args.end() || !it->is_number_unsigned())
    throw ArgumentError("El argumento «rid» debe ser el identificador de una actualización ofrecida");
  return it->get<std::uint64_t>();
}

}  // namespace

// A missing date or body becomes an explicit null, so the client finds the same five keys in each
// offer.
Json offer_to_json(const update::UpdateService::Offer& offer) {
  return Json{{"rid", offer.id},
              {"version", offer.offer.version},
              {"currentVersion", offer.offer.current_version},
              {"date", offer.offer.date ? Json(*offer.offer.date) : Json(nullptr)},
              {"body", offer.offer.body ? Json(*offer.offer.body) : Json(nullptr)}};
}

void register_update_commands(CommandRegistry& commands, std::shared_ptr<update::UpdateService> service,
                              TaskRunner run) {
  // The handler outlives this function, so it captures copies: its shared pointer keeps the
  // service alive, and the inner task takes another one for the time it runs.
  commands.add("update:check", "update:check", [=](const Call&, const Reply& reply) {
    run(
        [service]() -> Json {
          auto offer = service->check();
          return offer ? offer_to_json(*offer) : Json(nullptr);
        },
        reply);
  });
  commands.add("update:download-and-install", "update:download-and-install", [=](const Call& call, const Reply& reply) {
    // Parsed before the task is queued, so a bad argument is raised in the handler itself and no
    // work is started.
    const std::uint64_t id = offer_id(call.args);
    run(
        [service, id]() -> Json {
          service->download_and_install(id);
          return nullptr;
        },
        reply);
  });
}

// An unset variable gives nullopt and leaves the default in force, while a variable set to an
// empty text counts as given.
UpdateTestOverrides update_test_overrides_from_environment() {
  auto read = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  return {read("ORVANTA_TEST_UPDATE_MANIFEST_URL"), read("ORVANTA_TEST_UPDATE_PUBKEY"),
          read("ORVANTA_TEST_UPDATE_CA_FILE")};
}

void register_update_service(CommandRegistry& commands, const AppContext& context, Host& host,
                             const UpdateTestOverrides& overrides) {
  // Stays empty when the program does not run from a bundle, for example from a build folder. The
  // service is still created and receives the empty optional.
  std::optional<update::BundleInstaller> installer;
  if (auto bundle = update::bundle_of_program(update::running_program())) {
    installer.emplace(*bundle);
    installer->forget_previous();
  }
  update::CurlOptions curl;
  // An empty path makes the HTTP client leave curl's default certificate authorities in place.
  curl.ca_file = overrides.ca_file.value_or("");
  auto service = std::make_shared<update::UpdateService>(
      update::UpdateConfig{overrides.manifest_url.value_or(context.update.manifest_url),
                           overrides.public_key.value_or(context.update.public_key), context.identity.version,
                           std::string(update::platform_key())},
      std::make_shared<update::CurlHttpClient>(std::move(curl)), std::move(installer));
  // The host is captured by reference, so it must outlive the registered commands.
  register_update_commands(commands, std::move(service), [&host](std::function<Json()> work, const Reply& reply) {
    host.run_task(std::move(work), reply);
  });
}

}  // namespace orvanta::shell
