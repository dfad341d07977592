#pragma once
#include <functional>
#include <memory>
#include <string>

#include "db/database.hpp"

namespace orvanta::db {

std::unique_ptr<Connection> open_postgres(const std::string& url);

// Receives NOTIFY messages of one channel on its own connection, reconnecting after a loss.
// The callback runs on the listener's thread.
class NotificationListener {
 public:
  using Callback = std::function<void(const std::string& payload)>;
  NotificationListener(std::string url, std::string channel, Callback callback);
  ~NotificationListener();  // stops the thread
  NotificationListener(const NotificationListener&) = delete;
  NotificationListener& operator=(const NotificationListener&) = delete;

  // Blocks until LISTEN is in place the first time (or the wait gives up), so that nothing
  // sent after start-up is missed.
  bool wait_ready(std::chrono::milliseconds timeout);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace orvanta::db
