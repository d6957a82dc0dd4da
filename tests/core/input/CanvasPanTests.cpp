#include <gtest/gtest.h>

#include "core/config/CanvasPan.h"

namespace corvane {
namespace {

TEST(CanvasPan, StrategyAndRelease) {
  EXPECT_EQ(canvasPanStrategy(std::string("com.figma.Desktop")), CanvasPanStrategy::middleButtonDrag);
  EXPECT_EQ(canvasPanStrategy(std::string("org.blenderfoundation.blender")), CanvasPanStrategy::middleButtonDrag);
  EXPECT_EQ(canvasPanStrategy(std::string("com.figma.desktop")), CanvasPanStrategy::spacePrimaryDrag);
  EXPECT_EQ(canvasPanStrategy(std::nullopt), CanvasPanStrategy::spacePrimaryDrag);
  EXPECT_EQ(toJson(CanvasPanStrategy::spacePrimaryDrag), Json("spacePrimaryDrag"));

  auto pan = CanvasPanActivation::make({3, 4});
  EXPECT_EQ(pan.release(7), CanvasPanReleaseOutcome::stillHeld);
  EXPECT_EQ(pan.release(3), CanvasPanReleaseOutcome::stillHeld);
  EXPECT_EQ(pan.release(4), CanvasPanReleaseOutcome::ended);
}

TEST(MotionScrollActivation, LatchingAndRelease) {
  auto held = MotionScrollActivation::make({3}, false);
  EXPECT_FALSE(held.shouldScroll());
  held.recordMotion(-3, 1);
  EXPECT_EQ(held.accumulatedPointerDistance, 3u);
  EXPECT_FALSE(held.movedWhileHeld);
  held.recordMotion(0, 1);
  EXPECT_EQ(held.accumulatedPointerDistance, 4u);
  EXPECT_TRUE(held.movedWhileHeld);
  EXPECT_TRUE(held.shouldScroll());
  EXPECT_EQ(held.release(3), MotionScrollReleaseOutcome::ended);

  auto click = MotionScrollActivation::make({3}, false);
  EXPECT_EQ(click.release(3), MotionScrollReleaseOutcome::latched);
  EXPECT_TRUE(click.isLatched());
  EXPECT_TRUE(click.shouldScroll());
  EXPECT_TRUE(click.shouldToggleOff(3));
  EXPECT_FALSE(click.shouldToggleOff(4));
  click.recordMotion(50, 50);
  EXPECT_EQ(click.accumulatedPointerDistance, 0u);

  auto two = MotionScrollActivation::make({3, 4}, false);
  EXPECT_EQ(two.release(3), MotionScrollReleaseOutcome::stillHeld);
  two.recordMotion(INT64_MIN, 0);
  two.recordMotion(INT64_MAX, 0);  // saturates
  EXPECT_EQ(two.accumulatedPointerDistance, UINT64_MAX);
  EXPECT_EQ(two.release(4), MotionScrollReleaseOutcome::ended);

  auto latched = MotionScrollActivation::make({3}, true);
  EXPECT_TRUE(latched.heldButtons.empty());
  latched.recordMotion(10, 0);
  EXPECT_EQ(latched.accumulatedPointerDistance, 0u);
  EXPECT_EQ(latched.release(5), MotionScrollReleaseOutcome::ended);
}

TEST(MotionScroll, VectorsDeltasAndCarry) {
  ScrollSpec spec;
  spec.direction = ScrollDirection::autoDirection;
  spec.speed = 4.02;
  EXPECT_EQ(motionVector(spec, 3, -5), (ScrollMotionVector{5, -3}));
  auto vertical = spec;
  vertical.behavior = ScrollBehavior::verticalOnly;
  EXPECT_EQ(motionVector(vertical, 3, -5), (ScrollMotionVector{5, 0}));
  auto reversed = spec;
  reversed.reverseDirection = true;
  EXPECT_EQ(motionVector(reversed, 3, -5), (ScrollMotionVector{-5, 3}));
  auto still = spec;
  still.speed = 0;
  EXPECT_TRUE(motionVector(still, 3, -5).isZero());
  auto fast = spec;
  fast.speed = 40;
  EXPECT_EQ(motionVector(fast, 0, -1).vertical, 20 / 4.02);
  auto up = spec;
  up.direction = ScrollDirection::up;
  EXPECT_TRUE(motionVector(up, 3, -5).isZero());
  auto half = spec;
  half.speed = 2.01;  // factor 0.5
  EXPECT_EQ(motionDelta(half, 5, -5), (ScrollMotionDelta{3, -3}));

  MotionScrollPixelAccumulator a;
  EXPECT_EQ(a.consume({0.4, 0}).vertical, 0);
  EXPECT_EQ(a.consume({0.4, 0}).vertical, 0);
  EXPECT_EQ(a.consume({0.4, 0}).vertical, 1);
  EXPECT_NEAR(a.verticalRemainder, 0.2, 1e-12);
  MotionScrollPixelAccumulator b;
  EXPECT_EQ(b.consume({-0.6, 0}).vertical, 0);
  EXPECT_EQ(b.consume({-0.6, 0}).vertical, -1);
  EXPECT_EQ(b.consume({1e300, NAN}), (ScrollMotionDelta{INT64_MAX, 0}));
}

}  // namespace
}  // namespace corvane
