#include <gtest/gtest.h>

#include "app/pointertarget/TrackpadPresenceMonitor.h"
#include "platform/sim/SimWorkspace.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace {

struct PresenceFixture : ::testing::Test {
  sim::SimulatedHost host;
  int probes = 0;
  TrackpadHardwarePresence answer = TrackpadHardwarePresence::absent;
  std::vector<TrackpadHardwarePresence> reported;
  std::function<void(bool)> deviceCallback;
  std::unique_ptr<TrackpadPresenceMonitor> monitor;

  void make(bool observesDevices) {
    monitor = std::make_unique<TrackpadPresenceMonitor>(
        host, observesDevices,
        [this] {
          ++probes;
          return answer;
        },
        [this](std::function<void(bool)> callback) {
          deviceCallback = std::move(callback);
          return Subscription();
        });
    monitor->onChange = [this](TrackpadHardwarePresence p) { reported.push_back(p); };
  }
};

TEST_F(PresenceFixture, StartProbesOnceAndReportsChangesOnly) {
  make(true);
  monitor->start();
  monitor->start();
  EXPECT_EQ(probes, 1);
  EXPECT_EQ(reported, std::vector{TrackpadHardwarePresence::absent});
  answer = TrackpadHardwarePresence::unknown;
  make(true);
  monitor->start();
  EXPECT_TRUE(reported.size() == 1);  // a first unknown is no change
}

TEST_F(PresenceFixture, BurstsOfDeviceChangesAndWakesProbeOnce) {
  make(true);
  monitor->start();
  answer = TrackpadHardwarePresence::available;
  deviceCallback(true);
  host.advance(0.1);
  deviceCallback(true);
  host.advance(0.1);
  host.workspace().post(platform::WorkspaceNotification::didWake);
  host.advance(0.19);
  EXPECT_EQ(probes, 1);
  host.advance(0.02);
  EXPECT_EQ(probes, 2);
  EXPECT_EQ(reported.back(), TrackpadHardwarePresence::available);
  deviceCallback(false);  // a notification without a device
  host.advance(1);
  EXPECT_EQ(probes, 2);
}

TEST_F(PresenceFixture, StopCancelsThePendingProbeAndStartProbesAgain) {
  make(true);
  monitor->start();
  deviceCallback(true);
  monitor->stop();
  host.advance(1);
  EXPECT_EQ(probes, 1);
  deviceCallback(true);
  host.advance(1);
  EXPECT_EQ(probes, 1);
  monitor->start();
  EXPECT_EQ(probes, 2);
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(PresenceFixture, WithoutWatchingNothingFollows) {
  make(false);
  monitor->start();
  host.workspace().post(platform::WorkspaceNotification::didWake);
  host.advance(1);
  EXPECT_EQ(probes, 1);
  EXPECT_FALSE(deviceCallback);
}

}  // namespace
}  // namespace corvane
