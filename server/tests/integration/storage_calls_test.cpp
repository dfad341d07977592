#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <thread>
#include <vector>

#include "checkout_paths.hpp"
#include "core/clock.hpp"
#include "http/errors.hpp"
#include "multipart_body.hpp"
#include "server_fixture.hpp"
#include "storage/files.hpp"

namespace {
using namespace orvanta;
using namespace orvanta::testing;
namespace fs = std::filesystem;

constexpr const char* kSecret = "storage-test-secret-0123456789";
constexpr const char* kOrganization = "0123456789abcdef0123456789abcdef";
constexpr std::int64_t kMiB = 1024 * 1024;
constexpr const char* kForged = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";

// `size` bytes that differ from place to place, so a misplaced range shows.
std::string bytes_of(std::size_t size) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return out;
}

// A connection the test drives by hand: to send a body in parts, or to stop sending.
class RawConnection {
 public:
  explicit RawConnection(unsigned short port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { close(); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  // The head of an upload from the shell's page whose body is `length` bytes long.
  void send_head(std::size_t length, const std::string& extra_lines = "") {
    send(
        "POST /api/storage/upload HTTP/1.1\r\nHost: x\r\nOrigin: orvanta://localhost\r\n"
        "Content-Type: multipart/form-data; boundary=" +
        std::string(kBoundary) + "\r\nContent-Length: " + std::to_string(length) + "\r\n" + extra_lines + "\r\n");
  }
  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;  // the server closed: what it answered is still readable
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
  }
  // Everything the server sends until it closes the connection; `closed` tells whether it did
  // within the time limit.
  std::string read_until_closed(bool& closed) {
    std::string received;
    char buffer[4096];
    while (true) {
      const auto got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0) {
        closed = got == 0;
        return received;
      }
      received.append(buffer, static_cast<std::size_t>(got));
    }
  }
  // The status of the next answer's head (0 when none comes); its body, if any, is left unread.
  int read_status() {
    char buffer[4096];
    auto end = pending_.find("\r\n\r\n");
    while (end == std::string::npos) {
      const auto got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0) return 0;
      pending_.append(buffer, static_cast<std::size_t>(got));
      end = pending_.find("\r\n\r\n");
    }
    const int status = status_of(pending_);
    pending_.erase(0, end + 4);
    return status;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  static int status_of(const std::string& answer) {
    return answer.starts_with("HTTP/1.1 ") && answer.size() >= 12 ? std::stoi(answer.substr(9, 3)) : 0;
  }

 private:
  int fd_;
  bool connected_ = false;
  std::string pending_;  // received past the last head read
};

class StorageCalls : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    start({{"ORVANTA_STORAGE_SECRET", kSecret}});
    database_->db().transaction([](db::Session& s) {
      s.execute(
          "INSERT INTO organizations (id, name, slug, enabled_features, created_at, updated_at) "
          "VALUES ($1, 'Iglesia', 'iglesia', '{}', 0, 0)",
          {std::string(kOrganization)});
    });
    files_ = files_at(system_now_ms);
  }

  // The service as the server runs it, on the same database, folder and key, at a chosen time.
  std::unique_ptr<storage::Files> files_at(Clock clock) {
    storage::StorageSettings settings;
    settings.dir = fs::path(database_->data_dir()) / "storage";
    settings.secret = kSecret;
    const std::string base = "http://127.0.0.1:" + std::to_string(port());
    return std::make_unique<storage::Files>(
        database_->db(), settings, [base] { return base; }, std::move(clock));
  }

  storage::UploadForm form(const std::string& types, std::int64_t max_size, std::int64_t lifetime_ms = 60'000) {
    return database_->db().transaction([&](db::Session& s) {
      return files_->issue_form(s,
                                {kOrganization, "lessons/videos", types, max_size, "", "", "clase 1.mp4", lifetime_ms});
    });
  }

  HttpResult upload(const storage::UploadForm& form, const std::optional<std::pair<std::string, std::string>>& file,
                    const HeaderList& extra = {}) {
    HeaderList headers{{"Content-Type", std::string("multipart/form-data; boundary=") + kBoundary}};
    headers.insert(headers.end(), extra.begin(), extra.end());
    return call("POST", "/api/storage/upload", multipart(form.fields, file), headers);
  }

  // The path and query of an address this server made.
  std::string target_of(const std::string& address) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port());
    EXPECT_EQ(address.substr(0, base.size()), base);
    return address.substr(base.size());
  }

  struct CommandResult {
    int status = -1;
    std::string output;
  };
  // `orvanta-server store-file ORGANIZATION media/hls PATH` on the test's database and folder.
  CommandResult store_file(const std::string& organization, const fs::path& path) {
    const std::string command = "ORVANTA_DATA_DIR='" + database_->data_dir() + "' ORVANTA_DATABASE_URL='" +
                                database_->url() + "' ORVANTA_STORAGE_SECRET='" + kSecret + "' '" +
                                ORVANTA_SERVER_BINARY + "' store-file " + organization + " media/hls '" +
                                path.string() + "' 2>/dev/null";
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    result.status = ::pclose(pipe);
    return result;
  }

  std::size_t stored_objects() {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(database_->data_dir()) / "storage"))
      count += entry.is_regular_file() ? 1 : 0;
    return count;
  }

  std::int64_t stored_bytes() {
    return database_->db().read([&](db::Session& s) { return files_->stored_bytes(s, kOrganization); });
  }

  std::unique_ptr<storage::Files> files_;
};

