#include <gtest/gtest.h>

#include "app/pointertarget/TrackpadTitlebarPreflight.h"
#include "app/pointertarget/TrackpadWheelNativeGestures.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace {

struct PreflightFixture : ::testing::Test {
  double clock = 100;
  TrackpadTitlebarPreflight preflight{[this] { return clock; }};
  sim::SimulatedHost host;
  TrackpadTitlebarPreflight::Location location() {
    return {{300, 110}, 501, std::nullopt, 7, {100, 100, 800, 600}, {100, 100, 800, 600},
            host.accessibility().createApplication(501)};
  }
};

TEST_F(PreflightFixture, RecordAnswersForItsGenerationAndLifetime) {
  preflight.store(location(), 0);
  clock += 1.2;
  EXPECT_TRUE(preflight.matches(location(), 0));
  clock += 0.05;
  EXPECT_FALSE(preflight.matches(location(), 0));  // 1.25 s old
}

TEST_F(PreflightFixture, ExactLocationsOnly) {
  preflight.store(location(), 0);
  auto moved = location();
  moved.point.x += 0.5;
  EXPECT_FALSE(preflight.matches(moved, 0));
  auto dated = location();
  dated.launchDate = Date{5};
  EXPECT_FALSE(preflight.matches(dated, 0));
  auto sameWindowOtherReference = location();
  sameWindowOtherReference.window = host.accessibility().createApplication(501);
  EXPECT_TRUE(preflight.matches(sameWindowOtherReference, 0));
}

TEST_F(PreflightFixture, InvalidationVoidsOldRecordsAndStores) {
  preflight.invalidate();
  preflight.invalidate();
  preflight.invalidate();
  preflight.invalidate();
  preflight.store(location(), 3);  // an older capture
  EXPECT_FALSE(preflight.matches(location(), 4));
  preflight.store(location(), 4);
  preflight.invalidate();
  EXPECT_FALSE(preflight.matches(location(), 4));
  preflight.store(location(), 4);
  EXPECT_FALSE(preflight.matches(location(), 5));
  EXPECT_EQ(preflight.generation(), 5);
}

platform::Event nativeEvent(int64_t f88, int64_t f99, int64_t f123, int64_t f110, int64_t f132) {
  platform::Event e;
  auto set = [&](int n, int64_t v) { e.setIntegerField(static_cast<platform::EventField>(n), v); };
  set(88, f88);
  set(99, f99);
  set(123, f123);
  set(110, f110);
  set(132, f132);
  return e;
}

TEST(TrackpadWheelNativeGestures, PinchCapturedToItsEnd) {
  TrackpadWheelNativeGestures g;
  EXPECT_TRUE(g.record(29, nativeEvent(0, 0, 0, 8, 1), true, 1.0));
  EXPECT_TRUE(g.record(29, nativeEvent(0, 0, 0, 8, 2), false, 1.1));
  EXPECT_TRUE(g.record(29, nativeEvent(0, 0, 0, 8, 4), false, 1.2));  // the end is swallowed too
  EXPECT_FALSE(g.record(29, nativeEvent(0, 0, 0, 8, 2), false, 1.25));
}

TEST(TrackpadWheelNativeGestures, ScrollThatBeganFreePassesToItsEnd) {
  TrackpadWheelNativeGestures g;
  EXPECT_FALSE(g.record(22, nativeEvent(1, 1, 0, 0, 0), false, 1.0));
  EXPECT_FALSE(g.record(22, nativeEvent(1, 2, 0, 0, 0), true, 1.1));
  EXPECT_FALSE(g.record(22, nativeEvent(1, 0, 3, 0, 0), true, 1.2));  // momentum end
  EXPECT_TRUE(g.record(22, nativeEvent(1, 1, 0, 0, 0), true, 1.3));
}

TEST(TrackpadWheelNativeGestures, UntrackedEventsAndSilence) {
  TrackpadWheelNativeGestures g;
  EXPECT_FALSE(g.record(22, nativeEvent(0, 1, 0, 0, 0), true, 1.0));   // line scroll
  EXPECT_FALSE(g.record(29, nativeEvent(0, 0, 0, 9, 1), true, 1.0));   // HID type 9
  EXPECT_FALSE(g.record(30, nativeEvent(0, 0, 0, 22, 1), true, 1.0));  // dock control without a swipe
  EXPECT_TRUE(g.record(28, nativeEvent(0, 0, 0, 0, 1), true, 2.0));
  EXPECT_FALSE(g.record(28, nativeEvent(0, 0, 0, 0, 2), false, 2.31));  // forgotten after 0.31 s
  EXPECT_FALSE(g.record(28, nativeEvent(0, 0, 0, 0, 2), false, 2.32));  // stray, no entry left
}

}  // namespace
}  // namespace corvane
