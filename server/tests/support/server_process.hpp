#pragma once
#include <sys/types.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace orvanta::testing {

// The real server binary started for a test, with its own settings, on a free port.
class ServerProcess {
 public:
  // Starts the server and waits for its "listening on" line; throws when it exits first.
  explicit ServerProcess(std::map<std::string, std::string> env);
  ~ServerProcess();  // SIGTERM, then SIGKILL if it hangs
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  unsigned short port() const { return port_; }
  std::string output() const;
  // Waits until the output contains `text` (or the process ends); returns whether it did.
  bool wait_for_output(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(20)) const;
  // Sends SIGTERM and waits; returns the exit status.
  int terminate();
  void kill();  // SIGKILL, as a crash would
  bool running() const;

 private:
  void read_output(int fd);
  int wait_exit();

  pid_t pid_ = -1;
  unsigned short port_ = 0;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::string output_;
  bool exited_ = false;
  int status_ = 0;
};

}  // namespace orvanta::testing
