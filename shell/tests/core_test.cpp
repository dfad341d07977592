/*
 * Drives ShellCore the way a page does: a JSON message with token, command and arguments goes in,
 * and the test examines the reply and what a recording platform was asked to do. Shell ties
 * context, host and core together, and its call method sends one message and hands back the
 * outcome. The host does its work synchronously, so reply and side effects can be checked as soon
 * as call returns. The test of pending replies uses that class directly, without a core.
 */
#include "core.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvanta::shell;

namespace {

// Records what the shell asked of the platform; windows exist once created.
class RecordingHost : public Host {
 public:
  // Stands for the windows that are open. It is public so that a test can replace the whole set,
  // as the event test does.
  std::vector<std::string> labels{"main"};
  // One line of text per request, in order, so a single vector comparison checks the requests,
  // their arguments and their sequence.
  std::vector<std::string> calls;
  struct Delivered {
    std::string window, event;
    Json payload;
    std::vector<long long> handlers;
  };
  // Kept apart from calls, so payloads and handler lists can be compared as values and cleared
  // between steps.
  std::vector<Delivered> delivered;

  std::vector<std::string> window_labels() const override { return labels; }
  // The label is listed at once, so window_labels reports the window before the create command's
  // caller goes on.
  void create_window(const WindowOptions& o) override {
    labels.push_back(o.label);
    calls.push_back("create " + o.label + " " + o.content);
  }
  void set_position(const std::string& l, LogicalPoint p) override {
    calls.push_back("move " + l + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void set_size(const std::string& l, LogicalSize s) override {
    calls.push_back("size " + l + " " + std::to_string(s.width) + "x" + std::to_string(s.height));
  }
  void set_fullscreen(const std::string& l, bool f) override {
    calls.push_back("fullscreen " + l + (f ? " on" : " off"));
  }
  void set_focus(const std::string& l) override { calls.push_back("focus " + l); }
  // The label is dropped as well as recorded, so window_labels stops reporting a closed window and
  // its name can be used again.
  void close_window(const std::string& l) override {
    calls.push_back("close " + l);
    std::erase(labels, l);
  }
  // The last four numbers are the work area: it starts 64 below the top, and 64 + 2096 gives the
  // full height of 2160. The screen's own y is 0, so a test that reads back 64 notices if the two
  // rectangles are mixed up.
  std::vector<MonitorInfo> monitors() const override {
    return {MonitorInfo{"DP-1", 2, 0, 0, 3840, 2160, 0, 64, 3840, 2096}};
  }
  void deliver(const std::string& w, const std::string& e, const Json& p, const std::vector<long long>& h) override {
    delivered.push_back({w, e, p, h});
  }
  void open_link(const std::string&, const std::string& url) override { calls.push_back("open " + url); }
  std::string framework_version() const override { return "test engine"; }
  // Runs the work on the calling thread and resolves before returning, so a command that goes
  // through a task is also answered by the time call returns.
  void run_task(std::function<Json()> work, const Reply& reply) override { reply.resolve(work()); }
  void restart() override { calls.push_back("restart"); }
  void exit(int code) override { calls.push_back("exit " + std::to_string(code)); }
};

// answered tells a missing reply from an error reply; ok is false in both cases.
struct Answer {
  bool answered = false, ok = false;
  Json value;
};

// No test here reads a file's content, so the entry has no body.
const FileEntry kIndex{"/index.html", nullptr, 0};
// The table points at kIndex, and each context is given pointers to the table. Both live at
// namespace scope and so outlast every Shell.
const FileTable kFiles{&kIndex, 1};

AppContext test_context() {
  return AppContext{Identity{}, WindowDefinition{}, default_permissions(), &kFiles, &kFiles, {}, {}, {}};
}

// Member order matters: core is built from context and host, so both must be declared before it.
// They are then also destroyed after it.
struct Shell {
  AppContext context = test_context();
  RecordingHost host;
  ShellCore core{context, host};

  // Adds the process commands to the core's command table; process:exit and process:restart are
  // called in tests below.
  Shell() { register_process_service(core.commands(), host); }

  // The reply writes to a local variable by reference, which works only because it arrives before
  // handle_message returns; a later reply would write to a variable that is gone. The message
  // carries the core's real token, so a refusal seen through this method has another cause.
  Answer call(const std::string& window, const std::string& command, const Json& args = Json::object()) {
    Answer answer;
    const Json message{{"token", core.token()}, {"cmd", command}, {"args", args}};
    core.handle_message(window, message.dump(), Reply([&](bool ok, const Json& value) {
                          answer = Answer{true, ok, value};
                        }));
    return answer;
  }
};

}  // namespace

// A refused command must be answered with a telling error and leave the platform untouched. The
// rows go from unknown commands and windows without permission to missing, mistyped and
// out-of-range arguments and windows that do not exist.
TEST(Dispatch, RefusalsAndBadInputAreAnsweredAndDoNothing) {
  struct Case {
    const char* name;
    const char* window;
    const char* command;
    Json args;
    const char* error;
  };
  // window:hide is not in the permission set either, yet the first row expects the text for an
  // unknown command, so that check wins over the one on the operation. The row with app:version
  // needs no arguments, which leaves the window as the only ground for refusal.
  const Case cases[] = {
      {"unknown command", "main", "window:hide", Json::object(), "Comando desconocido: «window:hide»"},
      {"window outside the set", "intruder", "window:create", {{"label", "x"}}, "no tiene permiso"},
      {"outside the set, even harmless", "intruder", "app:version", Json::object(), "no tiene permiso"},
      {"label missing", "main", "window:create", Json::object(), "Falta el argumento «label»"},
      {"label of the wrong type", "main", "window:create", {{"label", 7}}, "«label» debe ser un texto"},
      {"label with spaces", "main", "window:create", {{"label", "a b"}}, "caracteres no permitidos"},
      {"options not an object", "main", "window:create", {{"label", "x"}, {"options", 3}}, "«options» debe ser"},
      {"content on another site",
       "main",
       "window:create",
       {{"label", "x"}, {"options", {{"url", "https://e.com"}}}},
       "ruta de la aplicación"},
      {"protocol-relative content",
       "main",
       "window:create",
       {{"label", "x"}, {"options", {{"url", "//e.com/"}}}},
       "ruta de la aplicación"},
      {"x without y", "main", "window:create", {{"label", "x"}, {"options", {{"x", 10}}}}, "«x» e «y»"},
      {"width as text", "main", "window:create", {{"label", "x"}, {"options", {{"width", "800"}}}}, "un número"},
      {"fullscreen as text",
       "main",
       "window:create",
       {{"label", "x"}, {"options", {{"fullscreen", "yes"}}}},
       "verdadero o falso"},
      {"size zero", "main", "window:set-size", {{"label", "main"}, {"width", 0}, {"height", 10}}, "entre 1 y 100000"},
      {"size of a missing window",
       "main",
       "window:set-size",
       {{"label", "ghost"}, {"width", 5}, {"height", 5}},
       "No existe la ventana «ghost»"},
      {"position missing y", "main", "window:set-position", {{"label", "main"}, {"x", 1}}, "Falta el argumento «y»"},
      {"fullscreen flag missing", "main", "window:set-fullscreen", {{"label", "main"}}, "«fullscreen»"},
      {"event name missing", "main", "event:emit", {{"payload", 1}}, "Falta el argumento «event»"},
      {"event name with spaces", "main", "event:listen", {{"event", "a b"}, {"handler", 1}}, "caracteres"},
      {"handler not an integer", "main", "event:listen", {{"event", "a"}, {"handler", 1.5}}, "entero"},
      {"emit to a missing window", "main", "event:emit-to", {{"target", "ghost"}, {"event", "a"}}, "No existe"},
      {"file link", "main", "opener:open-url", {{"url", "file:///etc/passwd"}}, "http, https, mailto o tel"},
      {"exit code out of range", "main", "process:exit", {{"code", 300}}, "entre 0 y 255"},
  };
  // Each row gets its own Shell, so a window created by mistake in one row cannot change the
  // result of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell;
    const Answer answer = shell.call(c.window, c.command, c.args);
    ASSERT_TRUE(answer.answered);
    EXPECT_FALSE(answer.ok);
    // Rows hold only a fragment of the message, so a search is used. get also requires the error
    // to be a string.
    EXPECT_NE(answer.value.get<std::string>().find(c.error), std::string::npos) << answer.value;
    // A create that slipped through would show up in both records, a move or resize only in calls.
    EXPECT_TRUE(shell.host.calls.empty());
    EXPECT_EQ(shell.host.labels, std::vector<std::string>{"main"});
  }
}

// Each text breaks one rule: not JSON, not an object, no token, a wrong token, arguments that are
// not an object, no command. They go straight to handle_message because call can only build
// well-formed messages. The last two carry the real token, so the refusal must come from the rest
// of the message.
TEST(Dispatch, MessagesWithoutTheBridgeTokenOrNotJsonAreRefused) {
  Shell shell;
  const std::string texts[] = {"not json",
                               "[1]",
                               Json{{"cmd", "app:version"}}.dump(),
                               Json{{"token", "guess"}, {"cmd", "app:version"}}.dump(),
                               Json{{"token", shell.core.token()}, {"cmd", "app:version"}, {"args", "x"}}.dump(),
                               Json{{"token", shell.core.token()}}.dump()};
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    Answer answer;
    shell.core.handle_message("main", text, Reply([&](bool ok, const Json& v) { answer = {true, ok, v}; }));
    EXPECT_TRUE(answer.answered);
    EXPECT_FALSE(answer.ok);
  }
}

