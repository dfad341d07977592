/*
 * Runs the two startup steps whose failure ends the program: building the application context and
 * installing the services. The context is built on its own thread, which hands its result or error
 * text back through a shared Job. Both steps report through fail, which prints the message and
 * exits.
 */
#include "startup.hpp"

#include <pthread.h>

#include <cstdlib>
#include <exception>
#include <optional>

namespace orvanta::shell {
namespace {

struct Job {
  const std::function<AppContext()>* build;
  std::optional<AppContext> context;
  std::string error;
};

// Exceptions are turned into text here because one that escaped a thread's start function would
// end the process without the message.
void* run_job(void* data) {
  auto* job = static_cast<Job*>(data);
  try {
    job->context.emplace((*job->build)());
  } catch (const std::exception& e) {
    job->error = e.what();
  } catch (...) {
    job->error = "unknown error";
  }
  return nullptr;
}

[[noreturn]] void fail(std::ostream& err, const std::string& message) {
  err << message << std::endl;
  std::exit(kStartupFailureStatus);
}

}  // namespace

AppContext build_context_or_exit(const std::function<AppContext()>& build, std::ostream& err) {
  Job job{&build, std::nullopt, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The reason for a separate thread: its stack size can be chosen, unlike that of the calling
  // thread.
  pthread_attr_setstacksize(&attributes, kContextThreadStack);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, run_job, &job);
  pthread_attr_destroy(&attributes);
  if (started != 0) fail(err, "fatal: could not start the context thread");
  // `job` lives on this stack, so the join must come before it is read or goes out of scope.
  pthread_join(thread, nullptr);
  if (!job.context) fail(err, "fatal: could not build the application context: " + job.error);
  return std::move(*job.context);
}

void run_setup_or_exit(const std::vector<ServiceRegistration>& services, std::ostream& err) {
  // Services install in list order, and the first failure exits, so later ones are not tried.
  for (const auto& service : services) {
    try {
      service.install();
    } catch (const std::exception& e) {
      fail(err, "fatal setup error: the " + service.name + " service could not be registered: " + e.what());
    }
  }
}

}  // namespace orvanta::shell
