/*
 * Drives the update commands end to end: a call goes through the registry's permissions to a real
 * UpdateService, which talks HTTPS to a local server and works on an installed bundle. SetUp
 * registers the commands with a runner that starts one thread per job, call waits for the reply,
 * and TearDown joins the threads. The tests check the answers, the bundle's version, and that
 * successful work ran off the calling thread.
 */
#include "update_commands.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "support.hpp"

using namespace orvanta::shell;
using namespace orvanta::update;
using namespace orvanta::update::test;

namespace {

struct Answer {
  bool ok;
  Json value;
  bool off_caller;  // the work ran on another thread than the call
};

// The commands over a real service, a loopback release host and an installed 1.0.3 bundle.
class UpdateCommandsTest : public ::testing::Test {
 protected:
  TempDir www, keys_dir, install_dir;
  // Members initialise in declaration order, so the folders come before the server, keys and
  // bundle built from their paths.
  HttpsServer server{www.path};
  MinisignKeys keys = make_minisign_keys(keys_dir.path);
  fs::path bundle = make_installed_bundle(install_dir.path, "1.0.3", "old");
  CommandRegistry commands;
  std::thread::id test_thread = std::this_thread::get_id();
  std::vector<std::thread> workers;

  void SetUp() override {
    auto service = std::make_shared<UpdateService>(
        UpdateConfig{server.url("/desktop/latest.json"), keys.public_base64, "1.0.3", "linux-x86_64"},
        std::make_shared<CurlHttpClient>(CurlOptions{server.ca_file().string()}), BundleInstaller(bundle));
    // Like the host's pool: the work on another thread, its result or error as the answer.
    register_update_commands(commands, service, [this](std::function<Json()> work, const Reply& reply) {
      // The reply is copied and the work moved into the thread, since both must outlive this
      // callback.
      workers.emplace_back([this, work = std::move(work), reply] {
        on_worker_ = std::this_thread::get_id() != test_thread;
        try {
          reply.resolve(work());
        } catch (const std::exception& error) {
          reply.reject(error.what());
        }
      });
    });
  }

  void TearDown() override {
    // Destroying a std::thread that is still joinable ends the process, and the jobs use fixture
    // members, so they are joined before those go away.
    for (auto& worker : workers) worker.join();
  }

  Answer call(const std::string& window, const std::string& command, Json args = Json::object()) {
    // Held by shared_ptr because Reply is copied into the worker and a promise cannot be copied.
    auto answer = std::make_shared<std::promise<Answer>>();
    // Cleared per call, so a command refused before any job starts does not inherit the last
    // call's true.
    on_worker_ = false;
    commands.dispatch(default_permissions(), Call{window, command, std::move(args)},
                      Reply([this, answer](bool ok, const Json& value) {
                        answer->set_value({ok, value, on_worker_});
                      }));
    auto future = answer->get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return future.get();
  }

 private:
  std::atomic<bool> on_worker_ = false;
};

}  // namespace

TEST_F(UpdateCommandsTest, ChecksAndInstallsInTheBackground) {
  publish_release(www.path, server, "1.0.4", keys);
  const Answer offer = call("main", "update:check");
  ASSERT_TRUE(offer.ok) << offer.value;
  EXPECT_TRUE(offer.off_caller);
  EXPECT_EQ(offer.value["version"], "1.0.4");
  EXPECT_EQ(offer.value["currentVersion"], "1.0.3");
  EXPECT_EQ(offer.value["date"], "2026-12-16T10:00:00Z");
  EXPECT_EQ(offer.value["body"], "Mejoras");

  const Answer installed = call("main", "update:download-and-install", {{"rid", offer.value["rid"]}});
  ASSERT_TRUE(installed.ok) << installed.value;
  EXPECT_TRUE(installed.off_caller);
  EXPECT_EQ(read_bundle_info(bundle).version, "1.0.4");
}

TEST_F(UpdateCommandsTest, AnswersNothingOrAnErrorWithoutInstalling) {
  publish_release(www.path, server, "1.0.3", keys);
  // The published version equals the running one, so the check succeeds with null rather than
  // failing.
  const Answer same = call("stage", "update:check");
  EXPECT_TRUE(same.ok);
  EXPECT_TRUE(same.value.is_null());

  write_file(www.path / "desktop/latest.json.status", "500");
  const Answer failed = call("main", "update:check");
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.value.get<std::string>().find("500"), std::string::npos);

  struct Case {
    const char* name;
    const char* window;
    Json args;
  };
  // Neither check above stored an offer, so handle 7 matches nothing; "1" is text where a number
  // is expected.
  for (const auto& c :
       {Case{"no handle", "main", Json::object()}, Case{"handle not a number", "main", {{"rid", "1"}}},
        Case{"never offered", "main", {{"rid", 7}}}, Case{"window without permission", "other", {{"rid", 1}}}}) {
    EXPECT_FALSE(call(c.window, "update:download-and-install", c.args).ok) << c.name;
  }
  EXPECT_EQ(read_bundle_info(bundle).version, "1.0.3");
}
