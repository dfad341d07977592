/*
 * Runs posted tasks on detached threads that share one queue, guarded by a mutex and a condition
 * variable.
 */
#include "task_pool.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orvanta::update {

struct TaskPool::State {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> tasks;
  bool stopping = false;
};

TaskPool::TaskPool(std::size_t workers) : state_(std::make_shared<State>()) {
  for (std::size_t i = 0; i < workers; ++i) {
    // Each detached thread holds its own reference to the state, so the queue and mutex outlive
    // the pool while a task is still running.
    std::thread([state = state_] {
      while (true) {
        std::function<void()> task;
        {
          std::unique_lock lock(state->mutex);
          state->ready.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
          if (state->stopping) return;
          task = std::move(state->tasks.front());
          state->tasks.pop_front();
        }
        // Runs outside the lock, so other workers can take tasks and post does not block
        // meanwhile.
        task();
      }
    }).detach();
  }
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->tasks.clear();
  }
  state_->ready.notify_all();
}

void TaskPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return;
    state_->tasks.push_back(std::move(task));
  }
  state_->ready.notify_one();
}

}  // namespace orvanta::update