TEST(Windows, ALabelInUseIsRefusedUntilItsWindowCloses) {
  Shell shell;
  const Json projection{{"label", "projection"},
                        {"options", {{"url", "/worship/display"}, {"fullscreen", true}, {"width", 1920}}}};
  EXPECT_EQ(shell.call("main", "window:create", projection).value, Json({{"label", "projection"}}));
  const Answer second = shell.call("main", "window:create", projection);
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.value, "Ya existe una ventana con la etiqueta «projection»");
  // main was never created by a command; its label counts as in use because the host lists it from
  // the start.
  EXPECT_EQ(shell.call("main", "window:create", {{"label", "main"}}).ok, false);
  // Three creates were sent and one reached the host, so the refusals happened before the platform
  // was asked.
  EXPECT_EQ(std::count_if(shell.host.calls.begin(), shell.host.calls.end(),
                          [](const auto& c) { return c.starts_with("create"); }),
            1);

  // Found by label and focused instead.
  EXPECT_EQ(shell.call("main", "window:get-all-windows").value, Json({"main", "projection"}));
  EXPECT_TRUE(shell.call("main", "window:set-focus", {{"label", "projection"}}).ok);

  // The window closes itself; the label is free again.
  EXPECT_TRUE(shell.call("projection", "window:close").ok);
  EXPECT_TRUE(shell.call("main", "window:create", projection).ok);
  // Comparing the full list also shows that the refused creates left no request between the
  // others.
  EXPECT_EQ(shell.host.calls, (std::vector<std::string>{"create projection /worship/display", "focus projection",
                                                        "close projection", "create projection /worship/display"}));
}