TEST_P(StorageCalls, UploadLandsOnceAndReadsBackWithRanges) {
  // Larger than the parser's default body limit, so a route's own limit is what counts.
  const std::string video = bytes_of(2 * kMiB + 17);
  const auto ticket = form("video/*", 3 * kMiB);
  ASSERT_EQ(ticket.fields.front().first, "key");
  EXPECT_EQ(ticket.key.rfind(std::string(kOrganization) + "/lessons/videos/", 0), 0u);
  EXPECT_EQ(ticket.key.find("clase"), std::string::npos);  // the client's name is never the key

  auto landed = upload(ticket, std::pair{"video/mp4", video}, {{"Origin", "orvanta://localhost"}});
  EXPECT_EQ(landed.status, 204) << landed.body;
  EXPECT_EQ(landed.headers["access-control-allow-origin"], "orvanta://localhost");
  // The shell's page sends a preflight before posting with progress events.
  auto preflight = call("OPTIONS", "/api/storage/upload", std::nullopt,
                        {{"Origin", "orvanta://localhost"}, {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.headers["access-control-allow-origin"], "orvanta://localhost");
  EXPECT_EQ(stored_bytes(), static_cast<std::int64_t>(video.size()));

  // A client that waits for the interim answer before its body (curl does for large bodies)
  // gets it once the form's call is admitted.
  {
    const auto waiting = form("video/*", kMiB);
    const std::string body = multipart(waiting.fields, std::pair{"video/mp4", bytes_of(1000)});
    RawConnection client(port());
    ASSERT_TRUE(client.connected());
    client.send_head(body.size(), "Expect: 100-continue\r\n");
    EXPECT_EQ(client.read_status(), 100);
    client.send(body);
    EXPECT_EQ(client.read_status(), 204);
  }

  auto again = upload(ticket, std::pair{"video/mp4", video});
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.error(), "Este formulario de subida ya se usó");

  // A record takes the file once, and only in its own organization.
  database_->db().transaction([&](db::Session& s) {
    EXPECT_FALSE(files_->bind(s, "ffffffffffffffffffffffffffffffff", ticket.key));
    EXPECT_TRUE(files_->bind(s, kOrganization, ticket.key));
    EXPECT_FALSE(files_->bind(s, kOrganization, ticket.key));
  });

  const auto target = target_of(files_->address(ticket.key));
  auto whole = call("GET", target);
  ASSERT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, video);
  EXPECT_EQ(whole.headers["content-type"], "video/mp4");
  EXPECT_EQ(whole.headers["x-content-type-options"], "nosniff");
  EXPECT_EQ(whole.headers["content-disposition"].rfind("attachment; filename=\"clase 1.mp4\"", 0), 0u);
  EXPECT_EQ(whole.headers["content-security-policy"], "sandbox");
  EXPECT_EQ(whole.headers["accept-ranges"], "bytes");
  const auto etag = whole.headers["etag"];
  EXPECT_FALSE(etag.empty());

  const auto size = video.size();
  struct Case {
    const char* range;
    int status;
    std::size_t first;
    std::size_t length;
    std::string content_range;
  };
  const Case cases[] = {
      {"bytes=0-9", 206, 0, 10, "bytes 0-9/" + std::to_string(size)},
      {"bytes=1048576-", 206, 1048576, size - 1048576,
       "bytes 1048576-" + std::to_string(size - 1) + "/" + std::to_string(size)},
      {"bytes=-5", 206, size - 5, 5,
       "bytes " + std::to_string(size - 5) + "-" + std::to_string(size - 1) + "/" + std::to_string(size)},
      {"bytes=10-999999999", 206, 10, size - 10, "bytes 10-" + std::to_string(size - 1) + "/" + std::to_string(size)},
      {"bytes=99999999-", 416, 0, 0, "bytes */" + std::to_string(size)},
      {"items=0-1", 200, 0, size, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    auto answer = call("GET", target, std::nullopt, {{"Range", c.range}});
    EXPECT_EQ(answer.status, c.status);
    if (c.status == 416) {
      EXPECT_EQ(answer.error(), "El rango pedido está fuera del archivo");
    } else {
      EXPECT_EQ(answer.body, video.substr(c.first, c.length));
      EXPECT_EQ(answer.headers["content-security-policy"], "sandbox");
    }
    if (!c.content_range.empty()) {
      EXPECT_EQ(answer.headers["content-range"], c.content_range);
    }
  }
  EXPECT_EQ(call("GET", target, std::nullopt, {{"If-None-Match", etag}}).status, 304);
  // The address is a credential: the access log shows the route's pattern, not the grant.
  const std::string files_path = "/api/storage/files/";
  const auto grant = target.substr(files_path.size(), target.find('/', files_path.size()) - files_path.size());
  ASSERT_GT(grant.size(), 64u);
  EXPECT_TRUE(server_->wait_for_output("GET /api/storage/files/{grant}/{key*} 304"));
  // So it does for a method the address does not take.
  EXPECT_EQ(call("POST", target).status, 405);
  EXPECT_TRUE(server_->wait_for_output("POST /api/storage/files/{grant}/{key*} 405"));
  EXPECT_EQ(server_->output().find(grant), std::string::npos);

  // Inline when asked, for media, still in a sandbox (it changes nothing for media in a page);
  // a day-aligned address is the same all day.
  auto shown = call("GET", target_of(files_->address(ticket.key, {.inline_media = true})));
  EXPECT_EQ(shown.headers["content-disposition"], "inline");
  EXPECT_EQ(shown.headers["content-security-policy"], "sandbox");
  const storage::AddressOptions daily{.day_aligned = true};
  EXPECT_EQ(files_->address(ticket.key, daily),
            files_at([] { return system_now_ms() + 1000; })->address(ticket.key, daily));
  EXPECT_NE(files_->address(ticket.key), files_at([] { return system_now_ms() + 1000; })->address(ticket.key));
}

TEST_P(StorageCalls, BadFormsAndFilesAreRefusedAndLeaveNothing) {
  const std::string small = bytes_of(5000);
  struct Case {
    const char* name;
    std::function<storage::UploadForm()> make;
    std::optional<std::pair<std::string, std::string>> file;
    int status;
    const char* error;
  };
  auto altered = [&](const char* field, const char* value) {
    return [&, field, value] {
      auto f = form("video/*", 1 * kMiB);
      for (auto& [name, v] : f.fields)
        if (name == field) v = value;
      return f;
    };
  };
  const std::pair<std::string, std::string> video{"video/mp4", small};
  const Case cases[] = {
      {"altered size", altered("maxSize", "999999999"), video, 403,
       "El formulario de subida no es válido o ha caducado"},
      {"altered type rule", altered("contentType", "*/*"), video, 403,
       "El formulario de subida no es válido o ha caducado"},
      {"altered key", altered("key", "0123456789abcdef0123456789abcdef/lessons/videos/x"), video, 403,
       "El formulario de subida no es válido o ha caducado"},
      {"forged signature", altered("signature", kForged), video, 403,
       "El formulario de subida no es válido o ha caducado"},
      {"expired", [&] { return form("video/*", kMiB, -1000); }, video, 403,
       "El formulario de subida no es válido o ha caducado"},
      {"wrong type", [&] { return form("video/*,application/pdf", kMiB); }, std::pair{"text/html", small}, 400,
       "El tipo de archivo no está permitido"},
      {"type that would split a header", [&] { return form("video/*", kMiB); },
       std::pair{"video/mp4\nSet-Cookie: a=b", small}, 400, "El tipo de archivo no está permitido"},
      {"too large", [&] { return form("video/*", 4096); }, video, 413, "El archivo es demasiado grande."},
      {"no file", [&] { return form("video/*", kMiB); }, std::nullopt, 400, "Falta el archivo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = upload(c.make(), c.file);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.error(), c.error);
  }
  auto not_multipart = call("POST", "/api/storage/upload", "{}", {{"Content-Type", "application/json"}});
  EXPECT_EQ(not_multipart.status, 400);
  EXPECT_EQ(not_multipart.error(), "La subida no es válida");
  // A file far over its form's size is stopped without the rest being stored.
  auto huge = upload(form("video/*", kMiB), std::pair{"video/mp4", bytes_of(8 * kMiB)});
  EXPECT_EQ(huge.status, 413);

  EXPECT_EQ(stored_objects(), 0u);
  EXPECT_EQ(stored_bytes(), 0);
}

// A client that goes away mid-upload leaves no file, and its form still works.
TEST_P(StorageCalls, InterruptedUploadLeavesNothingBehind) {
  const auto ticket = form("video/*", 4 * kMiB);
  const std::string body = multipart(ticket.fields, std::pair{"video/mp4", bytes_of(3 * kMiB)});
  RawConnection client(port());
  ASSERT_TRUE(client.connected());
  client.send_head(body.size());
  client.send(std::string_view(body).substr(0, body.size() / 2));
  // Half the file is in a temporary file; then the client vanishes.
  const auto temporaries = fs::path(database_->data_dir()) / "storage" / "tmp";
  for (int i = 0; i < 500 && fs::is_empty(temporaries); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(fs::is_empty(temporaries));
  client.close();
  for (int i = 0; i < 500 && stored_objects() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(stored_objects(), 0u);
  EXPECT_EQ(upload(ticket, std::pair{"video/mp4", bytes_of(1000)}).status, 204);
}

// A file too large is answered 413 as soon as that is known, and the connection is closed
// without waiting for the rest of the body, which the client never sends here.
TEST_P(StorageCalls, TooLargeIsAnsweredAtOnceAndClosed) {
  struct Case {
    const char* name;
    std::size_t declared_file;  // the file's size, as the body's length declares it
    std::size_t sent_file;      // how much of it is sent
  };
  const Case cases[] = {
      // The declared length alone is past what the form allows: refused once the form is read.
      {"declared too large", 8 * kMiB, 1000},
      // The declared length fits (fields and headers may take some room), the file does not:
      // refused when its bytes pass the form's size.
      {"grows too large", kMiB + 40 * 1024, kMiB + 20 * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ticket = form("video/*", kMiB);
    const std::string body = multipart(ticket.fields, std::pair{"video/mp4", bytes_of(c.declared_file)});
    const std::size_t file_at = body.find("\r\n\r\n", body.find("name=\"file\"")) + 4;
    RawConnection client(port());
    ASSERT_TRUE(client.connected());
    client.send_head(body.size());
    client.send(std::string_view(body).substr(0, file_at + c.sent_file));
    bool closed = false;
    const auto answer = client.read_until_closed(closed);
    EXPECT_EQ(RawConnection::status_of(answer), 413) << answer;
    EXPECT_NE(answer.find("El archivo es demasiado grande."), std::string::npos);
    // The page reads the status only with the CORS header.
    EXPECT_NE(answer.find("access-control-allow-origin: orvanta://localhost"), std::string::npos);
    EXPECT_TRUE(closed);
    EXPECT_EQ(stored_objects(), 0u);
  }
  EXPECT_EQ(stored_bytes(), 0);
}

// Two uploads of one form at once: the first to finish lands, the other is refused and leaves
// nothing.
TEST_P(StorageCalls, OnlyOneOfTwoConcurrentUploadsOfAFormLands) {
  const auto ticket = form("", 2 * kMiB);
  const std::string first_body = multipart(ticket.fields, std::pair{"application/pdf", bytes_of(kMiB)});
  const std::string second_body = multipart(ticket.fields, std::pair{"application/pdf", bytes_of(kMiB + 1)});
  RawConnection first(port());
  RawConnection second(port());
  ASSERT_TRUE(first.connected() && second.connected());
  first.send_head(first_body.size());
  second.send_head(second_body.size());
  // Both are past the form's check before either finishes.
  first.send(std::string_view(first_body).substr(0, first_body.size() / 2));
  second.send(std::string_view(second_body).substr(0, second_body.size() / 2));
  const auto temporaries = fs::path(database_->data_dir()) / "storage" / "tmp";
  auto open_uploads = [&] { return std::distance(fs::directory_iterator(temporaries), fs::directory_iterator()); };
  for (int i = 0; i < 500 && open_uploads() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(open_uploads(), 2);
  first.send(std::string_view(first_body).substr(first_body.size() / 2));
  EXPECT_EQ(first.read_status(), 204);
  second.send(std::string_view(second_body).substr(second_body.size() / 2));
  EXPECT_EQ(second.read_status(), 409);
  EXPECT_EQ(stored_objects(), 1u);
  EXPECT_EQ(stored_bytes(), static_cast<std::int64_t>(kMiB));
}

// A domain's landing handler runs in the upload's own transaction: what it records commits
// with the file, and when it refuses, neither the file nor the form's use is kept.
TEST_P(StorageCalls, LandingHandlerRunsWithTheFileOrNotAtAll) {
  std::vector<std::string> bound;
  bool refuse = true;
  files_->on_landed("lesson-video", [&](db::Session&, const storage::StoredFile& file, const std::string& subject) {
    if (refuse) throw http::HttpError(404, "No encontramos la leccion");
    bound.push_back(subject + " " + file.key + " " + file.content_type + " " + file.file_name);
  });
  // The client's name is kept to 255 bytes, cut between characters (PostgreSQL refuses half of one).
  std::string long_name;
  for (int i = 0; i < 200; ++i) long_name += "ñ";
  const std::string kept_name = long_name.substr(0, 254);
  const auto ticket = database_->db().transaction([&](db::Session& s) {
    return files_->issue_form(
        s, {kOrganization, "lessons/videos", "video/*", kMiB, "lesson-video", "leccion-7", long_name});
  });
  auto land = [&] {
    auto upload = files_->disk().begin();
    upload->write(bytes_of(1000));
    files_->land(ticket.key, *upload, "video/mp4");
  };
  EXPECT_THROW(land(), http::HttpError);
  EXPECT_TRUE(bound.empty());
  EXPECT_EQ(stored_objects(), 0u);

  refuse = false;
  land();
  EXPECT_EQ(bound, std::vector<std::string>{"leccion-7 " + ticket.key + " video/mp4 " + kept_name});
  EXPECT_EQ(stored_bytes(), 1000);
  // Landed through its handler, the file is already bound: a record cannot take it again,
  // and the sweep keeps it.
  database_->db().transaction([&](db::Session& s) { EXPECT_FALSE(files_->bind(s, kOrganization, ticket.key)); });
  EXPECT_EQ(files_at([] { return system_now_ms() + 25LL * 60 * 60 * 1000; })->sweep(), 0u);
  EXPECT_EQ(stored_objects(), 1u);
  // A form naming a handler nobody registered is a programming error, caught when issued.
  EXPECT_THROW(database_->db().transaction([&](db::Session& s) {
    files_->issue_form(s, {kOrganization, "lessons/videos", "", kMiB, "unknown", "", ""});
  }),
               std::invalid_argument);
}

// An HLS rendition stored by the command line, read through one address signed for its folder.
TEST_P(StorageCalls, FolderAddressesOpenTheFilesUnderThem) {
  const auto folder = fs::path(database_->data_dir()) / "rendition";
  fs::create_directories(folder / "720p");
  std::ofstream(folder / "playlist.m3u8") << "#EXTM3U\n720p/seg0.ts\n";
  std::ofstream(folder / "720p" / "seg0.ts") << bytes_of(3000);
  // An unknown organization stores nothing, nor does a folder holding a symbolic link; then the
  // folder is stored for the real one.
  EXPECT_NE(store_file("ffffffffffffffffffffffffffffffff", folder).status, 0);
  const auto linked = fs::path(database_->data_dir()) / "linked";
  fs::create_directories(linked);
  std::ofstream(linked / "playlist.m3u8") << "#EXTM3U\n";
  fs::create_symlink(folder / "720p" / "seg0.ts", linked / "seg0.ts");
  EXPECT_NE(store_file(kOrganization, linked).status, 0);
  EXPECT_EQ(stored_objects(), 0u);
  const auto stored = store_file(kOrganization, folder);
  ASSERT_EQ(stored.status, 0);
  ASSERT_FALSE(stored.output.empty());
  const std::string key = stored.output.substr(0, stored.output.find('\n'));
  EXPECT_EQ(key.rfind(std::string(kOrganization) + "/media/hls/", 0), 0u);
  EXPECT_EQ(stored_bytes(), static_cast<std::int64_t>(3000 + std::string("#EXTM3U\n720p/seg0.ts\n").size()));

  const auto playlist = target_of(files_->folder_address(key, "playlist.m3u8", {.inline_media = true}));
  auto answer = call("GET", playlist);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.headers["content-type"], "application/vnd.apple.mpegurl");
  EXPECT_EQ(answer.headers["content-disposition"], "inline");
  // The player resolves the playlist's relative names against its address.
  const auto segment = playlist.substr(0, playlist.rfind('/') + 1) + "720p/seg0.ts";
  EXPECT_EQ(call("GET", segment).body, bytes_of(3000));

  // An address for one file opens no other; an expired or altered one opens nothing.
  const auto single = target_of(files_->address(key + "/playlist.m3u8"));
  const auto sibling = single.substr(0, single.rfind('/') + 1) + "720p/seg0.ts";
  auto expired =
      target_of(files_at([] { return system_now_ms() - 5LL * 60 * 60 * 1000; })->address(key + "/playlist.m3u8"));
  auto altered = single;
  altered[altered.find(".a.") + 4] ^= 1;
  for (const auto& refused : {sibling, expired, altered}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(call("GET", refused).status, 403);
  }
  EXPECT_EQ(call("GET", playlist.substr(0, playlist.rfind('/') + 1) + "missing.ts").status, 404);
}

TEST_P(StorageCalls, SweepDeletesReleasedAndUnboundFiles) {
  const std::string content = bytes_of(1000);
  std::vector<storage::UploadForm> forms;
  for (int i = 0; i < 3; ++i) {
    forms.push_back(form("", kMiB));
    ASSERT_EQ(upload(forms.back(), std::pair{"application/pdf", content}).status, 204);
  }
  const auto unused = form("", kMiB);
  database_->db().transaction([&](db::Session& s) {
    ASSERT_TRUE(files_->bind(s, kOrganization, forms[0].key));
    ASSERT_TRUE(files_->bind(s, kOrganization, forms[1].key));
    files_->release(s, "0123456789abcdef0123456789abcdee", forms[0].key);  // not that organization's
    files_->release(s, kOrganization, forms[1].key);                       // its record was deleted
  });
  EXPECT_EQ(stored_bytes(), 2000);  // the released file no longer counts

  // A day and more later, only the file a record still holds is left.
  const auto later = files_at([] { return system_now_ms() + 25LL * 60 * 60 * 1000; });
  EXPECT_EQ(later->sweep(), 2u);
  EXPECT_EQ(stored_objects(), 1u);
  EXPECT_EQ(call("GET", target_of(files_->address(forms[0].key))).body, content);
  for (const auto* gone : {&forms[1], &forms[2]})
    EXPECT_EQ(call("GET", target_of(files_->address(gone->key))).status, 404);
  const auto forms_left = database_->db().read(
      [](db::Session& s) { return s.execute("SELECT COUNT(*) FROM storage_forms").one().integer(0); });
  EXPECT_EQ(forms_left, 0);
  EXPECT_EQ(upload(unused, std::pair{"application/pdf", content}).status, 403);  // swept with the forms
}

// A landing handler runs once the file is in its place under the key, and reads the bytes that
// arrived; a file larger than the handler accepts is refused with the upload's answer, and then
// nothing is kept.
TEST_P(StorageCalls, LandingHandlerReadsTheFileItWasGiven) {
  const std::string content = bytes_of(5000);
  std::vector<std::optional<std::string>> read;
  std::int64_t accepted = kMiB;
  files_->on_landed("minutes", [&](db::Session& s, const storage::StoredFile& file, const std::string&) {
    read.push_back(files_->read(s, file.organization_id, file.key, accepted));
    // Never through another organization.
    EXPECT_EQ(files_->read(s, "ffffffffffffffffffffffffffffffff", file.key, accepted), std::nullopt);
  });
  auto land = [&] {
    const auto ticket = database_->db().transaction([&](db::Session& s) {
      return files_->issue_form(s, {kOrganization, "minutes", "application/pdf", kMiB, "minutes", "", "acta.pdf"});
    });
    auto upload = files_->disk().begin();
    upload->write(content);
    files_->land(ticket.key, *upload, "application/pdf");
  };
  land();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(read[0] == content) << "the handler read " << (read[0] ? read[0]->size() : 0) << " bytes";

  accepted = 4999;
  try {
    land();
    ADD_FAILURE() << "a file larger than the handler reads landed";
  } catch (const http::HttpError& refused) {
    EXPECT_EQ(refused.status, 413);
    EXPECT_STREQ(refused.what(), "El archivo es demasiado grande.");
  }
  EXPECT_EQ(stored_objects(), 1u);
  EXPECT_EQ(stored_bytes(), 5000);
}

// Bytes a domain received in a call of its own are stored like an upload: under a new key,
// within the domain's type and size rules, downloaded in a sandbox, unbound until a record
// takes them and swept after the grace otherwise.
TEST_P(StorageCalls, PutKeepsTheLimitsAndTheSweepOfUploads) {
  const storage::PutRules rules{kOrganization, "notes/attachments", "application/pdf,text/*", 4096};
  struct Refused {
    const char* name;
    const char* type;
    std::size_t size;
    int status;
    const char* error;
  };
  const Refused refused[] = {
      {"type not allowed", "video/mp4", 100, 400, "El tipo de archivo no está permitido"},
      {"type that would split a header", "text/plain\r\nSet-Cookie: a=b", 100, 400,
       "El tipo de archivo no está permitido"},
      {"no type, stored as application/octet-stream", "", 100, 400, "El tipo de archivo no está permitido"},
      {"one byte over the size", "application/pdf", 4097, 413, "El archivo es demasiado grande."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    try {
      files_->put(rules, "nota.pdf", c.type, bytes_of(c.size));
      ADD_FAILURE() << "stored";
    } catch (const http::HttpError& e) {
      EXPECT_EQ(e.status, c.status);
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  // Rules no domain should ask for.
  const storage::PutRules wrong_rules[] = {
      {kOrganization, "Notes", "", 4096},
      {kOrganization, "notes", "", 0},
      {kOrganization, "notes", "", 6LL * 1024 * kMiB},  // past the server's largest upload
      {"../elsewhere", "notes", "", 4096},
  };
  for (const auto& wrong : wrong_rules)
    EXPECT_THROW(files_->put(wrong, "nota.pdf", "application/pdf", "x"), std::invalid_argument) << wrong.prefix;
  EXPECT_EQ(stored_objects(), 0u);
  EXPECT_EQ(stored_bytes(), 0);

  const auto kept = files_->put(rules, "acta de reunión.pdf", "application/pdf", bytes_of(4096));  // at the limit
  EXPECT_EQ(kept.key.rfind(std::string(kOrganization) + "/notes/attachments/", 0), 0u);
  EXPECT_EQ(kept.key.find("acta"), std::string::npos);  // the name is never the key
  EXPECT_EQ(kept.organization_id, kOrganization);
  EXPECT_EQ(kept.content_type, "application/pdf");
  EXPECT_EQ(kept.size, 4096);
  EXPECT_EQ(kept.file_name, "acta de reunión.pdf");
  const std::string script = "<script>fetch('/api/organizations')</script>";
  const auto page = files_->put(rules, "página.html", "text/html", script);
  EXPECT_NE(page.key, kept.key);
  EXPECT_EQ(stored_bytes(), 4096 + static_cast<std::int64_t>(script.size()));

  // A page stored this way never runs as the server's: an attachment in a sandbox, even when
  // its address asks to show it.
  auto answer = call("GET", target_of(files_->address(page.key, {.inline_media = true})));
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, script);
  EXPECT_EQ(answer.headers["content-type"], "text/html");
  EXPECT_EQ(answer.headers["content-disposition"].rfind("attachment; filename=", 0), 0u);
  EXPECT_EQ(answer.headers["content-security-policy"], "sandbox");

  // The record takes one; a day and more later the other is swept, like an upload no record took.
  database_->db().transaction([&](db::Session& s) { EXPECT_TRUE(files_->bind(s, kOrganization, kept.key)); });
  EXPECT_EQ(files_at([] { return system_now_ms() + 25LL * 60 * 60 * 1000; })->sweep(), 1u);
  EXPECT_EQ(stored_objects(), 1u);
  database_->db().transaction([&](db::Session& s) {
    EXPECT_TRUE(files_->read(s, kOrganization, kept.key, kMiB) == bytes_of(4096));
    EXPECT_EQ(files_->read(s, kOrganization, page.key, kMiB), std::nullopt);
    files_->release(s, kOrganization, kept.key);
    EXPECT_EQ(files_->read(s, kOrganization, kept.key, kMiB), std::nullopt) << "released";
  });

  // A drawing whose type hides behind white space is stored under its plain type and downloaded,
  // never shown; a type with any other odd character is refused.
  const storage::PutRules drawings{kOrganization, "notes/drawings", "image/*", 4096};
  const auto drawing = files_->put(drawings, "dibujo.svg", "image/svg+xml\t;a=b", "<svg onload='alert(1)'/>");
  EXPECT_EQ(drawing.content_type, "image/svg+xml;a=b");
  const auto drawn = call("GET", target_of(files_->address(drawing.key, {.inline_media = true})));
  EXPECT_EQ(drawn.headers.at("content-disposition").rfind("attachment; filename=", 0), 0u);
  EXPECT_EQ(drawn.headers.at("content-type"), "image/svg+xml;a=b");
  EXPECT_EQ(drawn.headers.at("content-security-policy"), "sandbox");
  EXPECT_THROW(files_->put(drawings, "x.svg", "image/svg+xml\v;a=b", "<svg/>"), http::HttpError);
}

// Nobody holds an upload connection for long with a trickle of bytes: the form and the start of
// the file must come within a form's worth of bytes and a short time, the file keeps up a rate,
// and one address has a few uploads in flight at most. Refused uploads store nothing.
TEST_P(StorageCalls, HeldUploadConnectionsAreCut) {
  start({{"ORVANTA_STORAGE_SECRET", kSecret},
         {"ORVANTA_STORAGE_UPLOAD_START_MS", "300"},
         {"ORVANTA_STORAGE_UPLOAD_MIN_RATE", "100000"},
         {"ORVANTA_STORAGE_UPLOADS_PER_ADDRESS", "2"}});
  const auto slow = "La subida es demasiado lenta; inténtalo de nuevo con una conexión más estable";
  // Sends the body's first `head` bytes at once, then the rest ten bytes at a time with pauses,
  // until the server answers; its status.
  const auto trickle = [&](const std::string& body, std::size_t head) {
    RawConnection client(port());
    client.send_head(body.size());
    client.send(std::string_view(body).substr(0, head));
    for (std::size_t at = head; at < body.size(); at += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      client.send(std::string_view(body).substr(at, 10));
    }
    bool closed = false;
    const auto answer = client.read_until_closed(closed);
    return std::pair{RawConnection::status_of(answer), answer};
  };
  const auto ticket = form("video/*", kMiB);
  const std::string body = multipart(ticket.fields, std::pair{"video/mp4", bytes_of(400)});
  const auto file_start = body.find("video/mp4\r\n\r\n") + 13;
  const auto [late_file, late_file_answer] = trickle(body, file_start);
  EXPECT_EQ(late_file, 408) << "a file trickling in";
  EXPECT_NE(late_file_answer.find(slow), std::string::npos);
  const auto [late_form, late_form_answer] = trickle(body, 40);
  EXPECT_EQ(late_form, 408) << "a form trickling in";
  const auto in_time = upload(ticket, std::pair{"video/mp4", bytes_of(400)});
  EXPECT_EQ(in_time.status, 204) << "in time, the same upload lands";
  // Junk ahead of the form is not read on for ever.
  const auto flood = call("POST", "/api/storage/upload", std::string(100 * 1024, 'x') + "\r\n" + body,
                          {{"Content-Type", std::string("multipart/form-data; boundary=") + kBoundary}});
  EXPECT_EQ(flood.status, 400);
  EXPECT_EQ(flood.error(), "La subida no es válida");
  EXPECT_EQ(stored_objects(), 1u);

  // Two uploads waiting for their body hold the address's places; a third is refused at once.
  RawConnection first(port());
  RawConnection second(port());
  for (auto* client : {&first, &second}) {
    client->send_head(100, "Expect: 100-continue\r\n");
    EXPECT_EQ(client->read_status(), 100);
  }
  RawConnection third(port());
  third.send_head(100);
  EXPECT_EQ(third.read_status(), 429);
  first.close();
  second.close();
  // Once they are gone, so are their places.
  for (int i = 0; i < 50; ++i) {
    RawConnection again(port());
    again.send_head(100, "Expect: 100-continue\r\n");
    if (again.read_status() == 100) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ADD_FAILURE() << "the places were never given back";
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageCalls, all_backends(), BackendName());

}  // namespace
