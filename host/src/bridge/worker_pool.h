// A fixed set of background threads for commands that may wait a long time (the
// save dialog, downloads). Tasks run in no particular order relative to each other.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace bridge {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  // Waits for the running tasks and drops the queued ones.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> task);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace bridge
