#pragma once
#include <algorithm>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "contract/catalogue.hpp"
#include "http/principal.hpp"

namespace orvanta::realtime {

// The name of an event features publish. Only names of the contract's event catalogue
// compile: a new event is added to contract/events.json first.
class EventName {
 public:
  template <std::size_t N>
  consteval EventName(const char (&name)[N]) : name_(name, N - 1) {
    if (std::find(contract::kEventNames.begin(), contract::kEventNames.end(), name_) == contract::kEventNames.end())
      throw "not an event of contract/events.json";
  }
  std::string_view text() const { return name_; }

 private:
  std::string_view name_;
};

// Why the server closes a socket: the WebSocket close code it sends.
enum class CloseCode : std::uint16_t {
  going_away = 1001,     // the server is shutting down
  session_ended = 4001,  // the session was signed out or revoked, or its token is no longer valid
};

// One open WebSocket of a user, as the hub sees it. Implementations queue and write on
// their own network thread; send() and close() may be called from any thread.
class Socket {
 public:
  virtual ~Socket() = default;
  virtual void send(std::shared_ptr<const std::string> text) = 0;
  virtual void close(CloseCode code) = 0;
};

// Carries published events to every server process (PostgreSQL LISTEN/NOTIFY). Without a
// fan-out the hub delivers within this process only.
class Fanout {
 public:
  virtual ~Fanout() = default;
  // Hands an encoded message to all processes, this one included; false when it could not.
  virtual bool broadcast(const std::string& encoded) = 0;
};

// The registry of connected sockets per user and session, and the publish API features use to
// push events: {"event": name, "data": payload} to every socket of the given users.
class Hub {
 public:
  using InboundHandler = std::function<void(const http::Principal& from, const boost::json::value& data)>;

  void add(const http::Principal& owner, const std::shared_ptr<Socket>& socket);
  void remove(const std::string& user_id, const Socket* socket);
  std::size_t connection_count() const;
  std::size_t connection_count(const std::string& user_id) const;

  // Publishes an event to the users' sockets on every server process. Blocks briefly on the
  // database in PostgreSQL mode: call from worker threads.
  void publish(const std::vector<std::string>& user_ids, EventName event, const boost::json::value& data);
  // Closes the sockets of these sessions of the user (CloseCode::session_ended) on every server
  // process; they get no event from then on. Blocks briefly like publish().
  void end_sessions(const std::string& user_id, const std::vector<std::string>& session_ids);

  // Told of sessions ended on any server process, as their sockets close here.
  using SessionsEndedHandler = std::function<void(const std::vector<std::string>& session_ids)>;
  void on_sessions_ended(SessionsEndedHandler handler);

  // Features subscribe to events clients send (e.g. "typing").
  void on(std::string event, InboundHandler handler);
  // Called for each message a socket receives; answers "ping" with "pong" itself.
  void receive(const http::Principal& from, Socket& socket, std::string_view text) const;

  void set_fanout(std::unique_ptr<Fanout> fanout);
  // Acts on a message the fan-out carried (an event or ended sessions) for this process's sockets.
  void deliver_encoded(std::string_view encoded);
  void close_all();

  static std::string envelope(std::string_view event, const boost::json::value& data);

 private:
  struct Entry {
    std::string session_id;
    std::weak_ptr<Socket> socket;
  };

  void deliver(const std::vector<std::string>& user_ids, std::shared_ptr<const std::string> text);
  void close_sessions(const std::string& user_id, const std::vector<std::string>& session_ids);

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Entry>> sockets_;  // by user
  std::map<std::string, InboundHandler, std::less<>> handlers_;
  std::vector<SessionsEndedHandler> sessions_ended_handlers_;
  std::unique_ptr<Fanout> fanout_;
};

}  // namespace orvanta::realtime
