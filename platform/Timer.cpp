#include "platform/Timer.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace corvane::platform {

namespace timer_detail {

// Indices are counted only up to here (exact in a double, and far beyond any real run).
constexpr double kLargestIndex = 4.0e15;

// The largest j >= k with base + j * interval <= now (k itself when even that is in the future).
// When that is too many intervals to count (a start moved far into the past), `base` moves to
// the latest time of the same phase at or before `now`, where it can, and the answer is 0.
uint64_t latestDueIndex(double& base, double interval, uint64_t k, double now) {
  auto at = [&](uint64_t j) { return base + static_cast<double>(j) * interval; };
  uint64_t j = k;
  if (at(j + 1) <= now) {
    const double estimate = std::floor((now - base) / interval);
    if (!(estimate < kLargestIndex)) {
      const double gap = now - base;
      base = std::isfinite(gap) ? now - std::fmod(gap, interval) : now;
      return 0;
    }
    if (estimate > static_cast<double>(j)) j = static_cast<uint64_t>(estimate);
    while (at(j + 1) <= now) ++j;
    while (j > k && at(j) > now) --j;
  }
  return j;
}

// Held while an action runs; invalidate() takes it, so that it returns only after an action
// running on another thread has finished (its owner may be destroyed next). From inside the
// action there is nothing to wait for.
struct FiringLock {
  void runHeld(const std::function<void()>& action) {
    thread.store(std::this_thread::get_id());
    struct Clear {
      std::atomic<std::thread::id>& t;
      ~Clear() { t.store(std::thread::id()); }
    } clear{thread};
    action();
  }
  void waitForOtherThreads() {
    if (thread.load() == std::this_thread::get_id()) return;
    std::scoped_lock wait(mutex);
  }
  std::mutex mutex;
  std::atomic<std::thread::id> thread{};  // the thread running the action
};

}  // namespace timer_detail

struct Timer::State : std::enable_shared_from_this<Timer::State> {
  State(DispatchQueue& q, const Clock& c, double i, bool r, std::function<void()> a)
      : queue(q), clock(c), repeats(r), action(std::move(a)) {
    if (repeats) {
      interval = (i >= kMinimumInterval && std::isfinite(i)) ? i : kMinimumInterval;
      base = clock.uptime() + interval;
    } else {
      interval = 0;
      base = clock.uptime() + (std::isnan(i) ? 0.0 : i);
    }
  }

  double fireDateLocked() const { return base + static_cast<double>(k) * interval; }

  // A pending item due no later than the new date stays queued, and fire() re-arms when it
  // runs early: a cancelled one would stay queued until its deadline, one per move.
  void scheduleLocked() {
    const double date = fireDateLocked();
    if (pending && pendingDeadline <= date) return;
    armLocked(date);
  }

  void armLocked(double date) {
    if (pending) pending->cancel();
    const uint64_t gen = ++generation;
    pending = std::make_shared<WorkItem>([weak = weak_from_this(), gen] {
      if (auto self = weak.lock()) self->fire(gen);
    });
    pendingDeadline = date;
    queue.asyncAt(date, pending);
  }

  void fire(uint64_t gen) {
    std::unique_lock firingGuard(firing.mutex);
    std::function<void()> run;
    {
      std::scoped_lock guard(mutex);
      if (!valid || gen != generation) return;
      pending.reset();  // this item is running, no longer queued
      if (clock.uptime() < fireDateLocked()) {  // moved later since this item was queued
        armLocked(fireDateLocked());
        return;
      }
      if (repeats) {
        // Fire dates missed while the queue was busy are skipped, not caught up.
        k = timer_detail::latestDueIndex(base, interval, k, clock.uptime()) + 1;
        scheduleLocked();
      } else {
        valid = false;
        pending.reset();
      }
      run = action;
    }
    firing.runHeld(run);
  }

  void invalidate() {
    {
      std::scoped_lock guard(mutex);
      valid = false;
      if (pending) pending->cancel();
      pending.reset();
    }
    firing.waitForOtherThreads();
  }

  DispatchQueue& queue;
  const Clock& clock;
  bool repeats;
  std::function<void()> action;
  mutable std::mutex mutex;
  double interval = 0;
  double base = 0;
  uint64_t k = 0;
  bool valid = true;
  uint64_t generation = 0;
  std::shared_ptr<WorkItem> pending;
  double pendingDeadline = 0;  // of `pending`
  timer_detail::FiringLock firing;
};

Timer::Timer(DispatchQueue& queue, const Clock& clock, double interval, bool repeats, std::function<void()> action)
    : state_(std::make_shared<State>(queue, clock, interval, repeats, std::move(action))) {
  std::scoped_lock guard(state_->mutex);
  state_->scheduleLocked();
}

