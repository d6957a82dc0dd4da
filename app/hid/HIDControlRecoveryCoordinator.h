#pragma once
// Drives one device's control configuration along the retry ladder of HIDControlRecovery on
// the main queue. Between attempts it is idle, has one attempt scheduled (cancelPending) or has
// one in flight (attemptInFlight, from the start of an attempt until the session reports its
// end). A forced restart asked for while an attempt runs is kept (reconfigurationPending) and
// scheduled once that attempt ends. Scheduled attempts carry the generation they were made in,
// so that a cancelled or superseded one does nothing when it fires.

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "core/devices/HIDControlRecovery.h"
#include "platform/Dispatch.h"

namespace corvane {

class HIDControlRecoveryCoordinator final {
 public:
  // Told after each reported change; the delay is present exactly when an attempt was just
  // scheduled after it.
  using Changed = std::function<void(const HIDControlRecovery&, std::optional<double> delay)>;
  using Clock = std::function<double()>;
  // Runs the work after the delay and returns a callback that cancels it.
  using Schedule = std::function<std::function<void()>(std::function<void()> work, double delay)>;

  // The clock and schedule default to the dispatch layer's uptime and main-queue work items.
  HIDControlRecoveryCoordinator(platform::Dispatch& dispatch, std::set<int64_t> expectedButtons,
                                std::function<void()> attempt, Changed changed);
  HIDControlRecoveryCoordinator(std::set<int64_t> expectedButtons, std::function<void()> attempt, Changed changed,
                                Clock clock, Schedule schedule);
  ~HIDControlRecoveryCoordinator();
  HIDControlRecoveryCoordinator(const HIDControlRecoveryCoordinator&) = delete;
  HIDControlRecoveryCoordinator& operator=(const HIDControlRecoveryCoordinator&) = delete;

  const HIDControlRecovery& recovery() const { return state_; }
  bool attemptInFlight() const { return attemptInFlight_; }
  bool reconfigurationPending() const { return reconfigurationPending_; }
  bool hasScheduledAttempt() const { return static_cast<bool>(cancelPending_); }

  // An attempt starts (the caller runs it): configuring, or waiting while the attempt first
  // looks for the device (a receiver's inventory).
  void beginConfiguration();
  void beginDeviceSearch();
  // The session's attempt record (kept until the attempt ends) and the end of the attempt.
  void observeAttempt(bool discoverySucceeded, const std::set<int64_t>& expected, const std::set<int64_t>& configured);
  void finishConfiguration();
  // The attempt ends without a device (the retry ladder continues) or waits with no retry.
  void deviceUnavailable();
  void resetToWaiting();
  // User activity on the device, or (force) the device asking to be configured again.
  void acceptActivity(bool force);
  // Final: drops pending work and reports no change.
  void cancel();

 private:
  void report(std::optional<double> delay);
  void cancelPendingAttempt();
  void scheduleRetryIfNeeded();
  void scheduleAttempt(double delay);
  void attemptFired(uint64_t generation);
  bool isCancelled() const { return state_.phase() == HIDControlRecovery::Phase::cancelled; }

  HIDControlRecovery state_;
  Changed onChange_;
  std::function<void()> attempt_;
  Clock clock_;
  Schedule schedule_;
  std::function<void()> cancelPending_;
  uint64_t generation_ = 0;
  bool attemptInFlight_ = false;
  bool reconfigurationPending_ = false;
  double lastReconfigurationRequest_ = -std::numeric_limits<double>::infinity();
  std::shared_ptr<HIDControlRecoveryCoordinator*> self_;
};

}  // namespace corvane
