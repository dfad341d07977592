#include "http/later.hpp"

#include <exception>
#include <thread>

namespace orvanta::http {

Response answer_later(std::function<AnswerStep()> wait) {
  Response later;
  later.awaited = [wait = std::move(wait)](const Settle& settle) {
    // A thread per call: the callers cap the calls in flight, and a detached thread holds no pool
    // whose owner the call's own answer might release.
    std::thread([wait, settle] {
      AnswerStep step;
      try {
        step = wait();
      } catch (...) {
        step = [failure = std::current_exception()]() -> Response { std::rethrow_exception(failure); };
      }
      settle(step);
    }).detach();
  };
  return later;
}

}  // namespace orvanta::http
