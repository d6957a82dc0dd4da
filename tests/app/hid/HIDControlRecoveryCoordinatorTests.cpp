// The control-recovery coordinator on the manual clock: when attempts are scheduled, what a
// forced request from the device does while an attempt runs, and what cancellation leaves.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "app/hid/HIDControlRecoveryCoordinator.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::hid_control_recovery_tests {

using RecoveryPhase = HIDControlRecovery::Phase;

struct RecoveryChange {
  RecoveryPhase phase;
  std::optional<double> delay;
  bool operator==(const RecoveryChange&) const = default;
};

// A coordinator whose attempt does what a session owner's does: it starts the attempt on the
// coordinator and remembers when it ran; the test ends each attempt.
struct RecoveryRig {
  sim::SimulatedHost host;
  const double start = host.clock().uptime();
  std::vector<double> attemptTimes;  // seconds after the rig was made
  std::vector<RecoveryChange> changes;
  std::unique_ptr<HIDControlRecoveryCoordinator> coordinator;

  explicit RecoveryRig(std::set<int64_t> expected = {6}) {
    coordinator = std::make_unique<HIDControlRecoveryCoordinator>(
        host.dispatch(), expected,
        [this] {
          attemptTimes.push_back(host.clock().uptime() - start);
          coordinator->beginConfiguration();
        },
        [this](const HIDControlRecovery& state, std::optional<double> delay) {
          changes.push_back({state.phase(), delay});
        });
  }
  // The running attempt ends having configured `configured` of the expected buttons.
  void finish(const std::set<int64_t>& configured) {
    coordinator->observeAttempt(true, coordinator->recovery().expectedButtons(), configured);
    coordinator->finishConfiguration();
  }
  RecoveryPhase phase() const { return coordinator->recovery().phase(); }
};

TEST(HIDControlRecoveryCoordinator, BeginningAnAttemptReportsItWithoutRunningOne) {
  RecoveryRig rig;
  rig.coordinator->beginConfiguration();
  rig.host.advance(30);
  EXPECT_TRUE(rig.attemptTimes.empty());
  EXPECT_TRUE(rig.coordinator->attemptInFlight());
  EXPECT_EQ(rig.changes, (std::vector<RecoveryChange>{{RecoveryPhase::configuring, std::nullopt}}));
}

TEST(HIDControlRecoveryCoordinator, AForcedRequestDuringAnAttemptRunsOneMoreAttemptWhenItEnds) {
  // Whether the attempt in flight ends ready or incomplete, the device's request is kept.
  for (bool configuredAll : {true, false}) {
    SCOPED_TRACE(configuredAll);
    RecoveryRig rig;
    rig.host.advance(100);
    rig.coordinator->beginConfiguration();
    rig.host.advance(1);
    rig.coordinator->acceptActivity(true);
    EXPECT_TRUE(rig.coordinator->reconfigurationPending());
    rig.changes.clear();
    rig.host.advance(1);
    rig.finish(configuredAll ? std::set<int64_t>{6} : std::set<int64_t>{});
    EXPECT_EQ(rig.changes, (std::vector<RecoveryChange>{{RecoveryPhase::waitingForDevice, 0.0}}));
    EXPECT_FALSE(rig.coordinator->reconfigurationPending());
    rig.host.advance(0);
    EXPECT_EQ(rig.attemptTimes, (std::vector<double>{102}));
    EXPECT_EQ(rig.phase(), RecoveryPhase::configuring);
  }
}

TEST(HIDControlRecoveryCoordinator, ForcedRequestsDuringAttemptsCountOncePerTenSeconds) {
  RecoveryRig rig;
  rig.host.advance(100);
  rig.coordinator->beginConfiguration();
  rig.coordinator->acceptActivity(true);  // the first one is always taken
  rig.finish({6});
  rig.host.advance(0);
  ASSERT_EQ(rig.attemptTimes, (std::vector<double>{100}));
  rig.host.advance(9.99);
  rig.coordinator->acceptActivity(true);  // within 10 s of the first: dropped
  EXPECT_FALSE(rig.coordinator->reconfigurationPending());
  rig.finish({6});
  rig.host.advance(5);
  EXPECT_EQ(rig.attemptTimes.size(), 1u);
  EXPECT_EQ(rig.phase(), RecoveryPhase::ready);
  // Plain activity while an attempt is in flight is no request.
  rig.coordinator->beginConfiguration();
  rig.coordinator->acceptActivity(false);
  EXPECT_FALSE(rig.coordinator->reconfigurationPending());
  rig.coordinator->acceptActivity(true);  // 14.99 s after the first
  EXPECT_TRUE(rig.coordinator->reconfigurationPending());
}

