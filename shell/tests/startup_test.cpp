/*
 * Checks how startup behaves both when it succeeds and when it must stop the process. The first
 * test records facts from inside the builder callback and compares them with the calling thread.
 * The death tests run the failing call in a child process and match its exit status and error
 * output, so the exit does not end the test run. The last test calls the context builder directly
 * with a table of inputs, each derived from one complete set.
 */
#include "startup.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <sstream>

using namespace orvanta::shell;

namespace {

// A null pointer and size zero stand in for the contents: the "complete" case below still expects
// a context, so these checks rest on the paths alone.
const FileEntry kIndex{"/index.html", nullptr, 0};
const FileTable kFiles{&kIndex, 1};
const FileEntry kIcons[] = {{"/32x32.png", nullptr, 0},
                            {"/128x128.png", nullptr, 0},
                            {"/128x128@2x.png", nullptr, 0},
                            {"/icon.icns", nullptr, 0},
                            {"/icon.ico", nullptr, 0}};
// The count is written by hand and must follow the array above when an icon is added or removed.
const FileTable kIconTable{kIcons, 5};

ContextInputs good_inputs() {
  ContextInputs inputs;
  // The inputs hold pointers, so they must refer to objects that outlive the returned value; these
  // tables have static storage.
  inputs.files = &kFiles;
  inputs.icon_files = &kIconTable;
  return inputs;
}

}  // namespace

TEST(Startup, BuildsTheContextOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  pthread_t builder{};
  // The callback writes `stack` and `builder` through references. Reading them afterwards relies
  // on the build having finished, which the returned context implies.
  const AppContext context = build_context_or_exit(
      [&] {
        pthread_attr_t attributes;
        // Asks for the attributes of the running thread, so the size is the one really in effect
        // and not merely the one requested. The filled attributes must be destroyed afterwards.
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        builder = pthread_self();
        return build_app_context(good_inputs());
      },
      std::cerr);
  EXPECT_GE(stack, 8u * 1024 * 1024);
  EXPECT_FALSE(pthread_equal(builder, pthread_self()));
  EXPECT_EQ(context.identity.name, "Orvanta");
  EXPECT_EQ(context.identity.version, ORVANTA_VERSION);
  EXPECT_EQ(context.main_window.width, 1280);
  EXPECT_EQ(context.main_window.min_height, 600);
}

TEST(StartupDeathTest, AFailedContextExitsWith101AndAFatalMessage) {
  EXPECT_EXIT(build_context_or_exit([]() -> AppContext { throw ContextError("the icon table is missing"); }, std::cerr),
              testing::ExitedWithCode(101),
              "fatal: could not build the application context: the icon table is missing");
}

TEST(StartupDeathTest, AFailedServiceRegistrationStopsWithASetupErrorNamingTheCause) {
  std::vector<std::string> installed;
  EXPECT_EXIT(run_setup_or_exit(
                  {{"update", [] { throw std::runtime_error("no manifest address"); }}, {"process", [] {}}}, std::cerr),
              testing::ExitedWithCode(101), "fatal setup error: the update service .*no manifest address");
  // The death test above ran in a child process, so `installed` is still empty here and records
  // just this successful run, including its order.
  run_setup_or_exit(
      {{"update", [&] { installed.push_back("update"); }}, {"process", [&] { installed.push_back("process"); }}},
      std::cerr);
  EXPECT_EQ(installed, (std::vector<std::string>{"update", "process"}));
}

TEST(AppContext, RefusesWhatCannotWork) {
  const FileTable empty{nullptr, 0};
  struct Case {
    const char* name;
    ContextInputs inputs;
    const char* error;  // nullptr: builds
  };
  // Starts from a fresh complete set and applies one change, so a refusal can be traced to that
  // change alone.
  auto with = [](auto change) {
    ContextInputs inputs = good_inputs();
    change(inputs);
    return inputs;
  };
  const Case cases[] = {
      {"complete", good_inputs(), nullptr},
      {"no entry document", with([&](ContextInputs& i) { i.files = &empty; }), "no entry document"},
      {"icons missing", with([&](ContextInputs& i) { i.icon_files = &empty; }), "icons/32x32.png is missing"},
      {"bad API override", with([](ContextInputs& i) { i.api_url_override = "ftp://host"; }), "ORVANTA_API_URL"},
      {"API override", with([](ContextInputs& i) { i.api_url_override = "http://127.0.0.1:9/"; }), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error) {
      try {
        build_app_context(c.inputs);
        // Reached only when nothing was thrown. An exception of another type is not caught here
        // and fails the test as well.
        ADD_FAILURE() << "built";
      } catch (const ContextError& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
    } else {
      EXPECT_NO_THROW(build_app_context(c.inputs));
    }
  }
  // Index 4 is the accepted "API override" case, so reordering the table breaks this line. The
  // override ends in a slash and the stored base URL does not.
  EXPECT_EQ(build_app_context(cases[4].inputs).api_base_url, "http://127.0.0.1:9");
  EXPECT_EQ(build_app_context(good_inputs()).api_base_url, std::nullopt);
}
