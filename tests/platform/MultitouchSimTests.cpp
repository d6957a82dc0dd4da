// Simulated multitouch: frames played from the framework's queue reach a consumer that moves
// them to the main queue, as the trackpad engine does; start, stop and unregistering gate them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/sim/SimulatedHost.h"
#include "tests/support/SourceDir.h"

namespace corvane::sim {
namespace {

std::string trackpadFixtureText(const std::string& name) {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/tests/core/trackpad/fixtures/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SimMultitouchTest, FramesTravelFromTheFrameworkQueueToAMainQueueConsumer) {
  SimulatedHost host;
  auto& mt = host.multitouch();
  const uint64_t pad = mt.attach({});
  const uint64_t other = mt.attach({.product = "Touch Screen"});
  EXPECT_EQ(mt.deviceList(), (std::vector<uint64_t>{pad, other}));
  EXPECT_EQ(mt.searchServiceProperty(*mt.deviceService(pad), "Product"), "Magic Trackpad");
  EXPECT_FALSE(mt.deviceService(0x1));

  std::vector<std::string> onMain;
  bool everOffQueue = false;
  auto token = mt.registerContactFrameCallback(pad, [&](const platform::MultitouchFrame& frame) {
    everOffQueue = everOffQueue || !mt.frameQueue().isCurrent();
    host.dispatch().mainQueue().async([&, frame] {
      onMain.push_back(std::to_string(frame.contacts.size()) + "@" + std::to_string(frame.timestamp - 1000.0));
    });
  });
  auto frames = SimMultitouch::loadFixture(trackpadFixtureText("palm-then-chord.json"), pad);
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[1].contacts[1].identifier, 1);
  EXPECT_FLOAT_EQ(frames[1].contacts[1].physicalX, 0.3f * 160);

  mt.play(pad, frames);
  host.advance(0.25);
  EXPECT_TRUE(onMain.empty());  // not started: nothing delivered
  ASSERT_TRUE(mt.start(pad));
  mt.play(pad, frames);
  host.advance(0.25);
  EXPECT_FALSE(everOffQueue);
  EXPECT_EQ(onMain, (std::vector<std::string>{"1@0.250000", "4@0.375000", "4@0.406250", "4@0.421875", "0@0.468750"}));

  // Stopped midway, then unregistered: nothing more arrives.
  onMain.clear();
  mt.play(pad, frames);
  host.advance(0.13);
  mt.stop(pad);
  host.advance(0.2);
  EXPECT_EQ(onMain.size(), 2u);
  mt.start(pad);
  token.cancel();
  mt.play(pad, frames);
  host.advance(0.3);
  EXPECT_EQ(onMain.size(), 2u);
  EXPECT_FALSE(mt.start(0x1));
}

}  // namespace
}  // namespace corvane::sim