TEST(HIDControlRecoveryCoordinator, AnIncompleteConfigurationClimbsTheLadderThenWaitsForActivity) {
  RecoveryRig rig;
  rig.coordinator->beginConfiguration();
  std::vector<std::optional<double>> delays;
  for (int i = 0; i < 6; ++i) {
    rig.changes.clear();
    rig.finish({});
    ASSERT_EQ(rig.changes.size(), 1u);
    EXPECT_EQ(rig.changes[0].phase, RecoveryPhase::incomplete);
    delays.push_back(rig.changes[0].delay);
    if (rig.changes[0].delay) rig.host.advance(*rig.changes[0].delay);
  }
  EXPECT_EQ(delays, (std::vector<std::optional<double>>{0.5, 1.0, 2.0, 4.0, 8.0, std::nullopt}));
  ASSERT_EQ(rig.attemptTimes.size(), 5u);
  EXPECT_FALSE(rig.coordinator->hasScheduledAttempt());
  const double last = rig.attemptTimes.back();
  rig.host.advance(9);
  rig.coordinator->acceptActivity(false);  // within 10 s of the last attempt
  EXPECT_FALSE(rig.coordinator->hasScheduledAttempt());
  rig.host.advance(1);
  rig.changes.clear();
  rig.coordinator->acceptActivity(false);
  EXPECT_EQ(rig.changes, (std::vector<RecoveryChange>{{RecoveryPhase::waitingForDevice, 0.0}}));
  rig.coordinator->acceptActivity(false);  // already scheduled: nothing more
  rig.host.advance(0);
  EXPECT_EQ(rig.attemptTimes.size(), 6u);
  EXPECT_DOUBLE_EQ(rig.attemptTimes.back(), last + 10);
  // The ladder starts again.
  rig.changes.clear();
  rig.finish({});
  EXPECT_EQ(rig.changes, (std::vector<RecoveryChange>{{RecoveryPhase::incomplete, 0.5}}));
}

TEST(HIDControlRecoveryCoordinator, ARetryIsNotScheduledTwice) {
  RecoveryRig rig;
  rig.coordinator->beginConfiguration();
  rig.finish({});  // retry at 0.5 s
  rig.coordinator->deviceUnavailable();
  rig.host.advance(20);
  EXPECT_EQ(rig.attemptTimes, (std::vector<double>{0.5}));
}

TEST(HIDControlRecoveryCoordinator, CancellingDropsTheScheduledAttemptAndTheRequestSilently) {
  RecoveryRig rig;
  rig.coordinator->beginConfiguration();
  rig.finish({});  // retry at 0.5 s
  rig.changes.clear();
  rig.coordinator->cancel();
  EXPECT_TRUE(rig.changes.empty());
  EXPECT_EQ(rig.phase(), RecoveryPhase::cancelled);
  rig.coordinator->acceptActivity(true);
  rig.coordinator->beginConfiguration();
  rig.coordinator->finishConfiguration();
  rig.host.advance(20);
  EXPECT_TRUE(rig.attemptTimes.empty());
  EXPECT_TRUE(rig.changes.empty());
  EXPECT_FALSE(rig.coordinator->attemptInFlight());
}

TEST(HIDControlRecoveryCoordinator, ResettingToWaitingForgetsTheRequestAndSchedulesNothing) {
  RecoveryRig rig;
  rig.coordinator->beginConfiguration();
  rig.coordinator->acceptActivity(true);
  rig.changes.clear();
  rig.coordinator->resetToWaiting();
  EXPECT_EQ(rig.changes, (std::vector<RecoveryChange>{{RecoveryPhase::waitingForDevice, std::nullopt}}));
  EXPECT_FALSE(rig.coordinator->reconfigurationPending());
  EXPECT_FALSE(rig.coordinator->attemptInFlight());
  rig.host.advance(20);
  EXPECT_TRUE(rig.attemptTimes.empty());
}

}  // namespace corvane::hid_control_recovery_tests
