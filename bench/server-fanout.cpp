// Fan-out benchmark: N WebSockets of N users, one event published to all of them; prints
// the time until the last socket received it.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/runtime.hpp"
#include "auth/tokens.hpp"
#include "core/crypto.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "module/module.hpp"
#include "realtime/hub.hpp"

namespace beast = boost::beast;
namespace asio = boost::asio;
using namespace orvanta;
using SteadyClock = std::chrono::steady_clock;

namespace {

// What the main thread and the client thread share in one round. The mutex guards remaining and
// last: main sets remaining to the number of sockets, each received message lowers it, and last
// keeps the time of the latest one.
struct Round {
  std::mutex mutex;
  std::condition_variable done;
  int remaining = 0;
  SteadyClock::time_point last;
};

// The client end of one WebSocket, reading in a loop. It must be owned by a shared_ptr before
// read() is called, because the pending handler keeps it alive through shared_from_this, which
// throws otherwise.
class Reader : public std::enable_shared_from_this<Reader> {
 public:
  Reader(asio::io_context& io, Round& round) : ws_(io), round_(round) {}
  beast::websocket::stream<beast::tcp_stream>& ws() { return ws_; }
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      // Returning without a new read ends the loop and drops the handler's reference to the
      // reader.
      if (ec) return;
      // async_read appends to the buffer, so without this each message would pile up behind the
      // earlier ones.
      self->buffer_.consume(self->buffer_.size());
      {
        std::lock_guard lock(self->round_.mutex);
        // Each message overwrites the time under the lock, so when remaining reaches 0 it is that
        // of the last socket.
        self->round_.last = SteadyClock::now();
        if (--self->round_.remaining == 0) self->round_.done.notify_all();
      }
      self->read();
    });
  }

 private:
  beast::websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  Round& round_;
};

}  // namespace

int main(int argc, char** argv) {
  const int sockets = argc > 1 ? std::stoi(argv[1]) : 1000;
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 20;
  // Both ends of each connection live in this process, so 1,000 sockets take more than 2,000
  // descriptors.
  rlimit limit{8192, 8192};
  setrlimit(RLIMIT_NOFILE, &limit);
  crypto::initialise();

  const auto dir = std::filesystem::temp_directory_path() / ("orvanta-fanout-" + crypto::random_id().substr(0, 8));
  std::filesystem::create_directories(dir);
  Config config;
  // Port 0 lets the system pick a free port; runtime.port() tells the clients which one it was.
  config.port = 0;
  config.data_dir = dir;
  config.threads = 2;
  auto database = db::open({"", (dir / "orvanta.db").string(), 4, std::chrono::milliseconds(5000)});
  const auto modules = app::all_modules();
  db::migrate(*database, app::all_migrations(modules));

  // N users, each signed in once (password hashing skipped: not what is measured).
  auth::TokenService tokens(*database, {});
  // Parallel lists: access[i] is the token of users[i]. The tokens open the sockets and the ids
  // address the event.
  std::vector<std::string> users, access;
  database->transaction([&](db::Session& s) {
    for (int i = 0; i < sockets; ++i) {
      const std::string id = crypto::random_id();
      s.execute(
          "INSERT INTO users (id, email, email_key, first_name, last_name, password_hash, created_at, updated_at)"
          " VALUES ($1, $2, $2, 'B', 'U', 'x', 0, 0)",
          {id, "u" + std::to_string(i) + "@example.com"});
      users.push_back(id);
      access.push_back(tokens.start_session(s, id).access_token);
    }
  });

  // Only the fan-out is measured: no Bible import in the background.
  ::setenv("ORVANTA_SWORD_DIR", (dir / "no-texts").c_str(), 1);
  ::setenv("ORVANTA_CROSSREF_FILE", (dir / "no-cross-references").c_str(), 1);
  auto runtime_owner = std::make_unique<app::Runtime>(config, *database, modules);
  app::Runtime& runtime = *runtime_owner;
  // run() blocks while the server works, so it gets a thread of its own.
  std::thread server([&] { runtime.run(); });

  // Declared before io and readers so that it is destroyed after them, as the readers hold a
  // reference to it.
  Round round;
  asio::io_context io;
  std::vector<std::shared_ptr<Reader>> readers;
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), runtime.port());
  for (int i = 0; i < sockets; ++i) {
    auto reader = std::make_shared<Reader>(io, round);
    beast::get_lowest_layer(reader->ws()).connect(endpoint);
    reader->ws().handshake("127.0.0.1", "/api/ws?token=" + access[static_cast<std::size_t>(i)]);
    readers.push_back(reader);
  }
  // Reads are queued before the client thread starts, since io.run() returns at once when it has
  // no work.
  for (auto& reader : readers) reader->read();
  std::thread client([&] { io.run(); });
  // A finished handshake on the client side does not prove that the hub has registered the socket.
  // Publishing earlier could miss some, and the round would wait for messages that were not sent.
  while (runtime.hub().connection_count() < static_cast<std::size_t>(sockets))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  std::vector<double> times;
  const boost::json::object payload{{"conversationId", "bench"}, {"message", {{"id", "m1"}, {"text", "Hola a todos"}}}};
  for (int r = 0; r < rounds; ++r) {
    {
      // The count is set before publishing, and the lock released, because messages may arrive
      // while publish() is still running.
      std::lock_guard lock(round.mutex);
      round.remaining = sockets;
    }
    const auto start = SteadyClock::now();
    runtime.hub().publish(users, "message:new", payload);
    std::unique_lock lock(round.mutex);
    // The predicate covers both a spurious wake-up and a round that finished before the wait
    // began. The lock is held again afterwards, so reading last is in order.
    round.done.wait(lock, [&] { return round.remaining == 0; });
    times.push_back(std::chrono::duration<double, std::milli>(round.last - start).count());
  }
  std::sort(times.begin(), times.end());
  // With 20 sorted rounds the median is index 10, the upper of the two middle values.
  std::cout << "fan-out of one event to " << sockets << " WebSockets (" << rounds << " rounds, loopback, "
            << std::thread::hardware_concurrency() << " cores)\n"
            << "until the last socket has it: median " << times[times.size() / 2] << " ms, worst " << times.back()
            << " ms\n";

  for (auto& reader : readers) {
    beast::error_code ignored;
    beast::get_lowest_layer(reader->ws()).socket().close(ignored);
  }
  // Makes io.run() return, without which the join would not end; shutdown() does the same for the
  // server thread.
  io.stop();
  client.join();
  runtime.shutdown();
  server.join();
  runtime_owner.reset();  // before the database it uses
  // Closes the database before its directory is deleted.
  database.reset();
  std::filesystem::remove_all(dir);
  return 0;
}
