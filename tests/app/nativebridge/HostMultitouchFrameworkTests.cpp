#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/nativebridge/HostMultitouchFramework.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

std::string hostMultitouchFixtureText(const std::string& name) {
  std::ifstream in(CORVANE_SOURCE_DIR + "/tests/core/trackpad/fixtures/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The engine's shape: the bridge calls on the framework's thread, the consumer copies the
// record and moves it to the main queue.
struct HostMultitouchFixture : ::testing::Test {
  struct Received {
    NBTrackpadFrame frame;
    double deliveredAt = 0;
    bool bridgeOnMainThread = true;
  };
  sim::SimulatedHost host;
  std::unique_ptr<NBTrackpadBridge> bridge = std::make_unique<NBTrackpadBridge>(host.multitouch());
  std::vector<Received> received;

  static void consume(void* context, NBTrackpadFrame frame) {
    auto* self = static_cast<HostMultitouchFixture*>(context);
    const bool onMain = self->host.dispatch().isMainThread();
    self->host.dispatch().mainQueue().async([self, frame, onMain] {
      self->received.push_back({frame, self->host.clock().uptime(), onMain});
    });
  }
};

TEST_F(HostMultitouchFixture, FixtureFramesReachTheMainQueueThroughTheBridge) {
  const uint64_t mouse = host.multitouch().attach({"Magic Mouse", 60, 100});
  const uint64_t trackpad = host.multitouch().attach({});
  ASSERT_TRUE(bridge->start(&HostMultitouchFixture::consume, this));
  EXPECT_TRUE(host.multitouch().isStarted(trackpad));
  EXPECT_FALSE(host.multitouch().isStarted(mouse));
  EXPECT_EQ(bridge->detectPresence(), 1);

  const double start = host.clock().uptime();
  host.multitouch().play(trackpad, sim::SimMultitouch::loadFixture(
                                       hostMultitouchFixtureText("resting-thumb-swipe.json"), trackpad));
  host.advance(17.0 / 64);
  ASSERT_EQ(received.size(), 2u);  // ticks 0 and 16; the unchanged single contact of tick 12 is held back
  host.advance(1);

  // Ticks 0, 16, 18, 20, 22 and 24: contact counts 1, 3, 3, 3, 1, 0.
  const std::vector<int> ticks{0, 16, 18, 20, 22, 24};
  const std::vector<int32_t> counts{1, 3, 3, 3, 1, 0};
  ASSERT_EQ(received.size(), ticks.size());
  for (size_t i = 0; i < ticks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(received[i].frame.device, static_cast<int64_t>(trackpad));
    EXPECT_EQ(received[i].frame.count, counts[i]);
    EXPECT_DOUBLE_EQ(received[i].frame.time, start + ticks[i] / 64.0);
    EXPECT_DOUBLE_EQ(received[i].deliveredAt, received[i].frame.time);
    EXPECT_FALSE(received[i].bridgeOnMainThread);
  }
  // Tick 18: the thumb and two fingers that moved 0.05 to the left in 2 ticks.
  const NBTrackpadFrame& moved = received[2].frame;
  EXPECT_NEAR(moved.x, (0.5 + 0.55 + 0.65) / 3, 1e-6);
  EXPECT_EQ(moved.sampleCount, 3);
  EXPECT_EQ(moved.samples[1].identifier, 1);
  EXPECT_DOUBLE_EQ(moved.samples[1].age, 2.0 / 64);
  EXPECT_NEAR(moved.samples[1].maximumMovement, 0.05, 1e-6);
  EXPECT_NEAR(moved.samples[1].physicalX, 0.55 * 160, 1e-3);
  EXPECT_NEAR(moved.samples[0].area, 2, 1e-6);  // the thumb: its axes, each the root of its area
  EXPECT_NEAR(moved.largestContactAreaRatio, 2, 1e-6);

  // Stopped: the device stops and frames played later reach nobody.
  bridge->stop();
  EXPECT_FALSE(host.multitouch().isStarted(trackpad));
  host.multitouch().start(trackpad);
  host.multitouch().play(trackpad, sim::SimMultitouch::loadFixture(
                                       hostMultitouchFixtureText("palm-then-chord.json"), trackpad));
  host.advance(1);
  EXPECT_EQ(received.size(), ticks.size());
}

TEST_F(HostMultitouchFixture, NoTrackpadNoStart) {
  EXPECT_EQ(bridge->detectPresence(), 0);
  EXPECT_FALSE(bridge->start(&HostMultitouchFixture::consume, this));
  host.multitouch().attach({"Magic Mouse", 60, 100});
  host.multitouch().attach({.product = "Touch Surface"});
  EXPECT_EQ(bridge->detectPresence(), 0);
  EXPECT_FALSE(bridge->start(&HostMultitouchFixture::consume, this));
}

// Presence and start apply one test: a name holding "trackpad" or, as Linux names them,
// "touchpad", in any letter case.
TEST_F(HostMultitouchFixture, ALinuxTouchpadCountsAsATrackpad) {
  const uint64_t touchpad = host.multitouch().attach({.product = "SynPS/2 Synaptics TouchPad"});
  EXPECT_EQ(bridge->detectPresence(), 1);
  ASSERT_TRUE(bridge->start(&HostMultitouchFixture::consume, this));
  EXPECT_TRUE(host.multitouch().isStarted(touchpad));
  bridge->stop();
  const uint64_t trackpad = host.multitouch().attach({.product = "Magic TRACKPAD 2"});
  ASSERT_TRUE(bridge->start(&HostMultitouchFixture::consume, this));
  EXPECT_TRUE(host.multitouch().isStarted(trackpad));
}

TEST(HostMultitouchFramework, ContactRecordsAtTheFrameworkOffsets) {
  platform::MultitouchFrame frame;
  frame.contacts.push_back({5, 3, 0.25f, 0.75f, 1.5f, 2.5f, 0.5f, 40, 86.25f});
  const auto bytes = NBHostMultitouchFramework::contactRecords(frame);
  ASSERT_EQ(bytes.size(), kNBContactRecordSize);
  auto readFloat = [&](size_t offset) {
    float v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  };
  auto readInt = [&](size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  };
  EXPECT_EQ(readInt(16), 5);
  EXPECT_EQ(readInt(20), 3);
  EXPECT_EQ(readFloat(32), 0.25f);
  EXPECT_EQ(readFloat(36), 0.75f);
  EXPECT_EQ(readFloat(48), 1.5f);
  EXPECT_EQ(readFloat(60), 2.5f);
  EXPECT_EQ(readFloat(64), 0.5f);
  EXPECT_EQ(readFloat(68), 40.0f);
  EXPECT_EQ(readFloat(72), 86.25f);
}

}  // namespace
}  // namespace corvane
