#pragma once
// Drives one device's control configuration along the retry ladder of HIDControlRecovery on
// the main queue: an attempt now, and after an incomplete one the next delay of the ladder; a
// later attempt is scheduled by generation so that a cancelled or superseded one never fires.

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "core/devices/HIDControlRecovery.h"
#include "platform/Dispatch.h"

namespace corvane {

class HIDControlRecoveryCoordinator {
 public:
  using Changed = std::function<void(const HIDControlRecovery&, std::optional<double> retryDelay)>;

  HIDControlRecoveryCoordinator(platform::Dispatch& dispatch, std::set<int64_t> expectedButtons,
                                std::function<void()> attempt, Changed changed);
  ~HIDControlRecoveryCoordinator();
  HIDControlRecoveryCoordinator(const HIDControlRecoveryCoordinator&) = delete;
  HIDControlRecoveryCoordinator& operator=(const HIDControlRecoveryCoordinator&) = delete;

  const HIDControlRecovery& recovery() const { return recovery_; }
  void beginConfiguration();
  // The session's report of an attempt that ended.
  void finishConfiguration(bool discoverySucceeded, const std::set<int64_t>& expected,
                           const std::set<int64_t>& configured);
  // The session's attempt record (kept until the round finishes) and the end of its round.
  void observeAttempt(bool discoverySucceeded, const std::set<int64_t>& expected, const std::set<int64_t>& configured);
  void finishConfiguration();
  // A receiver's mouse is being looked for: waiting, no attempt of its own.
  void beginDeviceSearch();
  // The attempt ends without a device (the retry ladder continues) or waits with no retry.
  void deviceUnavailable();
  void resetToWaiting();
  // User activity on the device: restarts an incomplete configuration at most once per 10 s.
  void acceptActivity(bool force);
  void cancel();

 private:
  void scheduleAttempt(double delay);

  platform::Dispatch& dispatch_;
  HIDControlRecovery recovery_;
  std::function<void()> attempt_;
  Changed changed_;
  uint64_t generation_ = 0;
  std::shared_ptr<HIDControlRecoveryCoordinator*> self_;
};

}  // namespace corvane
