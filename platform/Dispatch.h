#pragma once
// The dispatch layer: a main queue, serial queues, semaphores, cancellable work items, timers
// and display links. Engines schedule all their work through it, so that tests run the same
// programs single-threaded on the manual clock of the simulated host.
//
// Deadlines are uptime seconds (Clock::uptime). A queue runs due work in deadline order, then in
// the order it was submitted; async() is asyncAt(now). Work that throws is reported (logged)
// and the queue goes on with the next piece; an exception never ends the program from a queue.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/Clock.h"

namespace corvane::platform {

// A block that can be cancelled until it starts.
class WorkItem {
 public:
  explicit WorkItem(std::function<void()> block) : block_(std::move(block)) {}
  WorkItem(const WorkItem&) = delete;
  WorkItem& operator=(const WorkItem&) = delete;

  // Runs the block unless the item was cancelled.
  void perform();
  void cancel() { cancelled_.store(true); }
  bool isCancelled() const { return cancelled_.load(); }

 private:
  std::function<void()> block_;
  std::atomic<bool> cancelled_{false};
};

class DispatchQueue {
 public:
  explicit DispatchQueue(const Clock& clock) : clock_(clock) {}
  virtual ~DispatchQueue() = default;
  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;

  virtual const std::string& label() const = 0;
  // Runs `work` on this queue once the uptime reaches `deadline` (at once when already past).
  virtual void asyncAt(double deadline, std::function<void()> work) = 0;
  // Runs `work` on this queue after the work already due on it, and returns when it has run.
  // Calling it from work that this queue is running, or that it waits for, would deadlock:
  // it throws std::logic_error instead where the back-end can tell.
  virtual void sync(const std::function<void()>& work) = 0;
  // Whether the caller runs on this queue now.
  virtual bool isCurrent() const = 0;

  // asyncAt(now); a back-end may take the work more directly (most work is queued for now).
  virtual void async(std::function<void()> work);
  void asyncAfter(double seconds, std::function<void()> work);
  void async(std::shared_ptr<WorkItem> item);
  void asyncAfter(double seconds, std::shared_ptr<WorkItem> item);
  void asyncAt(double deadline, std::shared_ptr<WorkItem> item);

 protected:
  const Clock& clock_;
};

// A counting semaphore whose wait has a time-out.
class Semaphore {
 public:
  virtual ~Semaphore() = default;
  virtual void signal() = 0;
  // Takes one signal, waiting at most `timeoutSeconds`; false when the time ran out.
  virtual bool wait(double timeoutSeconds) = 0;
  // Takes one signal, however long it takes.
  virtual void wait() = 0;
};

class Timer;
class DisplayLink;
struct DisplayLinkFrame;

class Dispatch {
 public:
  virtual ~Dispatch() = default;

  virtual Clock& clock() = 0;
  virtual DispatchQueue& mainQueue() = 0;
  virtual std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label) = 0;
  virtual std::shared_ptr<Semaphore> makeSemaphore(long value = 0) = 0;
  // Whether the caller runs on the main thread (the main queue's thread).
  virtual bool isMainThread() const = 0;
  // Blocks the calling thread for `seconds` (none when not positive; an endless sleep throws
  // std::invalid_argument). Simulated, it is a wait on a semaphore nobody signals: other queues'
  // work due meanwhile runs, and the clock moves by `seconds`.
  virtual void sleep(double seconds) = 0;
  // The frame interval of a new display link.
  virtual double defaultFrameInterval() const { return 1.0 / 60.0; }

  // A timer on the main queue, first due `interval` seconds from now; a repeating one then
  // every `interval` seconds. It stops when invalidated or destroyed.
  std::unique_ptr<Timer> scheduleTimer(double interval, bool repeats, std::function<void()> action);
  // A display link on the main queue; created paused.
  std::unique_ptr<DisplayLink> makeDisplayLink(std::function<void(const DisplayLinkFrame&)> onFrame);
};

}  // namespace corvane::platform

// Timer and DisplayLink, which the factories above return.
#include "platform/Timer.h"  // IWYU pragma: export
