#pragma once
// The program's dispatch layer: the steady clock, the main queue driven by the Qt event loop,
// one thread per serial queue, and blocking semaphores. Needs a QCoreApplication (or a
// subclass) on the thread that builds it, which becomes the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/Dispatch.h"
#include "platform/Log.h"

namespace corvane::live {

class SteadyClock final : public platform::Clock {
 public:
  double uptime() const override;  // CLOCK_MONOTONIC through std::chrono::steady_clock
  Date now() const override;       // the system clock
};

class MainThreadWatch;

// Work that throws is reported to `logger` (standard error when none) and the queue goes on.
// A sync onto the main queue that could never run, because the main thread waits for the
// caller (a sync onto its queue, the join of a released one, a semaphore wait, a sleep), throws
// std::logic_error, as in the simulated dispatch, rather than deadlock (see MainThreadWatch).
class LiveDispatch final : public platform::Dispatch {
 public:
  class MainQueue;

  explicit LiveDispatch(std::optional<platform::Logger> logger = std::nullopt);
  ~LiveDispatch() override;

  SteadyClock& clock() override { return clock_; }
  platform::DispatchQueue& mainQueue() override;
  std::shared_ptr<platform::DispatchQueue> makeSerialQueue(std::string label) override;
  std::shared_ptr<platform::Semaphore> makeSemaphore(long value = 0) override;
  bool isMainThread() const override { return std::this_thread::get_id() == mainThread_; }
  void sleep(double seconds) override;
  double defaultFrameInterval() const override { return frameInterval_; }
  void setDefaultFrameInterval(double seconds) { frameInterval_ = seconds; }

  // A turn of the main thread's event loop that is not the main queue's own (input read when
  // its descriptor woke the loop): what the main thread queues onto the main queue meanwhile
  // runs when the turn ends, in order, without a wake-up of the loop for it. Over a queue that
  // is not a live main queue (the simulated one of tests), or off the main thread, it does
  // nothing.
  class Turn {
   public:
    // `queue` from liveMainQueue().
    explicit Turn(MainQueue* queue);
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    MainQueue* queue_;
    uint64_t submissionsBefore_ = 0;
  };
  // The live main queue `queue` is, or none.
  static MainQueue* liveMainQueue(platform::DispatchQueue& queue);

 private:
  SteadyClock clock_;
  std::thread::id mainThread_;
  std::optional<platform::Logger> logger_;
  std::shared_ptr<MainThreadWatch> watch_;
  std::unique_ptr<MainQueue> main_;
  double frameInterval_ = 1.0 / 60.0;
};

}  // namespace corvane::live
