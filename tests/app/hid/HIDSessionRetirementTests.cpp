// The retirement of HID++ sessions: a session is held under its transport's handle while it
// stops, and its retirement completes only when that very session is still held there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/hid/HIDSessionRetirement.h"
#include "tests/app/hid/HIDMonitorTestSupport.h"

using namespace corvane;
using hid_test::FakeSession;

namespace {

struct RetirementRig {
  sim::SimulatedHost host;
  std::unique_ptr<HIDSessionRetirement> retirement = std::make_unique<HIDSessionRetirement>();
  std::vector<std::string> completed;

  // A running session whose stop completes `latency` seconds after it is asked, or never.
  std::shared_ptr<FakeSession> session(double latency, bool stopAnswers = true) {
    auto s = std::make_shared<FakeSession>();
    s->host = &host;
    s->latency = latency;
    s->stopAnswers = stopAnswers;
    s->start();
    return s;
  }
  void retire(uint64_t handle, const std::shared_ptr<FakeSession>& s, const std::string& name) {
    retirement->retire(handle, s, [this, name] { completed.push_back(name); });
  }
};

}  // namespace

TEST(HIDSessionRetirement, ASessionIsHeldUnderItsHandleUntilItsStopCompletes) {
  RetirementRig rig;
  auto first = rig.session(0.5);
  auto other = rig.session(0.1);
  rig.retire(7, first, "first");
  rig.retire(9, other, "other");
  EXPECT_EQ(first->stops, 1);
  EXPECT_TRUE(rig.retirement->holds(7));
  EXPECT_TRUE(rig.retirement->holds(9));
  EXPECT_FALSE(rig.retirement->holds(8));

  rig.host.advance(0.2);
  // Each handle is released by its own session's stop, and only then its completion runs.
  EXPECT_EQ(rig.completed, (std::vector<std::string>{"other"}));
  EXPECT_TRUE(rig.retirement->holds(7));
  EXPECT_FALSE(rig.retirement->holds(9));
  rig.host.advance(0.5);
  EXPECT_EQ(rig.completed, (std::vector<std::string>{"other", "first"}));
  EXPECT_TRUE(rig.retirement->isEmpty());
  // The stop is asked once; nothing completes twice.
  rig.host.advance(5);
  EXPECT_EQ(first->stops, 1);
  EXPECT_EQ(rig.completed.size(), 2u);
}

// A stop that completes while another session holds the handle completes nothing: the handle
// stays held until the session held there has stopped.
TEST(HIDSessionRetirement, AStopCompletesNothingOnceAnotherSessionHoldsTheHandle) {
  RetirementRig rig;
  auto older = rig.session(0.1);
  auto newer = rig.session(0.6);
  rig.retire(7, older, "older");
  rig.retire(7, newer, "newer");
  EXPECT_EQ(older->stops, 1);
  EXPECT_EQ(newer->stops, 1);
  rig.host.advance(0.3);
  EXPECT_TRUE(rig.completed.empty());
  EXPECT_TRUE(rig.retirement->holds(7));
  rig.host.advance(0.5);
  EXPECT_EQ(rig.completed, (std::vector<std::string>{"newer"}));
  EXPECT_FALSE(rig.retirement->holds(7));
}

// A stop that completes at once, inside the request, still finds its session held.
TEST(HIDSessionRetirement, AStopThatCompletesAtOnceReleasesTheHandle) {
  RetirementRig rig;
  auto s = rig.session(0);
  s->stopAtOnce = true;
  rig.retire(3, s, "at once");
  EXPECT_EQ(rig.completed, (std::vector<std::string>{"at once"}));
  EXPECT_FALSE(rig.retirement->holds(3));
}

// The owner goes away: its held sessions are abandoned, and a stop that completes afterwards
// runs nothing of a retirement that is gone.
TEST(HIDSessionRetirement, AbandonedAndGoneRetirementsCompleteNothing) {
  RetirementRig rig;
  auto held = rig.session(0.5);
  auto silent = rig.session(0.5, false);
  rig.retire(7, held, "held");
  rig.retire(8, silent, "silent");
  rig.retirement->abandonAll();
  EXPECT_EQ(held->abandons, 1);
  EXPECT_EQ(silent->abandons, 1);
  EXPECT_FALSE(held->isRunning());
  rig.retirement.reset();
  rig.host.advance(2);
  EXPECT_TRUE(rig.completed.empty());
}
