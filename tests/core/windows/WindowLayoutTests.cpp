#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"
#include "tests/core/windows/TestPrinting.h"
#include "tests/support/TestNumbers.h"

namespace corvane {
namespace {

using L = WindowLayout;
using A = WindowArrangement;
using namespace test_numbers;

TEST(Geometry, StandardisesAndContainsByTheGraphicsRule) {
  const Rect flipped(100, 50, -100, -50);
  EXPECT_EQ(flipped.standardized(), Rect(0, 0, 100, 50));
  EXPECT_TRUE(isUsable(flipped));
  EXPECT_TRUE(flipped.contains({0, 0}));
  EXPECT_FALSE(flipped.contains({100, 10}));
  EXPECT_FALSE(flipped.contains({10, 50}));
  EXPECT_FALSE(Rect(0, 0, 0, 10).contains({0, 0}));
  EXPECT_FALSE(isUsable(Rect(0, 0, 0, 10)));
  EXPECT_FALSE(isUsable(Rect(kNaN, 0, 10, 10)));
  EXPECT_FALSE(isUsable(Rect(0, 0, kInf, 10)));
  EXPECT_FALSE(Rect(0, 0, 10, 10).intersection(Rect(20, 0, 10, 10)));
  EXPECT_EQ(Rect(0, 0, 10, 10).intersection(Rect(10, 0, 10, 10)), Rect(10, 0, 0, 10));
}

struct FrameCase {
  L layout;
  Rect visible;
  Rect expected;
};

TEST(WindowLayout, FramesOnAVisibleRectangle) {
  const Rect v(0, 0, 1000, 600);
  const Rect odd(0, 0, 1001, 600);
  const Rect narrow(0, 0, 100, 600);
  // A secondary display left of and below the main one, with odd sizes.
  const Rect negative(-1367, -211, 1366, 767);
  const std::vector<FrameCase> cases{
      {L::leftHalf, v, {0, 0, 500, 600}},
      {L::rightHalf, v, {500, 0, 500, 600}},
      {L::topHalf, v, {0, 300, 1000, 300}},
      {L::bottomHalf, v, {0, 0, 1000, 300}},
      {L::topLeftQuarter, v, {0, 300, 500, 300}},
      {L::topRightQuarter, v, {500, 300, 500, 300}},
      {L::bottomLeftQuarter, v, {0, 0, 500, 300}},
      {L::bottomRightQuarter, v, {500, 0, 500, 300}},
      {L::leftThird, v, {0, 0, 333, 600}},
      {L::centerThird, v, {333, 0, 334, 600}},
      {L::rightThird, v, {667, 0, 333, 600}},
      {L::leftTwoThirds, v, {0, 0, 667, 600}},
      {L::rightTwoThirds, v, {333, 0, 667, 600}},
      {L::topThird, v, {0, 400, 1000, 200}},
      {L::middleThird, v, {0, 200, 1000, 200}},
      {L::bottomThird, v, {0, 0, 1000, 200}},
      {L::topTwoThirds, v, {0, 200, 1000, 400}},
      {L::bottomTwoThirds, v, {0, 0, 1000, 400}},
      {L::leftThird, narrow, {0, 0, 33, 600}},
      {L::centerThird, narrow, {33, 0, 34, 600}},
      {L::rightThird, narrow, {67, 0, 33, 600}},
      {L::leftThird, odd, {0, 0, 334, 600}},
      {L::centerThird, odd, {334, 0, 333, 600}},
      {L::rightThird, odd, {667, 0, 334, 600}},
      {L::leftTwoThirds, odd, {0, 0, 667, 600}},
      {L::rightTwoThirds, odd, {334, 0, 667, 600}},
      // 1366 / 3 = 455.33 and 2 × 1366 / 3 = 910.67; 767 / 3 = 255.67 and 2 × 767 / 3 = 511.33.
      {L::centerThird, negative, {-1367 + 455, -211, 456, 767}},
      {L::rightThird, negative, {-1367 + 911, -211, 455, 767}},
      {L::topThird, negative, {-1367, 556 - 256, 1366, 256}},
      {L::middleThird, negative, {-1367, 556 - 511, 1366, 255}},
      {L::bottomThird, negative, {-1367, -211, 1366, 256}},
      {L::rightHalf, negative, {-684, -211, 683, 767}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frame(c.layout, c.visible, c.visible), c.expected) << rawValue(c.layout);
  }
}

TEST(WindowLayout, ThirdsRoundHalvesAwayFromZero) {
  // W / 3 = 0.5 and 2W / 3 = 1: round-half-even or floor(x + 0.5) would give other widths for
  // negative origins only in the origin, so also check a halfway two-thirds boundary.
  const Rect tiny(0, 0, 1.5, 10);
  EXPECT_EQ(frame(L::leftThird, tiny, tiny), Rect(0, 0, 1, 10));
  EXPECT_EQ(frame(L::centerThird, tiny, tiny), Rect(1, 0, 0, 10));
  const Rect halfway(0, 0, 3.75, 10);  // 2W / 3 = 2.5 → 3
  EXPECT_EQ(frame(L::leftTwoThirds, halfway, halfway), Rect(0, 0, 3, 10));
}

TEST(WindowLayout, CenterKeepsTheWindowSizeAndTopEdge) {
  const Rect v(0, 0, 1000, 600);
  EXPECT_EQ(frame(L::center, Rect(10, 10, 400, 300), v), Rect(300, 150, 400, 300));
  EXPECT_EQ(frame(L::center, Rect(10, 10, 400, 700), v), Rect(300, -100, 400, 700));
  EXPECT_EQ(frame(L::center, Rect(0, 0, 401, 301), v), Rect(299.5, 149.5, 401, 301));
  EXPECT_FALSE(frame(L::maximize, v, v));
}

TEST(WindowLayout, FixedWindowPlacement) {
  const Rect odd(0, 0, 1001, 600);
  const Rect window(5, 5, 400, 300);
  EXPECT_EQ(frameForFixedWindow(L::centerThird, window, odd), Rect(301, 150, 400, 300));
  EXPECT_EQ(frameForFixedWindow(L::maximize, window, odd), Rect(301, 300, 400, 300));
  EXPECT_EQ(frameForFixedWindow(L::rightTwoThirds, window, odd), Rect(601, 150, 400, 300));
  EXPECT_EQ(frameForFixedWindow(L::bottomLeftQuarter, window, odd), Rect(0, 0, 400, 300));
  EXPECT_EQ(frameForFixedWindow(L::topHalf, window, odd), Rect(301, 300, 400, 300));
  // center has no top-edge rule here: a tall window is centred vertically.
  EXPECT_EQ(frameForFixedWindow(L::center, Rect(0, 0, 400, 700), Rect(0, 0, 1000, 600)), Rect(300, -50, 400, 700));
  // Negative halves round away from zero: mid x of (-1001, 0, 1000, ...) - 200.5 = -701.5.
  EXPECT_EQ(frameForFixedWindow(L::center, Rect(0, 0, 401, 100), Rect(-1001, 0, 1000, 600)),
            Rect(-702, 250, 401, 100));
}

TEST(WindowLayout, HalfFallbacks) {
  const Rect v(0, 0, 1000, 600);
  EXPECT_EQ(halfFallbackFrame(L::leftTwoThirds, v, v), Rect(0, 0, 500, 600));
  EXPECT_EQ(halfFallbackFrame(L::bottomThird, v, v), Rect(0, 0, 1000, 300));
  EXPECT_EQ(halfFallbackFrame(L::centerThird, v, v), Rect(250, 0, 500, 600));
  EXPECT_EQ(halfFallbackFrame(L::middleThird, v, v), Rect(0, 150, 1000, 300));
  EXPECT_FALSE(halfFallback(L::centerThird));
  EXPECT_FALSE(halfFallback(L::middleThird));
  EXPECT_FALSE(halfFallbackFrame(L::leftHalf, v, v));
  EXPECT_EQ(halfFallback(L::topTwoThirds), L::topHalf);
}

TEST(WindowLayout, UnusableRectanglesGiveNoFrame) {
  const Rect good(0, 0, 1000, 600);
  for (const Rect& bad : {Rect(0, 0, 0, 600), Rect(0, 0, 0, 0), Rect(kInf, 0, 10, 10), Rect(0, kNaN, 10, 10),
                          Rect(0, 0, 10, kNaN)}) {
    for (L layout : allCases<L>()) {
      EXPECT_FALSE(frame(layout, bad, good));
      EXPECT_FALSE(frame(layout, good, bad));
      EXPECT_FALSE(frameForFixedWindow(layout, bad, good));
      EXPECT_FALSE(halfFallbackFrame(layout, good, bad));
    }
    const std::vector<Rect> screens{good};
    EXPECT_FALSE(screenIndex(bad, screens));
    EXPECT_FALSE(sourceScreenIndex(bad, screens));
  }
}

TEST(WindowLayout, ScreenOfAFrame) {
  const std::vector<Rect> screens{Rect(0, 0, 1000, 1000), Rect(0, 0, 0, 0), Rect(1000, 0, 1000, 1000),
                                  Rect(-1920, -300, 1920, 1080)};
  // Equal overlap: the earlier display wins.
  EXPECT_EQ(screenIndex(Rect(900, 0, 200, 100), screens), 0u);
  // A strictly larger overlap replaces; the skipped entry 1 still counts.
  EXPECT_EQ(screenIndex(Rect(901, 0, 200, 100), screens), 2u);
  EXPECT_EQ(screenIndex(Rect(-500, -200, 100, 100), screens), 3u);
  // Touching only an edge is no overlap.
  EXPECT_FALSE(screenIndex(Rect(2000, 0, 100, 100), screens));
  EXPECT_FALSE(screenIndex(Rect(5000, 5000, 10, 10), screens));
  EXPECT_EQ(sourceScreenIndex(Rect(5000, 5000, 10, 10), screens), 0u);
  // The centre on a shared edge belongs to the display whose minimum edge it is.
  EXPECT_EQ(sourceScreenIndex(Rect(900, 0, 200, 100), screens), 2u);
  EXPECT_FALSE(sourceScreenIndex(Rect(0, 0, 10, 10), std::vector<Rect>{}));
}

TEST(WindowLayout, NamesAndStoredForm) {
  EXPECT_EQ(allCases<L>().size(), 20u);
  EXPECT_EQ(titleKey(L::topTwoThirds), "windowLayout.topTwoThirds");
  EXPECT_EQ(symbolName(L::bottomRightQuarter), "rectangle.inset.bottomright.filled");
  int fractional = 0;
  for (L l : allCases<L>()) fractional += isFractional(l) ? 1 : 0;
  EXPECT_EQ(fractional, 10);
  EXPECT_FALSE(isFractional(L::center));
  EXPECT_EQ(toJson(L::leftHalf), Json("leftHalf"));
  EXPECT_EQ(decodeJson<L>(Json("middleThird")), L::middleThird);
  EXPECT_THROW(decodeJson<L>(Json("fullScreen")), DecodingError);
  EXPECT_EQ(enumFromRaw<L>("center"), L::center);
  EXPECT_FALSE(enumFromRaw<L>("Center"));
}

TEST(WindowArrangement, FramesInWindowOrder) {
  const Rect v(0, 0, 1000, 600);
  EXPECT_EQ(frames(A::leftStackedRightFull, v),
            (std::vector<Rect>{{0, 300, 500, 300}, {0, 0, 500, 300}, {500, 0, 500, 600}}));
  EXPECT_EQ(frames(A::thirdColumns, v), (std::vector<Rect>{{0, 0, 333, 600}, {333, 0, 334, 600}, {667, 0, 333, 600}}));
  EXPECT_EQ(frames(A::topTwoThirdsBottomThird, v), (std::vector<Rect>{{0, 200, 1000, 400}, {0, 0, 1000, 200}}));
  for (A a : allCases<A>()) {
    EXPECT_EQ(frames(a, v).size(), count(a)) << rawValue(a);
    EXPECT_TRUE(frames(a, Rect(0, 0, 0, 600)).empty());
    EXPECT_TRUE(frames(a, Rect(kNaN, 0, 10, 10)).empty());
  }
}

TEST(WindowArrangement, PreflightAndFallbacks) {
  EXPECT_EQ(count(A::quarters), 4u);
  EXPECT_FALSE(usesPreflight(A::quarters));
  EXPECT_FALSE(usesPreflight(A::horizontal));
  for (A a : kWindowArrangementCombinationOptions) EXPECT_TRUE(usesPreflight(a));
  for (A a : allCases<A>()) {
    const A expected = (a == A::thirdRows || a == A::topTwoThirdsBottomThird) ? A::vertical : A::horizontal;
    EXPECT_EQ(halfFallback(a), expected) << rawValue(a);
  }
  EXPECT_EQ(titleKey(A::leftFullRightStacked), "windowArrangement.leftFullRightStacked");
  EXPECT_EQ(symbolName(A::thirdRows), "rectangle.grid.1x3");
  EXPECT_EQ(decodeJson<A>(Json("quarters")), A::quarters);
  EXPECT_THROW(decodeJson<A>(Json("thirds")), DecodingError);
}

}  // namespace
}  // namespace corvane
