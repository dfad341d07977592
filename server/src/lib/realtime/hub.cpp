/*
 * Keeps the connected sockets by user and moves events between features and clients. publish and
 * end_sessions hand their message to the fan-out, which brings it back through deliver_encoded;
 * without a fan-out, or when it fails, they act on the local sockets directly. Client messages
 * enter by receive and go to the handler registered for their event. mutex_ guards the registry
 * and the handlers and is released before a socket or handler is called, so these may call the hub
 * again. fanout_ is read without the lock, so set it before publishing starts.
 */
#include "realtime/hub.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "core/log.hpp"
#include "http/json.hpp"

namespace orvanta::realtime {
namespace json = boost::json;

std::string Hub::envelope(std::string_view event, const json::value& data) {
  return json::serialize(json::object{{"event", event}, {"data", data}});
}

// The entry holds the socket weakly, so being registered does not keep it alive. There is no check
// for duplicates: a socket added twice would get each event twice.
void Hub::add(const http::Principal& owner, const std::shared_ptr<Socket>& socket) {
  std::lock_guard lock(mutex_);
  sockets_[owner.user_id].push_back({owner.session_id, socket});
}

// Also clears entries of this user whose sockets are already gone. An unknown user or a socket
// removed earlier is no error, so it can follow close_sessions or be called twice.
void Hub::remove(const std::string& user_id, const Socket* socket) {
  std::lock_guard lock(mutex_);
  auto it = sockets_.find(user_id);
  if (it == sockets_.end()) return;
  auto& list = it->second;
  std::erase_if(list, [&](const Entry& entry) {
    auto strong = entry.socket.lock();
    return !strong || strong.get() == socket;
  });
  // A user without entries leaves the map, so it does not grow with everyone who ever connected.
  if (list.empty()) sockets_.erase(it);
}

std::size_t Hub::connection_count() const {
  std::lock_guard lock(mutex_);
  std::size_t total = 0;
  // Counts entries, so a socket that is gone but not yet removed still counts.
  for (const auto& [user, list] : sockets_) total += list.size();
  return total;
}

std::size_t Hub::connection_count(const std::string& user_id) const {
  std::lock_guard lock(mutex_);
  auto it = sockets_.find(user_id);
  return it == sockets_.end() ? 0 : it->second.size();
}

void Hub::publish(const std::vector<std::string>& user_ids, EventName name, const json::value& data) {
  const std::string_view event = name.text();
  if (user_ids.empty()) return;
  json::array users;
  for (const auto& id : user_ids) users.emplace_back(id);
  if (fanout_) {
    const std::string encoded = json::serialize(json::object{{"users", users}, {"event", event}, {"data", data}});
    // A successful broadcast comes back to this process as well; delivering here too would send
    // the event twice.
    if (fanout_->broadcast(encoded)) return;
    log::error("realtime: fan-out failed; delivering on this server only");
  }
  // The text is serialised once and shared by all receiving sockets.
  deliver(user_ids, std::make_shared<const std::string>(envelope(event, data)));
}

void Hub::end_sessions(const std::string& user_id, const std::vector<std::string>& session_ids) {
  if (session_ids.empty()) return;
  if (fanout_) {
    json::array sessions;
    for (const auto& id : session_ids) sessions.emplace_back(id);
    if (fanout_->broadcast(json::serialize(json::object{{"user", user_id}, {"endedSessions", sessions}}))) return;
    log::error("realtime: fan-out failed; closing the ended sessions' sockets on this server only");
  }
  close_sessions(user_id, session_ids);
}

// The keys tell the two kinds of message apart: {"user":"u1","endedSessions":["s1"]} closes
// session s1 of u1, while "users", "event" and "data" together make an event. Anything of another
// shape is dropped without a log line, and ids that are not strings are skipped.
void Hub::deliver_encoded(std::string_view encoded) {
  boost::system::error_code ec;
  json::value value = json::parse(encoded, ec);
  if (ec || !value.is_object()) return;
  const auto& object = value.as_object();
  if (const auto* ended = object.if_contains("endedSessions")) {
    const auto* user = object.if_contains("user");
    if (!ended->is_array() || !user || !user->is_string()) return;
    std::vector<std::string> ids;
    for (const auto& id : ended->as_array())
      if (id.is_string()) ids.emplace_back(id.as_string());
    return close_sessions(std::string(user->as_string()), ids);
  }
  const auto* users = object.if_contains("users");
  const auto* event = object.if_contains("event");
  const auto* data = object.if_contains("data");
  if (!users || !users->is_array() || !event || !event->is_string() || !data) return;
  std::vector<std::string> ids;
  for (const auto& id : users->as_array())
    if (id.is_string()) ids.emplace_back(id.as_string());
  deliver(ids, std::make_shared<const std::string>(envelope(event->as_string(), *data)));
}

// Collects strong pointers under the lock and sends after it, so a socket removed meanwhile stays
// alive until its send returns. Users without sockets here are skipped; an id listed twice is
// served twice.
void Hub::deliver(const std::vector<std::string>& user_ids, std::shared_ptr<const std::string> text) {
  std::vector<std::shared_ptr<Socket>> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& id : user_ids) {
      auto it = sockets_.find(id);
      if (it == sockets_.end()) continue;
      for (const auto& entry : it->second)
        if (auto socket = entry.socket.lock()) targets.push_back(std::move(socket));
    }
  }
  for (const auto& socket : targets) socket->send(text);
}

