#pragma once
// Live building blocks that need no Qt: a serial queue with a thread of its own, and a
// semaphore that blocks. Deadlines are steady-clock uptimes (SteadyClock).

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Dispatch.h"

namespace corvane::live {

// Seconds of std::chrono::steady_clock.
double steadyUptime();

class ThreadQueue final : public platform::DispatchQueue {
 public:
  ThreadQueue(const platform::Clock& clock, std::string label);
  // Runs the work that is already due, drops work due later, and ends the thread.
  ~ThreadQueue() override;

  const std::string& label() const override { return label_; }
  void asyncAt(double deadline, std::function<void()> work) override;
  // Rethrows what the block threw; throws std::logic_error when called from this queue.
  void sync(const std::function<void()>& work) override;
  bool isCurrent() const override;

  struct Shared;

 private:
  std::string label_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

class BlockingSemaphore final : public platform::Semaphore {
 public:
  explicit BlockingSemaphore(long value) : count_(value) {}
  void signal() override;
  bool wait(double timeoutSeconds) override;
  void wait() override;

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  long count_;
};

}  // namespace corvane::live
