#pragma once
// The simulated dispatch layer: a manual clock and single-threaded queues that run only when
// the test says so.
//
//  - The clock moves only through advance()/advanceTo() or setUptime() (which may go back;
//    pending work keeps its absolute deadline, so going back only delays it).
//  - advance(s) runs every piece of work due up to now + s across all queues, in deadline
//    order, then submission order, setting the clock to each deadline as it goes; work it
//    submits runs too when it falls due in that span. runDue() is advance(0); drain(q) runs the
//    due work of one queue.
//  - The test body counts as the main thread, idle in its run loop while it calls advance().
//  - Blocking calls behave as on a real machine, without threads: a queue that is blocked (in
//    sync() or a semaphore wait, or running work up the stack) runs nothing else, every other
//    queue carries on. sync(q) runs q's earlier due work, then the block, on q; a semaphore
//    wait runs other queues' work that falls due before its time-out and returns true once
//    signalled, or moves the clock to the time-out and returns false. A program that would
//    deadlock (sync onto a blocked queue, waiting forever with nothing left to run) throws
//    std::logic_error instead of hanging the test.
//  - sleep(s) is a semaphore wait of s that nobody signals: other queues run, the clock moves.
//  - Work that throws is caught, as on the live queues: it is kept in failures() and logged
//    (when a logger is set), and the run goes on. setRethrowFailures(true) lets the exception
//    out of advance()/runDue()/drain() (or the wait that ran the work) instead.

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Log.h"

namespace corvane::sim {

class ManualClock final : public platform::Clock {
 public:
  // 2025-01-01T00:00:00Z
  static constexpr double kDefaultDate = 757382400.0;
  static constexpr double kDefaultUptime = 1000.0;

  explicit ManualClock(double uptime = kDefaultUptime, Date date = Date{kDefaultDate});

  double uptime() const override { return uptime_; }
  // Moves with the uptime.
  Date now() const override { return Date{dateAtZero_ + uptime_}; }

  // Sets the uptime in either direction; runs nothing.
  void setUptime(double uptime) { uptime_ = uptime; }
  void setDate(Date date) { dateAtZero_ = date.secondsSinceReferenceDate - uptime_; }

 private:
  double uptime_;
  double dateAtZero_;
};

class SimDispatch final : public platform::Dispatch {
 public:
  explicit SimDispatch(double uptime = ManualClock::kDefaultUptime, Date date = Date{ManualClock::kDefaultDate});
  ~SimDispatch() override;

  ManualClock& clock() override;
  platform::DispatchQueue& mainQueue() override;
  std::shared_ptr<platform::DispatchQueue> makeSerialQueue(std::string label) override;
  std::shared_ptr<platform::Semaphore> makeSemaphore(long value = 0) override;
  bool isMainThread() const override;
  void sleep(double seconds) override;
  double defaultFrameInterval() const override { return frameInterval_; }
  void setDefaultFrameInterval(double seconds) { frameInterval_ = seconds; }

  // Runs the work due up to now + seconds (seconds >= 0), then leaves the clock there.
  void advance(double seconds);
  void advanceTo(double uptime);
  void runDue() { advance(0); }
  // Runs the due work of one queue only.
  void drain(platform::DispatchQueue& queue);

  struct Failure {
    std::string queue;    // its label
    std::string message;  // what() of the exception
    std::exception_ptr error;
  };
  // Work that threw, in order.
  std::vector<Failure> failures() const;
  void clearFailures();
  void setRethrowFailures(bool rethrow);
  void setLogger(platform::Logger logger);

  // Pending pieces of work (cancelled work items included until their turn comes).
  size_t pendingCount() const;
  std::optional<double> nextDeadline() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  std::unique_ptr<platform::DispatchQueue> main_;
  double frameInterval_ = 1.0 / 60.0;
};

}  // namespace corvane::sim
