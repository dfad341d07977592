// A few worker threads for blocking work (downloads, unpacking) so the event loop never waits.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace orvanta::update {

class TaskPool {
 public:
  explicit TaskPool(std::size_t workers);
  // Stops taking tasks. Workers finish the task in hand and end on their own: the process may exit while a
  // download runs, without waiting for it.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void post(std::function<void()> task);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace orvanta::update