Timer::~Timer() { state_->invalidate(); }

void Timer::invalidate() { state_->invalidate(); }

bool Timer::isValid() const {
  std::scoped_lock guard(state_->mutex);
  return state_->valid;
}

double Timer::fireDate() const {
  std::scoped_lock guard(state_->mutex);
  return state_->fireDateLocked();
}

void Timer::setFireDate(double uptime) {
  if (!std::isfinite(uptime)) return;
  std::scoped_lock guard(state_->mutex);
  if (!state_->valid) return;
  state_->base = uptime;
  state_->k = 0;
  state_->scheduleLocked();
}

double Timer::interval() const {
  std::scoped_lock guard(state_->mutex);
  return state_->interval;
}

struct DisplayLink::State : std::enable_shared_from_this<DisplayLink::State> {
  State(DispatchQueue& q, const Clock& c, double i, std::function<void(const DisplayLinkFrame&)> f)
      : queue(q), clock(c), onFrame(std::move(f)), interval(i > 0 && std::isfinite(i) ? i : 1.0 / 60.0) {}

  double frameTime(uint64_t j) const { return t0 + static_cast<double>(j) * interval; }

  void cancelLocked() {
    ++generation;
    if (pending) pending->cancel();
    pending.reset();
  }

  void scheduleLocked() {
    cancelLocked();
    const uint64_t gen = generation;
    pending = std::make_shared<WorkItem>([weak = weak_from_this(), gen] {
      if (auto self = weak.lock()) self->frame(gen);
    });
    queue.asyncAt(frameTime(k), pending);
  }

  void frame(uint64_t gen) {
    std::unique_lock firingGuard(firing.mutex);
    std::function<void(const DisplayLinkFrame&)> run;
    DisplayLinkFrame f;
    {
      std::scoped_lock guard(mutex);
      if (!valid || paused || gen != generation) return;
      k = timer_detail::latestDueIndex(t0, interval, k, clock.uptime());
      f = DisplayLinkFrame{frameTime(k), frameTime(k + 1)};
      ++k;
      scheduleLocked();
      run = onFrame;
    }
    firing.runHeld([&] { run(f); });
  }

  DispatchQueue& queue;
  const Clock& clock;
  std::function<void(const DisplayLinkFrame&)> onFrame;
  mutable std::mutex mutex;
  double interval;
  double t0 = 0;
  uint64_t k = 0;  // index of the next frame
  // Written under `mutex`; read without it where only the value is wanted (a running link is
  // told to run on every wheel notch).
  std::atomic<bool> paused{true};
  bool valid = true;
  uint64_t generation = 0;
  std::shared_ptr<WorkItem> pending;
  timer_detail::FiringLock firing;
};

DisplayLink::DisplayLink(DispatchQueue& queue, const Clock& clock, double frameInterval,
                         std::function<void(const DisplayLinkFrame&)> onFrame)
    : state_(std::make_shared<State>(queue, clock, frameInterval, std::move(onFrame))) {}

DisplayLink::~DisplayLink() { invalidate(); }

void DisplayLink::setPaused(bool paused) {
  if (paused == state_->paused.load(std::memory_order_acquire)) return;
  std::scoped_lock guard(state_->mutex);
  if (!state_->valid || paused == state_->paused.load(std::memory_order_relaxed)) return;
  state_->paused.store(paused, std::memory_order_release);
  if (paused) {
    state_->cancelLocked();
  } else {
    state_->t0 = state_->clock.uptime();
    state_->k = 1;
    state_->scheduleLocked();
  }
}

bool DisplayLink::isPaused() const { return state_->paused.load(std::memory_order_acquire); }

void DisplayLink::setFrameInterval(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  std::scoped_lock guard(state_->mutex);
  if (seconds == state_->interval) return;
  if (state_->valid && !state_->paused) {
    state_->t0 = state_->frameTime(state_->k - 1);  // the last frame, or the resume time
    state_->k = 1;
    state_->interval = seconds;
    state_->scheduleLocked();
  } else {
    state_->interval = seconds;
  }
}

double DisplayLink::frameInterval() const {
  std::scoped_lock guard(state_->mutex);
  return state_->interval;
}

void DisplayLink::invalidate() {
  {
    std::scoped_lock guard(state_->mutex);
    state_->valid = false;
    state_->cancelLocked();
  }
  state_->firing.waitForOtherThreads();
}

bool DisplayLink::isValid() const {
  std::scoped_lock guard(state_->mutex);
  return state_->valid;
}

}  // namespace corvane::platform
