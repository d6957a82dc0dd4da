#include "app/hid/HIDControlRecoveryCoordinator.h"

namespace corvane {

HIDControlRecoveryCoordinator::HIDControlRecoveryCoordinator(platform::Dispatch& dispatch,
                                                             std::set<int64_t> expectedButtons,
                                                             std::function<void()> attempt, Changed changed)
    : dispatch_(dispatch),
      recovery_(std::move(expectedButtons)),
      attempt_(std::move(attempt)),
      changed_(std::move(changed)),
      self_(std::make_shared<HIDControlRecoveryCoordinator*>(this)) {}

HIDControlRecoveryCoordinator::~HIDControlRecoveryCoordinator() { *self_ = nullptr; }

void HIDControlRecoveryCoordinator::beginConfiguration() {
  if (recovery_.phase() == HIDControlRecovery::Phase::cancelled) return;
  ++generation_;
  recovery_.beginConfiguration();
  recovery_.markAttempt(dispatch_.clock().uptime());
  if (changed_) changed_(recovery_, std::nullopt);
  if (attempt_) attempt_();
}

void HIDControlRecoveryCoordinator::finishConfiguration(bool discoverySucceeded, const std::set<int64_t>& expected,
                                                        const std::set<int64_t>& configured) {
  if (recovery_.phase() == HIDControlRecovery::Phase::cancelled) return;
  recovery_.observe(discoverySucceeded, expected, configured);
  finishConfiguration();
}

void HIDControlRecoveryCoordinator::observeAttempt(bool discoverySucceeded, const std::set<int64_t>& expected,
                                                    const std::set<int64_t>& configured) {
  recovery_.observe(discoverySucceeded, expected, configured);
}

void HIDControlRecoveryCoordinator::finishConfiguration() {
  if (recovery_.phase() == HIDControlRecovery::Phase::cancelled) return;
  recovery_.finishConfiguration();
  std::optional<double> delay = recovery_.nextRetryDelay();
  if (changed_) changed_(recovery_, delay);
  if (delay) scheduleAttempt(*delay);
}

void HIDControlRecoveryCoordinator::beginDeviceSearch() {
  if (recovery_.phase() == HIDControlRecovery::Phase::cancelled) return;
  ++generation_;
  recovery_.waitForDevice();
  if (changed_) changed_(recovery_, std::nullopt);
}

void HIDControlRecoveryCoordinator::deviceUnavailable() {
  if (recovery_.phase() == HIDControlRecovery::Phase::cancelled) return;
  recovery_.waitForDevice();
  std::optional<double> delay = recovery_.nextRetryDelay();
  if (changed_) changed_(recovery_, delay);
  if (delay) scheduleAttempt(*delay);
}

void HIDControlRecoveryCoordinator::resetToWaiting() { beginDeviceSearch(); }

void HIDControlRecoveryCoordinator::acceptActivity(bool force) {
  if (recovery_.acceptActivity(dispatch_.clock().uptime(), force)) beginConfiguration();
}

void HIDControlRecoveryCoordinator::cancel() {
  ++generation_;
  recovery_.cancel();
  if (changed_) changed_(recovery_, std::nullopt);
}

void HIDControlRecoveryCoordinator::scheduleAttempt(double delay) {
  uint64_t generation = ++generation_;
  std::weak_ptr<HIDControlRecoveryCoordinator*> weak = self_;
  dispatch_.mainQueue().asyncAfter(delay, [weak, generation] {
    auto self = weak.lock();
    if (!self || !*self || (*self)->generation_ != generation) return;
    (*self)->beginConfiguration();
  });
}

}  // namespace corvane