// The sockets leave the registry at once, so that no event published from now on reaches them.
void Hub::close_sessions(const std::string& user_id, const std::vector<std::string>& session_ids) {
  std::vector<std::shared_ptr<Socket>> ended;
  std::vector<SessionsEndedHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    // Copied so that they can run without the lock; the mutex is not recursive, and a handler
    // calling the hub would otherwise block on itself. They are told even when the user has no
    // socket on this server.
    handlers = sessions_ended_handlers_;
    if (auto it = sockets_.find(user_id); it != sockets_.end()) {
      std::erase_if(it->second, [&](const Entry& entry) {
        if (std::find(session_ids.begin(), session_ids.end(), entry.session_id) == session_ids.end()) return false;
        // An entry of an ended session goes even if its socket has expired; only living ones are
        // kept for closing.
        if (auto socket = entry.socket.lock()) ended.push_back(std::move(socket));
        return true;
      });
      if (it->second.empty()) sockets_.erase(it);
    }
  }
  // Listeners hear of the end before the sockets close, outside the lock.
  for (const auto& handler : handlers) handler(session_ids);
  for (const auto& socket : ended) socket->close(CloseCode::session_ended);
}

void Hub::on_sessions_ended(SessionsEndedHandler handler) {
  std::lock_guard lock(mutex_);
  sessions_ended_handlers_.push_back(std::move(handler));
}

// One handler per event: registering the same name again replaces the earlier one.
void Hub::on(std::string event, InboundHandler handler) {
  std::lock_guard lock(mutex_);
  handlers_[std::move(event)] = std::move(handler);
}

// Answers "ping" before looking up handlers, so one registered under that name is not reached. An
// event nobody registered is ignored, and missing data reaches the handler as null. What a handler
// throws passes to the caller.
void Hub::receive(const http::Principal& from, Socket& socket, std::string_view text) const {
  boost::system::error_code ec;
  json::value value = json::parse(text, ec);
  // Malformed messages are ignored, and so are texts holding NUL, as at the HTTP boundary.
  if (ec || !value.is_object() || http::holds_nul(value)) return;
  const auto* event = value.as_object().if_contains("event");
  if (!event || !event->is_string()) return;
  const auto* data = value.as_object().if_contains("data");
  const json::value payload = data ? *data : json::value(nullptr);
  if (event->as_string() == "ping") {
    socket.send(std::make_shared<const std::string>(envelope("pong", payload)));
    return;
  }
  InboundHandler handler;
  {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(std::string_view(event->as_string()));
    if (it == handlers_.end()) return;
    // Copied under the lock and called after it, so a slow handler does not hold up deliveries.
    handler = it->second;
  }
  handler(from, payload);
}

void Hub::set_fanout(std::unique_ptr<Fanout> fanout) { fanout_ = std::move(fanout); }

// Closes without emptying the registry; each socket is expected to remove itself once its
// connection ends.
void Hub::close_all() {
  std::vector<std::shared_ptr<Socket>> all;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [user, list] : sockets_)
      for (const auto& entry : list)
        if (auto socket = entry.socket.lock()) all.push_back(std::move(socket));
  }
  for (const auto& socket : all) socket->close(CloseCode::going_away);
}

}  // namespace orvanta::realtime
