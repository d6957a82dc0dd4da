#include <gtest/gtest.h>

#include "core/trackpad/TrackpadSnapGesture.h"
#include "core/trackpad/TrackpadSnapLayout.h"

namespace corvane {
namespace {

using L = TrackpadSnapLayout;
using Axis = L::Axis;
using Span = L::Span;
using Band = L::Band;
constexpr double snapTick = 1.0 / 64;

TrackpadContactFrame snapFrame(int count, double x, double y, double span, double time) {
  return TrackpadContactFrame{1, count, x, y, span, time, 1, 0};
}

// Origin at (0.25, 0.5): offsets of multiples of 1/64 keep the detent arithmetic exact enough.
TrackpadSnapGesture startedSnap() {
  TrackpadSnapGesture g;
  g.receive(snapFrame(2, 0.25, 0.5, 0.2, 0));
  return g;
}

TEST(TrackpadSnapGesture, StartsOnlyAboveTheMinimumSpan) {
  TrackpadSnapGesture g;
  g.receive(snapFrame(2, 0.25, 0.5, 0.015, 0));
  g.receive(snapFrame(2, 0.75, 0.5, 0.015, snapTick));
  EXPECT_EQ(g.selection(Axis::horizontal), std::nullopt);
  g.receive(snapFrame(2, 0.25, 0.5, 0.02, 2 * snapTick));
  EXPECT_EQ(g.selection(Axis::horizontal), std::nullopt);  // anchors only
  g.receive(snapFrame(2, 0.3, 0.5, 0.02, 3 * snapTick));
  EXPECT_EQ(g.selection(Axis::horizontal), L(Axis::horizontal, Span::trailingThird, Band::full));
}

TEST(TrackpadSnapGesture, DetentsJumpThenStep) {
  auto g = startedSnap();
  g.receive(snapFrame(2, 0.25 + 0.044, 0.5, 0.2, snapTick));
  EXPECT_EQ(g.selection(Axis::horizontal), std::nullopt);
  g.receive(snapFrame(2, 0.25 + 0.046, 0.5, 0.2, 2 * snapTick));
  EXPECT_EQ(g.selection(Axis::horizontal), L(Axis::horizontal, Span::trailingThird, Band::full));
  g.receive(snapFrame(2, 0.25 + 0.046 - 0.045, 0.5, 0.2, 3 * snapTick));
  EXPECT_EQ(g.selection(Axis::horizontal), L(Axis::horizontal, Span::trailingTwoThirds, Band::full));
  g.receive(snapFrame(2, 0.25 + 0.046 - 0.135, 0.5, 0.2, 4 * snapTick));
  EXPECT_EQ(g.selection(Axis::horizontal), L(Axis::horizontal, Span::leadingTwoThirds, Band::full));
  // The portrait grid read x as its secondary detents: first jump right (index 4), then back.
  EXPECT_EQ(g.selection(Axis::vertical), L(Axis::vertical, Span::full, Band::leadingTwoThirds));
}

TEST(TrackpadSnapGesture, OvershootThenOneStepBack) {
  auto g = startedSnap();
  g.receive(snapFrame(2, 0.3, 0.5, 0.2, snapTick));    // index 4
  g.receive(snapFrame(2, 0.5, 0.5, 0.2, 2 * snapTick));  // overshoot: the anchor follows
  g.receive(snapFrame(2, 0.45, 0.5, 0.2, 3 * snapTick));
  EXPECT_EQ(g.selection(Axis::horizontal)->span, Span::trailingTwoThirds);
}

TEST(TrackpadSnapGesture, HoldCentresThePrimaryDetents) {
  auto g = startedSnap();
  g.receive(snapFrame(2, 0.25, 0.5, 0.2, 20 * snapTick));  // 0.3125 s
  EXPECT_EQ(g.selection(Axis::horizontal), std::nullopt);
  g.receive(snapFrame(2, 0.25, 0.5, 0.2, 21 * snapTick));  // 0.328 s
  EXPECT_EQ(g.selection(Axis::horizontal), L(Axis::horizontal, Span::middleThird, Band::full));
  EXPECT_EQ(g.selection(Axis::vertical), L(Axis::vertical, Span::middleThird, Band::full));
  g.receive(snapFrame(2, 0.25 + 0.045, 0.5, 0.2, 22 * snapTick));
  EXPECT_EQ(g.selection(Axis::horizontal)->span, Span::trailingTwoThirds);
}

TEST(TrackpadSnapGesture, VerticalMovesChooseBands) {
  auto up = startedSnap();
  up.receive(snapFrame(2, 0.25, 0.55, 0.2, snapTick));  // toward the far edge: -y decreases
  EXPECT_EQ(up.selection(Axis::horizontal), L::nearMaximize());
  EXPECT_EQ(up.selection(Axis::vertical), L(Axis::vertical, Span::leadingThird, Band::full));
  auto down = startedSnap();
  down.receive(snapFrame(2, 0.25, 0.45, 0.2, snapTick));
  EXPECT_EQ(down.selection(Axis::horizontal), L(Axis::horizontal, Span::full, Band::trailingThird));
  auto left = startedSnap();
  left.receive(snapFrame(2, 0.2, 0.5, 0.2, snapTick));
  EXPECT_EQ(left.selection(Axis::vertical), L::nearMaximize());
}

TEST(TrackpadSnapGesture, CancelAndEnd) {
  auto pinch = startedSnap();
  pinch.receive(snapFrame(2, 0.3, 0.5, 0.2, snapTick));
  pinch.receive(snapFrame(2, 0.3, 0.5, 0.16, 2 * snapTick));  // w = 0.223, centroid within 0.075
  EXPECT_EQ(pinch.selection(Axis::horizontal), std::nullopt);
  auto third = startedSnap();
  third.receive(snapFrame(2, 0.3, 0.5, 0.2, snapTick));
  third.receive(snapFrame(3, 0.3, 0.5, 0.2, 2 * snapTick));
  EXPECT_EQ(third.selection(Axis::horizontal), std::nullopt);
  auto lift = startedSnap();
  lift.receive(snapFrame(2, 0.3, 0.5, 0.2, snapTick));
  lift.receive(snapFrame(1, 0.3, 0.5, 0, 2 * snapTick));
  lift.receive(snapFrame(2, 0.1, 0.5, 0.2, 3 * snapTick));  // ignored after the end
  EXPECT_EQ(lift.selection(Axis::horizontal), L(Axis::horizontal, Span::trailingThird, Band::full));
  auto backwards = startedSnap();
  backwards.receive(snapFrame(2, 0.3, 0.5, 0.2, snapTick));
  backwards.receive(snapFrame(2, 0.3, 0.5, 0.2, 0));
  EXPECT_EQ(backwards.selection(Axis::horizontal), std::nullopt);
}

TEST(TrackpadSnapLayout, SeedsAndLayouts) {
  EXPECT_EQ(L::seed(TrackpadGesture::continueSwipeUp), L::nearMaximize());
  EXPECT_EQ(L::seed(TrackpadGesture::swipeDownRight), L(Axis::horizontal, Span::trailingThird, Band::trailingThird));
  EXPECT_EQ(L::seed(TrackpadGesture::hold), L(Axis::horizontal, Span::middleThird, Band::full));
  EXPECT_EQ(L::seed(TrackpadGesture::doubleTap), std::nullopt);
  EXPECT_EQ(L(Axis::vertical, Span::trailingTwoThirds, Band::full).primaryLayout(), WindowLayout::bottomTwoThirds);
  EXPECT_EQ(L(Axis::horizontal, Span::full, Band::leading).secondaryLayout(), WindowLayout::topHalf);
  EXPECT_EQ(L(Axis::vertical, Span::full, Band::middleThird).secondaryLayout(), WindowLayout::centerThird);
}

TEST(TrackpadSnapLayout, Frames) {
  const Rect visible(0, 0, 1000, 900);
  EXPECT_EQ(L(Axis::horizontal, Span::leadingThird, Band::full).frame(visible), Rect(0, 0, 333, 900));
  EXPECT_EQ(L(Axis::horizontal, Span::middleThird, Band::full).frame(visible), Rect(333, 0, 334, 900));
  EXPECT_EQ(L(Axis::horizontal, Span::trailingThird, Band::full).frame(visible), Rect(667, 0, 333, 900));
  EXPECT_EQ(L::nearMaximize().frame(Rect(0, 0, 1000, 800)), Rect(50, 40, 900, 720));
  EXPECT_EQ(L(Axis::horizontal, Span::leadingThird, Band::leading).frame(visible), Rect(0, 450, 333, 450));
  EXPECT_EQ(L(Axis::vertical, Span::leadingThird, Band::trailingThird).frame(visible), Rect(667, 600, 333, 300));
  EXPECT_EQ(L(Axis::vertical, Span::full, Band::full).frame(Rect(0, 0, 0, 10)), std::nullopt);
}

TEST(TrackpadSnapLayout, FallbackFrames) {
  const Rect visible(0, 0, 1000, 900);
  EXPECT_EQ(L(Axis::horizontal, Span::leadingThird, Band::trailingThird).fallbackFrames(visible),
            (std::vector<Rect>{Rect(0, 0, 500, 300), Rect(0, 0, 500, 900)}));
  EXPECT_EQ(L::nearMaximize().fallbackFrames(visible), std::vector<Rect>{visible});
  EXPECT_EQ(L(Axis::horizontal, Span::full, Band::trailingThird).fallbackFrames(visible),
            (std::vector<Rect>{Rect(0, 0, 1000, 450), visible}));
  EXPECT_EQ(L(Axis::horizontal, Span::full, Band::full).fallbackFrames(visible), std::vector<Rect>{visible});
  EXPECT_TRUE(L(Axis::horizontal, Span::leadingThird, Band::full).fallbackFrames(Rect()).empty());
}

TEST(TrackpadSnapLayout, FixedWindow) {
  const Rect visible(0, 0, 1000, 900);
  const Rect window(10, 10, 400, 300);
  EXPECT_EQ(L(Axis::horizontal, Span::trailingThird, Band::full).frameForFixedWindow(window, visible),
            Rect(600, 300, 400, 300));
  EXPECT_EQ(L::nearMaximize().frameForFixedWindow(Rect(0, 0, 401, 300), visible), Rect(300, 300, 401, 300));
  EXPECT_EQ(L(Axis::vertical, Span::leadingThird, Band::full).frameForFixedWindow(window, visible),
            Rect(300, 600, 400, 300));
  EXPECT_EQ(L(Axis::horizontal, Span::leadingThird, Band::full).frameForFixedWindow(window, Rect()), std::nullopt);
}

}  // namespace
}  // namespace corvane
