/*
 * Runs the server binary as a child process and collects what it prints. The constructor prepares
 * the environment, forks, and starts a thread that copies the pipe into output_ under the mutex;
 * the startup line found there supplies the port. Stopping always goes signal, reap, join, because
 * the reader ends only when the pipe closes.
 */
#include "server_process.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <stdexcept>
#include <vector>

#include "checkout_paths.hpp"

extern char** environ;

namespace orvanta::testing {

ServerProcess::ServerProcess(std::map<std::string, std::string> env) {
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    // Splits at the first '=', so a value may itself contain one.
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  merged["ORVANTA_ADDRESS"] = "127.0.0.1";
  // Port 0 lets the system pick a free port, which is read back from the log below.
  merged["ORVANTA_PORT"] = "0";
  merged["ORVANTA_CLIENT_DIR"] = "";
  // No test reads the Bible through the server; importing it at every start would spend seconds of
  // CPU per test. A test that needs the texts sets these itself.
  merged["ORVANTA_SWORD_DIR"] = "/nonexistent/orvanta-test-sword";
  merged["ORVANTA_CROSSREF_FILE"] = "/nonexistent/orvanta-test-crossref";
  // Applied last, so the caller's settings override both the inherited environment and the
  // defaults above.
  for (auto& [key, value] : env) merged[key] = value;
  std::vector<std::string> entries;
  for (auto& [key, value] : merged) entries.push_back(key + "=" + value);
  std::vector<char*> envp;
  // The pointers refer into entries, which must not change any more. All this is built before the
  // fork so the child need not allocate memory.
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // The child sends stdout and stderr into the pipe. If execve fails it leaves with 127, which
  // closes the pipe and ends the wait below early.
  if (pid_ == 0) {
    ::dup2(pipe_fds[1], 1);
    ::dup2(pipe_fds[1], 2);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    char* argv[] = {const_cast<char*>(ORVANTA_SERVER_BINARY), nullptr};
    ::execve(ORVANTA_SERVER_BINARY, argv, envp.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  // The parent has closed its write end, otherwise read would never report the end of the output.
  reader_ = std::thread([this, fd = pipe_fds[0]] { read_output(fd); });
  if (!wait_for_output("listening on http://")) {
    // A throwing constructor runs no destructor, so the child must be reaped and the thread joined
    // here; destroying a joinable thread would end the test program.
    kill();
    throw std::runtime_error("server did not start:\n" + output());
  }
  std::smatch match;
  const std::string text = output();
  if (std::regex_search(text, match, std::regex("listening on http://[0-9.]+:([0-9]+)")))
    port_ = static_cast<unsigned short>(std::stoi(match[1]));
}

ServerProcess::~ServerProcess() {
  if (running()) terminate();
  if (reader_.joinable()) reader_.join();
}

void ServerProcess::read_output(int fd) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    // Locked only for the append, so a blocking read never holds up those who want the output.
    std::lock_guard lock(mutex_);
    output_.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::lock_guard lock(mutex_);
  // Means that the pipe has ended and no more output will come.
  exited_ = true;
}

std::string ServerProcess::output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

bool ServerProcess::wait_for_output(const std::string& text, std::chrono::seconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);
      // The text is looked for before exited_, so a line printed just before the exit still
      // counts.
      if (output_.find(text) != std::string::npos) return true;
      if (exited_) return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Stays true until the process is reaped, even if it has already exited by itself.
bool ServerProcess::running() const { return pid_ > 0; }

int ServerProcess::wait_exit() {
  int status = 0;
  for (int i = 0; i < 3000; ++i) {  // up to 30 s
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Once reaped, the pid may be reused by the system, so it is forgotten and not signalled
      // again.
      pid_ = -1;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

int ServerProcess::terminate() {
  // A repeated call returns the status kept from the first stop.
  if (pid_ <= 0) return status_;
  ::kill(pid_, SIGTERM);
  status_ = wait_exit();
  if (reader_.joinable()) reader_.join();
  return status_;
}

void ServerProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  status_ = wait_exit();
  if (reader_.joinable()) reader_.join();
}

}  // namespace orvanta::testing
