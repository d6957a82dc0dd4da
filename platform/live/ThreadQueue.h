#pragma once
// Live building blocks that need no Qt: a serial queue with a thread of its own, a semaphore
// that blocks, and the record of when the main thread is blocked. Deadlines are steady-clock
// uptimes (SteadyClock).

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/Dispatch.h"
#include "platform/Log.h"

namespace corvane::live {

// Seconds of std::chrono::steady_clock.
double steadyUptime();

// Reports work that threw: the queue carries on with its next piece of work. To standard error
// when there is no logger.
void logFailedWork(const std::optional<platform::Logger>& logger, const std::string& queue, const char* what);

// Whether the main thread is blocked waiting (in a sync onto a serial queue, the join of a
// released serial queue, a semaphore wait or a sleep). A sync onto the main queue from another
// thread then throws std::logic_error instead of deadlocking, as the simulated dispatch does;
// one already waiting when the main thread blocks without a time-out is abandoned the same way
// (its block never runs).
class MainThreadWatch {
 public:
  explicit MainThreadWatch(std::thread::id mainThread) : mainThread_(mainThread) {}

  bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

  // Marks the main thread blocked while it lives, when built on the main thread (elsewhere it
  // does nothing). `timed`: the wait ends on its own (a time-out or a sleep).
  class Blocked {
   public:
    Blocked(MainThreadWatch* watch, bool timed);
    ~Blocked();
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;

   private:
    MainThreadWatch* watch_;
    bool timed_;
  };

  // For the main queue's sync: runs `submit(run)` where `run` is the piece of work to queue,
  // and waits until it has run. Throws std::logic_error (and `work` never runs) when the main
  // thread is blocked now, or blocks without a time-out before the work starts.
  void syncOntoMain(const std::function<void(std::function<void()>)>& submit, const std::function<void()>& work,
                    const std::string& label);

 private:
  std::thread::id mainThread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int blocked_ = 0;
  int blockedUntimed_ = 0;
};

class ThreadQueue final : public platform::DispatchQueue {
 public:
  struct Options {
    std::shared_ptr<MainThreadWatch> mainThread;  // none: the main thread is not watched
    std::optional<platform::Logger> logger;       // where work that threw is reported
    // An idle thread waits at most this long before it looks at its deadlines again, so that
    // work due far ahead still runs (a wait beyond about 10^6 s would not end).
    double longestWait = 3600.0;
  };

  ThreadQueue(const platform::Clock& clock, std::string label);
  ThreadQueue(const platform::Clock& clock, std::string label, Options options);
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
  std::shared_ptr<MainThreadWatch> mainThread_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

class BlockingSemaphore final : public platform::Semaphore {
 public:
  explicit BlockingSemaphore(long value, std::shared_ptr<MainThreadWatch> mainThread = nullptr)
      : mainThread_(std::move(mainThread)), count_(value) {}
  void signal() override;
  bool wait(double timeoutSeconds) override;
  void wait() override;

 private:
  std::shared_ptr<MainThreadWatch> mainThread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  long count_;
};

}  // namespace corvane::live
