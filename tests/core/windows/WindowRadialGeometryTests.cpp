#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/vocabulary/WindowRadialGeometry.h"
#include "tests/core/windows/TestPrinting.h"
#include "tests/support/TestNumbers.h"

namespace corvane {
namespace {

namespace R = WindowRadialGeometry;
using C = WindowPanelCommand;
using namespace test_numbers;

TEST(WindowRadialGeometry, IconCentresHitTheirOwnSectors) {
  for (int i = 0; i < 18; ++i) EXPECT_EQ(R::cellIndex(R::iconCenter(i)), i) << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(R::compactCellIndex(R::compactIconCenter(i)), i) << i;
  const Point up = R::iconCenter(0);
  EXPECT_NEAR(up.x, 129, 1e-9);
  EXPECT_NEAR(up.y, 76, 1e-9);
  const Point down = R::iconCenter(3);
  EXPECT_NEAR(down.x, 129, 1e-9);
  EXPECT_NEAR(down.y, 182, 1e-9);
}

TEST(WindowRadialGeometry, RingBoundaries) {
  struct Case {
    Point p;
    std::optional<int> expected;
  };
  const std::vector<Case> cases{
      {{129, 129}, std::nullopt},    // dead centre
      {{129, 101}, std::nullopt},    // exactly 28: still the dead centre
      {{129, 100.99}, 0},            // just outside it, straight up
      {{159, 201}, 12},              // exactly 78 away (30, 72): the outer ring, not inner sector 3
      {{159, 199}, 3},               // just inside 78 at about the same angle
      {{129, 0}, std::nullopt},      // exactly 129
      {{129, -5}, std::nullopt},
      {{200, 129}, 2},               // straight right, inner ring
      {{58, 129}, 5},                // straight left, inner ring
      {{kNaN, 129}, std::nullopt},
      {{129, kInf}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(R::cellIndex(c.p), c.expected) << c.p.x << "," << c.p.y;
  // Just before -120° (the start of sector 0) wraps to the last sector of each ring.
  const double a = -2.0943951023931953 - 1e-9;
  EXPECT_EQ(R::cellIndex({129 + 50 * std::cos(a), 129 + 50 * std::sin(a)}), 5);
  EXPECT_EQ(R::cellIndex({129 + 100 * std::cos(a), 129 + 100 * std::sin(a)}), 17);
}

TEST(WindowRadialGeometry, CompactWheel) {
  EXPECT_FALSE(R::compactCellIndex({78, 78}));
  EXPECT_EQ(R::compactCellIndex({78, 25}), 0);
  EXPECT_FALSE(R::compactCellIndex({78, 0}));  // distance 78: the outer ring, which it does not have
  EXPECT_FALSE(R::compactCellIndex({kNaN, 0}));
}

TEST(WindowRadialGeometry, SectorShapes) {
  EXPECT_EQ(R::radii(5), (R::Radii{28, 78}));
  EXPECT_EQ(R::radii(6), (R::Radii{78, 129}));
  EXPECT_EQ(R::angles(0).start, -2.0943951023931953);
  EXPECT_EQ(R::angles(6).start, -2.0943951023931953);
  EXPECT_EQ(R::angles(7).start, 0.5235987755982988 + -2.0943951023931953);
  EXPECT_EQ(R::angles(1).end, 2 * 1.0471975511965976 + -2.0943951023931953);
}

TEST(WindowRadialGeometry, SizingAndPlacement) {
  EXPECT_EQ(R::clampedDiameter(kInf), 258);
  EXPECT_EQ(R::clampedDiameter(kNaN), 258);
  EXPECT_EQ(R::clampedDiameter(100), 180);
  EXPECT_EQ(R::clampedDiameter(300), 300);
  EXPECT_EQ(R::clampedDiameter(500), 360);
  EXPECT_EQ(R::fittedSize(300, {250, 400}), (Size{250, 250}));
  EXPECT_EQ(R::fittedSize(300, {0.5, 400}), (Size{1, 1}));
  EXPECT_EQ(R::fittedSize(300, {kNaN, 400}), (Size{1, 1}));
  EXPECT_EQ(R::fittedSize(kNaN, {1000, 1000}), (Size{258, 258}));
  const Rect visible(0, 0, 1000, 800);
  EXPECT_EQ(R::origin({500, 400}, visible, 258), (Point{371, 271}));
  EXPECT_EQ(R::origin({100, 100}, visible, 258), (Point{0, 0}));
  EXPECT_EQ(R::origin({990, 790}, visible, 258), (Point{742, 542}));
  // The wheel shrinks to a small visible area; below one point it stays 1 point and its far
  // edges line up with the area's.
  EXPECT_EQ(R::origin({10, 10}, Rect(-100, -50, 100, 50), 258), (Point{-50, -50}));
  EXPECT_EQ(R::origin({10, 10}, Rect(-100, -50, 0.5, 50), 258), (Point{-100.5, -1}));
}

TEST(WindowRadialGeometry, DefaultCommands) {
  EXPECT_EQ(R::commands()[0], C::layout(WindowLayout::maximize));
  EXPECT_EQ(R::commands()[7], C::showDesktop());
  EXPECT_EQ(R::commands()[17], C::layout(WindowLayout::topLeftQuarter));
  EXPECT_EQ(R::compactCommands()[0], C::fill());
  EXPECT_EQ(R::compactCommands()[5], C::layout(WindowLayout::rightHalf));
}

}  // namespace
}  // namespace corvane