TEST(Windows, CommandsReachThePlatformWithParsedArguments) {
  Shell shell;
  // The fraction is rounded to 1920, and a negative y is passed on, not clamped to 0.
  EXPECT_TRUE(shell.call("main", "window:set-position", {{"label", "main"}, {"x", 1920.4}, {"y", -20}}).ok);
  EXPECT_TRUE(shell.call("main", "window:set-size", {{"label", "main"}, {"width", 1024}, {"height", 600}}).ok);
  EXPECT_TRUE(shell.call("main", "window:set-fullscreen", {{"label", "main"}, {"fullscreen", true}}).ok);
  EXPECT_EQ(shell.host.calls,
            (std::vector<std::string>{"move main 1920,-20", "size main 1024x600", "fullscreen main on"}));
  const Json monitors = shell.call("main", "window:available-monitors").value;
  EXPECT_EQ(monitors[0]["name"], "DP-1");
  EXPECT_EQ(monitors[0]["size"]["width"], 3840);
  EXPECT_EQ(monitors[0]["workArea"]["position"]["y"], 64);
  EXPECT_EQ(shell.call("main", "app:version").value, ORVANTA_VERSION);
  // This host has no window called stage, and the call still succeeds: permission goes by the
  // label of the sender, not by the list of open windows.
  EXPECT_EQ(shell.call("stage", "app:name").value, "Orvanta");
}

