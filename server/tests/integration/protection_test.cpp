/*
 * Sends hostile, broken and unusual HTTP requests to a running server and checks that each is
 * stopped at the right layer with the right answer. Each test starts the server, with settings
 * where it needs them, and then calls it. Many calls use a sign-in with an unknown account: a 401
 * there means the request passed the earlier checks and reached the handler, while 403, 413 or 431
 * means it was stopped before. Signed calls take their time stamp from the wall clock here, so the
 * test and the server must agree on the time.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "server_fixture.hpp"

namespace {
using namespace orvanta::testing;
namespace json = boost::json;

// Wall-clock milliseconds since the Unix epoch. A steady clock would not do, because the server
// compares this value with its own clock.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class Protection : public ServerTest {};

TEST_P(Protection, DesktopCallsMustCarryAValidFreshSignature) {
  start();
  const std::string body = json::serialize(json::object{{"email", "x@example.com"}, {"password", "incorrecta"}});
  // The target has a query, so the accepted call below also shows that signer and server treat a
  // query alike.
  const std::string target = "/api/auth/login?from=shell";
  // Target and body stay fixed, so the headers are the only thing that differs between the cases.
  auto with = [&](HeaderList headers) { return call("POST", target, body, headers); };
  // A well-signed call reaches the handler (401: no such account).
  EXPECT_EQ(with(signed_headers(kSigningKey, "POST", target, body, now_ms())).status, 401);

  struct Case {
    const char* name;
    HeaderList headers;
  };
  auto tampered = signed_headers(kSigningKey, "POST", target, body, now_ms());
  // Changes one character of the third header. Picking 'b' when it is already 'a' guarantees a
  // real change, whatever the signature starts with. The header is found by its position, so this
  // depends on the order in which signed_headers returns the list.
  tampered[2].second[0] = tampered[2].second[0] == 'a' ? 'b' : 'a';
  // Each row spoils one thing and keeps the rest right. The old one is signed correctly but
  // 600,000 ms in the past, so only its age can refuse it.
  const Case refused[] = {
      {"unsigned desktop call", {{"X-Client-Type", "desktop"}}},
      {"unsigned call from the shell's origin", {{"Origin", "orvanta://localhost"}}},
      {"wrong key", signed_headers("other-key", "POST", target, body, now_ms())},
      {"tampered signature", tampered},
      {"ten minutes old", signed_headers(kSigningKey, "POST", target, body, now_ms() - 10 * 60 * 1000)},
      {"signed for another body", signed_headers(kSigningKey, "POST", target, "{}", now_ms())},
  };
  for (const auto& c : refused) {
    auto answer = with(c.headers);
    EXPECT_EQ(answer.status, 403) << c.name;
    // The sentence is the same for every reason, so the answer does not tell a caller which part
    // of the check failed.
    EXPECT_EQ(answer.error(), "La firma de la solicitud no es válida") << c.name;
  }
  // The browser edition sends no signature.
  EXPECT_EQ(with({}).status, 401);
}

TEST_P(Protection, SignedUploadFormCountsAsNoBody) {
  start();
  const std::string target = "/api/auth/login";
  const std::string form =
      "--orvanta\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\nhola\r\n--orvanta--\r\n";
  // Takes the headers by value and adds the content type after signing, so the lists in the table
  // below stay as they were signed.
  auto upload = [&](HeaderList headers) {
    headers.emplace_back("Content-Type", "multipart/form-data; boundary=orvanta");
    return call("POST", target, form, headers);
  };
  // The desktop client signs a form as no body: the call passes the check and reaches the
  // handler, which takes JSON only (400).
  EXPECT_EQ(upload(signed_headers(kSigningKey, "POST", target, "", now_ms())).status, 400);

  auto altered = signed_headers(kSigningKey, "POST", target, "", now_ms());
  altered[2].second[0] = altered[2].second[0] == 'a' ? 'b' : 'a';
  // The second row is a correct signature over the bytes actually sent. It must fail, since the
  // server checks a form as if the body were empty.
  const std::pair<const char*, HeaderList> refused[] = {
      {"altered signature", altered},
      {"signed over the form's bytes", signed_headers(kSigningKey, "POST", target, form, now_ms())},
  };
  for (const auto& [name, headers] : refused) {
    auto answer = upload(headers);
    EXPECT_EQ(answer.status, 403) << name;
    EXPECT_EQ(answer.error(), "La firma de la solicitud no es válida") << name;
  }
}

TEST_P(Protection, UnsignedDesktopCallsMayBeAllowedBySetting) {
  // The setting lifts only the demand for a signature. The unsigned call reaches the handler
  // (401), while one signed with another key is still refused.
  start({{"ORVANTA_REQUIRE_SIGNATURE", "0"}});
  const std::string body = R"({"email":"x@example.com","password":"incorrecta"})";
  EXPECT_EQ(call("POST", "/api/auth/login", body, {{"X-Client-Type", "desktop"}}).status, 401);
  // A signature that is present must still be right.
  EXPECT_EQ(
      call("POST", "/api/auth/login", body, signed_headers("other", "POST", "/api/auth/login", body, now_ms())).status,
      403);
}

TEST_P(Protection, CorsAllowsOnlyTheShellAndTheServersOwnOrigin) {
  start();
  // Asks what a browser asks before a cross-origin POST that carries JSON and a signature header.
  auto preflight = [&](const std::string& origin) {
    return call("OPTIONS", "/api/auth/login", std::nullopt,
                {{"Origin", origin},
                 {"Access-Control-Request-Method", "POST"},
                 {"Access-Control-Request-Headers", "content-type,x-app-signature"}});
  };
  auto shell = preflight("orvanta://localhost");
  EXPECT_EQ(shell.status, 204);
  EXPECT_EQ(shell.headers["access-control-allow-origin"], "orvanta://localhost");
  EXPECT_NE(shell.headers["access-control-allow-headers"].find("X-App-Signature"), std::string::npos);
  // Without this header browsers do not let a page on another origin read answers to requests sent
  // with cookies.
  EXPECT_EQ(shell.headers.count("access-control-allow-credentials"), 0u);
  EXPECT_EQ(preflight("https://evil.example").status, 403);

  const std::string body = R"({"email":"x@example.com","password":"incorrecta"})";
  // Browsers send some cross-origin POSTs without a preflight, so the call itself has to be
  // refused as well, not just the question before it.
  auto foreign = call("POST", "/api/auth/login", body, {{"Origin", "https://evil.example"}});
  EXPECT_EQ(foreign.status, 403);
  EXPECT_EQ(foreign.headers.count("access-control-allow-origin"), 0u);
  // Browsers add Origin to same-origin POSTs too, so the server must know its own address. The
  // port is known only once it has started.
  const std::string self = "http://127.0.0.1:" + std::to_string(port());
  EXPECT_EQ(call("POST", "/api/auth/login", body, {{"Origin", self}}).status, 401);
}

TEST_P(Protection, BadInputGetsASpanishErrorAndNoInternals) {
  start();
  // A hundred arrays inside each other, properly closed: the text is well-formed, so only its
  // depth can be the reason for the refusal.
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "[";
  for (int i = 0; i < 100; ++i) deep += "]";
  struct Case {
    const char* name;
    std::string method, target;
    std::optional<std::string> body;
    int status;
    const char* error;
  };
  // The rows follow a request inwards: route, method, size, parsing, shape, fields and finally the
  // handler. The SQL text gets the ordinary 401 of an unknown account, which shows it was treated
  // as a plain value.
  const Case cases[] = {
      {"unknown call", "GET", "/api/no-such-thing", std::nullopt, 404, "No encontramos lo que buscabas"},
      {"wrong method", "DELETE", "/api/auth/login", std::nullopt, 405, "Método no permitido"},
      {"malformed JSON", "POST", "/api/auth/login", "{\"email\":", 400,
       "El cuerpo de la solicitud no es un JSON válido"},
      {"invalid UTF-8", "POST", "/api/auth/login", "{\"email\":\"\xff\xfe\",\"password\":\"x\"}", 400,
       "El cuerpo de la solicitud no es un JSON válido"},
      {"deeply nested", "POST", "/api/auth/login", "{\"email\":" + deep + "}", 400,
       "El cuerpo de la solicitud no es un JSON válido"},
      {"not an object", "POST", "/api/auth/login", "[1,2]", 400, "El cuerpo de la solicitud debe ser un objeto JSON"},
      {"no body", "POST", "/api/auth/login", std::nullopt, 400, "El cuerpo de la solicitud debe ser un objeto JSON"},
      {"wrong type", "POST", "/api/auth/login", R"({"email":["a"],"password":"x"})", 400,
       "El campo «email» debe ser un texto"},
      {"unknown field", "POST", "/api/auth/login", R"({"email":"a@b.co","password":"x","role":"admin"})", 400,
       "El campo «role» no se reconoce"},
      {"oversized body", "POST", "/api/auth/login", "{\"email\":\"" + std::string(200 * 1024, 'a') + "\"}", 413,
       "La solicitud es demasiado grande"},
      // Past the HTTP parser's own default limit (1 MiB): still the route's answer.
      {"body of 5 MB", "POST", "/api/auth/login", "{\"email\":\"" + std::string(5 * 1000 * 1000, 'a') + "\"}", 413,
       "La solicitud es demasiado grande"},
      {"SQL in a field", "POST", "/api/auth/login", R"({"email":"a' OR '1'='1","password":"x"})", 401,
       "Correo electrónico o contraseña incorrectos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = call(c.method, c.target, c.body);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.error(), c.error);
    for (const char* internal : {"SELECT", "sqlite", "postgres", "exception", "what()"})
      EXPECT_EQ(answer.body.find(internal), std::string::npos);
  }
  // One header of 40 KiB, which is refused for its size before the route matters.
  auto long_header = call("GET", "/api/auth/verify-email/x", std::nullopt, {{"X-Long", std::string(40 * 1024, 'h')}});
  EXPECT_EQ(long_header.status, 431);
  EXPECT_EQ(long_header.error(), "Los encabezados de la solicitud son demasiado grandes");
  // The server is still fine afterwards.
  EXPECT_EQ(call("GET", "/api/no-such-thing").status, 404);
}

// A client that sends half a request and stops is disconnected when the time-out passes.
TEST_P(Protection, SlowClientIsDisconnected) {
  // A short time-out keeps the test quick; the socket's own guard of 30 seconds is a hundred times
  // longer.
  start({{"ORVANTA_REQUEST_TIMEOUT_MS", "300"}});
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port());
  ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  timeval guard{30, 0};  // only so that a broken server cannot hang the test run
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  // Announces 50 bytes of body and sends 8, so the server is left waiting for 42 that never come.
  const std::string partial = "POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\n{\"email\"";
  ASSERT_EQ(::send(fd, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));
  char buffer[256];
  // 0 means the other side closed the connection. If the guard ran out instead, recv would return
  // -1, so the two cannot be confused.
  const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
  EXPECT_EQ(n, 0) << "the server should have closed the connection";
  ::close(fd);
  EXPECT_EQ(call("GET", "/api/no-such-thing").status, 404);
}

TEST_P(Protection, ServesTheBrowserEditionWithRouteFallback) {
  // The client files are written before the start, which is given their directory as a setting.
  const auto client = std::filesystem::path(database_->data_dir()) / "client";
  std::filesystem::create_directories(client / "assets");
  std::ofstream(client / "index.html") << "<!doctype html><title>Orvanta</title>";
  std::ofstream(client / "assets" / "app-1a2b.js") << "console.log(1)";
  start({{"ORVANTA_CLIENT_DIR", client.string()}});
  struct Case {
    const char* target;
    int status;
    const char* contains;
    const char* cache;
  };
  // A path that is no file gets the index page, so the client can route it, but under /assets/ and
  // /api/ it is a 404: a script request answered with HTML would fail confusingly. Only existing
  // assets are cached for long (31536000 seconds is 365 days), so changed content needs a new file
  // name, while the index page is rechecked each time.
  const Case cases[] = {
      {"/", 200, "<title>Orvanta</title>", "no-cache"},
      {"/worship/display?x=1", 200, "<title>Orvanta</title>", "no-cache"},
      {"/assets/app-1a2b.js", 200, "console.log", "public, max-age=31536000, immutable"},
      {"/assets/app-gone.js", 404, "No encontramos", "no-store"},
      {"/api/unknown", 404, "No encontramos", "no-store"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    auto answer = call("GET", c.target);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_NE(answer.body.find(c.contains), std::string::npos);
    EXPECT_EQ(answer.headers["cache-control"], c.cache);
  }
}

// Runs each test once for every backend, named after it.
INSTANTIATE_TEST_SUITE_P(Backends, Protection, all_backends(), BackendName());

}  // namespace
