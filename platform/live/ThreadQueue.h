#pragma once
// Live building blocks that need no Qt: a serial queue with a thread of its own, a semaphore
// that blocks, and the record of when the main thread is blocked. Deadlines are steady-clock
// uptimes (SteadyClock).

#include <condition_variable>
#include <map>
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
// The same clock as the kernel last updated it (usually a tick ago, a few when the machine is
// loaded): a fraction of the cost, never ahead of steadyUptime().
double coarseUptime();

// Reports work that threw: the queue carries on with its next piece of work. To standard error
// when there is no logger.
void logFailedWork(const std::optional<platform::Logger>& logger, const std::string& queue, const char* what);

// What the main thread waits for, so that a sync onto the main queue that could never run throws
// std::logic_error instead of deadlocking, as in the simulated dispatch:
//  - while the main thread waits on a semaphore or sleeps, a sync onto the main queue from any
//    thread throws (whoever it is may be the one that would signal);
//  - while it waits for a serial queue (a sync onto it, or the join of a released one), a sync
//    from that queue's thread throws, and from a thread that queue waits for in turn, and so on
//    (each thread's sync or join is recorded, on every thread);
//  - a sync already waiting when the main thread starts such a wait without a time-out is
//    abandoned the same way: it throws and its block never runs;
//  - a sync onto a serial queue from a thread other than main, when that queue waits (through
//    any chain of syncs) for the caller, throws too.
class MainThreadWatch {
 public:
  explicit MainThreadWatch(std::thread::id mainThread) : mainThread_(mainThread) {}

  bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

  // Records that the calling thread waits while it lives. With `target`: for that thread (a
  // sync onto its queue, or its join). Without: on a semaphore or a sleep, which counts only
  // on the main thread; `timed` when the wait ends on its own. With `refuseCycleOnto` (the
  // target queue's label), throws std::logic_error when the target waits for the caller.
  class Blocked {
   public:
    Blocked(MainThreadWatch* watch, std::optional<std::thread::id> target, bool timed,
            const std::string* refuseCycleOnto = nullptr);
    ~Blocked();
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;

   private:
    MainThreadWatch* watch_;
    std::optional<std::thread::id> target_;
    std::optional<std::thread::id> previousTarget_;
    bool timed_;
  };

  // For the main queue's sync from another thread: runs `submit(run)` where `run` is the piece
  // of work to queue, and waits until it has run. Throws std::logic_error (and `work` never
  // runs) when the main thread waits, or starts to wait without a time-out, as described above.
  void syncOntoMain(const std::function<void(std::function<void()>)>& submit, const std::function<void()>& work,
                    const std::string& label);

 private:
  // With mutex_ held: whether the chain of waits from `from` reaches `thread`.
  bool chainReaches(std::thread::id from, std::thread::id thread) const;

  std::thread::id mainThread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::thread::id, std::thread::id> waitsFor_;  // thread -> the thread it waits for
  int mainWaiting_ = 0;                                   // semaphore waits and sleeps of main
  int mainWaitingUntimed_ = 0;
};

class ThreadQueue final : public platform::DispatchQueue {
 public:
  struct Options {
    std::shared_ptr<MainThreadWatch> mainThread{};  // none: waits are not watched
    std::optional<platform::Logger> logger{};       // where work that threw is reported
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
  std::thread::id threadId() const;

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
