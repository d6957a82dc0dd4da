#include "app/hid/HIDControlRecoveryCoordinator.h"

namespace corvane {

HIDControlRecoveryCoordinator::HIDControlRecoveryCoordinator(platform::Dispatch& dispatch,
                                                             std::set<int64_t> expectedButtons,
                                                             std::function<void()> attempt, Changed changed)
    : HIDControlRecoveryCoordinator(
          std::move(expectedButtons), std::move(attempt), std::move(changed),
          [&dispatch] { return dispatch.clock().uptime(); },
          [&dispatch](std::function<void()> work, double delay) -> std::function<void()> {
            auto item = std::make_shared<platform::WorkItem>(std::move(work));
            dispatch.mainQueue().asyncAfter(delay, item);
            return [item] { item->cancel(); };
          }) {}

HIDControlRecoveryCoordinator::HIDControlRecoveryCoordinator(std::set<int64_t> expectedButtons,
                                                             std::function<void()> attempt, Changed changed,
                                                             Clock clock, Schedule schedule)
    : state_(std::move(expectedButtons)),
      onChange_(std::move(changed)),
      attempt_(std::move(attempt)),
      clock_(std::move(clock)),
      schedule_(std::move(schedule)),
      self_(std::make_shared<HIDControlRecoveryCoordinator*>(this)) {}

HIDControlRecoveryCoordinator::~HIDControlRecoveryCoordinator() {
  *self_ = nullptr;
  if (auto cancelPending = std::exchange(cancelPending_, nullptr)) cancelPending();
}

void HIDControlRecoveryCoordinator::report(std::optional<double> delay) {
  if (onChange_) onChange_(state_, delay);
}

void HIDControlRecoveryCoordinator::cancelPendingAttempt() {
  ++generation_;
  if (auto cancelPending = std::exchange(cancelPending_, nullptr)) cancelPending();
}

void HIDControlRecoveryCoordinator::beginConfiguration() {
  if (isCancelled()) return;
  cancelPendingAttempt();
  attemptInFlight_ = true;
  state_.beginConfiguration();
  report(std::nullopt);
}

void HIDControlRecoveryCoordinator::beginDeviceSearch() {
  if (isCancelled()) return;
  cancelPendingAttempt();
  attemptInFlight_ = true;
  state_.waitForDevice();
  report(std::nullopt);
}

void HIDControlRecoveryCoordinator::observeAttempt(bool discoverySucceeded, const std::set<int64_t>& expected,
                                                    const std::set<int64_t>& configured) {
  if (isCancelled()) return;
  state_.observe(discoverySucceeded, expected, configured);
}

void HIDControlRecoveryCoordinator::finishConfiguration() {
  if (isCancelled()) return;
  attemptInFlight_ = false;
  state_.finishConfiguration();
  if (reconfigurationPending_) {
    reconfigurationPending_ = false;
    cancelPendingAttempt();
    state_.waitForDevice();
    scheduleAttempt(0);
  } else if (state_.phase() == HIDControlRecovery::Phase::ready) {
    cancelPendingAttempt();
    report(std::nullopt);
  } else {
    scheduleRetryIfNeeded();
  }
}

void HIDControlRecoveryCoordinator::deviceUnavailable() {
  if (isCancelled()) return;
  attemptInFlight_ = false;
  state_.waitForDevice();
  scheduleRetryIfNeeded();
}

void HIDControlRecoveryCoordinator::resetToWaiting() {
  if (isCancelled()) return;
  cancelPendingAttempt();
  attemptInFlight_ = false;
  reconfigurationPending_ = false;
  state_.waitForDevice();
  report(std::nullopt);
}

void HIDControlRecoveryCoordinator::acceptActivity(bool force) {
  if (isCancelled()) return;
  if (state_.phase() == HIDControlRecovery::Phase::ready && !force) return;
  const double now = clock_();
  if (attemptInFlight_) {
    // The device asked to be configured again while an attempt runs: once that attempt ends.
    if (force && now - lastReconfigurationRequest_ >= HIDControlRecovery::activityCooldown) {
      lastReconfigurationRequest_ = now;
      reconfigurationPending_ = true;
    }
    return;
  }
  if (cancelPending_) return;
  if (state_.acceptActivity(now, force)) {
    state_.waitForDevice();
    scheduleAttempt(0);
  }
}

void HIDControlRecoveryCoordinator::cancel() {
  cancelPendingAttempt();
  attemptInFlight_ = false;
  reconfigurationPending_ = false;
  state_.cancel();
}

void HIDControlRecoveryCoordinator::scheduleRetryIfNeeded() {
  if (cancelPending_) return;
  if (std::optional<double> delay = state_.nextRetryDelay()) {
    scheduleAttempt(*delay);
  } else {
    report(std::nullopt);
  }
}

void HIDControlRecoveryCoordinator::scheduleAttempt(double delay) {
  const uint64_t generation = generation_;
  report(delay);
  std::weak_ptr<HIDControlRecoveryCoordinator*> weak = self_;
  cancelPending_ = schedule_(
      [weak, generation] {
        auto self = weak.lock();
        if (self && *self) (*self)->attemptFired(generation);
      },
      delay);
}

void HIDControlRecoveryCoordinator::attemptFired(uint64_t generation) {
  if (generation != generation_ || isCancelled()) return;
  cancelPending_ = nullptr;
  state_.markAttempt(clock_());
  attemptInFlight_ = true;
  if (attempt_) attempt_();
}

}  // namespace corvane