TEST(Events, EveryListenerInEveryWindowInEmissionOrder) {
  Shell shell;
  // other is open but outside the permission set, which is why its listen call below fails.
  shell.host.labels = {"main", "projection", "stage", "other"};
  // Registration order is mixed on purpose: projection's 4, main's 9, then projection's 2. The
  // expected result has main first and projection's handlers as 2, 4, so it does not follow the
  // order of registration.
  ASSERT_TRUE(shell.call("projection", "event:listen", {{"event", "orvanta://projection"}, {"handler", 4}}).ok);
  ASSERT_TRUE(shell.call("main", "event:listen", {{"event", "orvanta://projection"}, {"handler", 9}}).ok);
  ASSERT_TRUE(shell.call("projection", "event:listen", {{"event", "orvanta://projection"}, {"handler", 2}}).ok);
  ASSERT_TRUE(shell.call("stage", "event:listen", {{"event", "unrelated"}, {"handler", 1}}).ok);
  EXPECT_FALSE(shell.call("other", "event:listen", {{"event", "orvanta://projection"}, {"handler", 1}}).ok);

  for (int n : {1, 2, 3})
    ASSERT_TRUE(shell.call("main", "event:emit", {{"event", "orvanta://projection"}, {"payload", {{"n", n}}}}).ok);
  // Three emissions reach two listening windows, which makes 6. A window gets one delivery with
  // all its handlers; one delivery per handler would make 9. stage listens to another event and
  // gets nothing.
  ASSERT_EQ(shell.host.delivered.size(), 6u);
  // Even positions are main's and odd ones projection's, while i / 2 counts emissions: i = 3 is
  // projection's delivery of n = 2.
  for (std::size_t i = 0; i < 6; ++i) {
    const auto& d = shell.host.delivered[i];
    EXPECT_EQ(d.window, i % 2 == 0 ? "main" : "projection");  // the sender's own listeners too
    EXPECT_EQ(d.payload["n"], static_cast<int>(i / 2) + 1);
    EXPECT_EQ(d.handlers, (i % 2 == 0 ? std::vector<long long>{9} : std::vector<long long>{2, 4}));
  }

  shell.host.delivered.clear();
  // main listens to this event too and is passed over because the target is projection. The
  // message has no payload, which arrives as null.
  ASSERT_TRUE(shell.call("main", "event:emit-to", {{"target", "projection"}, {"event", "orvanta://projection"}}).ok);
  ASSERT_EQ(shell.host.delivered.size(), 1u);
  EXPECT_EQ(shell.host.delivered[0].window, "projection");
  EXPECT_TRUE(shell.host.delivered[0].payload.is_null());

  // Stopping one handler, and a page that reloads, leave the others.
  shell.host.delivered.clear();
  ASSERT_TRUE(shell.call("projection", "event:unlisten", {{"event", "orvanta://projection"}, {"handler", 4}}).ok);
  // Drops main's handler 9. Without it the next emission would make two deliveries instead of one.
  shell.core.page_reset("main");
  ASSERT_TRUE(shell.call("stage", "event:emit", {{"event", "orvanta://projection"}}).ok);
  ASSERT_EQ(shell.host.delivered.size(), 1u);
  EXPECT_EQ(shell.host.delivered[0].handlers, std::vector<long long>{2});
}

TEST(Events, WindowCreationIsSignalledToListeners) {
  Shell shell;
  ASSERT_TRUE(shell.call("main", "event:listen", {{"event", kWindowCreatedEvent}, {"handler", 1}}).ok);
  ASSERT_TRUE(shell.call("main", "event:listen", {{"event", kWindowErrorEvent}, {"handler", 2}}).ok);
  // RecordingHost does not report how a create ended, so the test makes these two calls itself.
  shell.core.window_created("stage");
  shell.core.window_failed("projection", "no display");
  ASSERT_EQ(shell.host.delivered.size(), 2u);
  EXPECT_EQ(shell.host.delivered[0].payload, Json({{"label", "stage"}}));
  EXPECT_EQ(shell.host.delivered[1].payload, Json({{"label", "projection"}, {"error", "no display"}}));
}

TEST(Replies, AWindowThatClosesAnswersItsPendingCallsWithAnError) {
  PendingReplies pending;
  std::vector<std::string> answers;
  // name is captured by value because the Reply outlives this call and the string passed in;
  // answers is captured by reference so that all replies write to one list.
  auto reply = [&](const std::string& name) {
    return Reply([&answers, name](bool ok, const Json& v) {
      answers.push_back(name + (ok ? " ok" : " error: " + v.get<std::string>()));
    });
  };
  const Reply waiting = reply("stage call");
  const Reply answered = reply("answered call");
  const Reply other = reply("main call");
  pending.track("stage", waiting);
  pending.track("stage", answered);
  pending.track("main", other);
  // Answered before the window closes, so the close must not add an error for it.
  answered.resolve(1);
  pending.window_closed("stage");
  waiting.resolve(2);  // too late: already answered
  EXPECT_EQ(answers, (std::vector<std::string>{"answered call ok",
                                               "stage call error: La ventana «stage» se cerró antes de responder"}));
  // It was tracked under main, so closing stage must leave it waiting.
  EXPECT_FALSE(other.answered());
}

// The host only notes the exit, so the test goes on and one Shell can serve both commands. The
// code 3 must reach the host unchanged.
TEST(Process, ExitAndRestartAnswerFirst) {
  Shell shell;
  EXPECT_TRUE(shell.call("main", "process:exit", {{"code", 3}}).ok);
  EXPECT_TRUE(shell.call("stage", "process:restart").ok);
  EXPECT_EQ(shell.host.calls, (std::vector<std::string>{"exit 3", "restart"}));
}
