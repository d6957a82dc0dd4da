#include <gtest/gtest.h>

#include <limits>

#include "core/trackpad/TrackpadDisplayGeometry.h"

namespace corvane {
namespace {

using D = TrackpadDirection;
using Geo = TrackpadDisplayGeometry;

WindowPanelDisplay display(uint32_t id, Rect frame) { return WindowPanelDisplay{id, frame, frame, "D"}; }

TEST(TrackpadDisplayGeometry, NeighborSideBySide) {
  const std::vector<WindowPanelDisplay> two{display(1, Rect(0, 0, 1000, 800)), display(2, Rect(1000, 0, 1000, 800))};
  EXPECT_EQ(Geo::neighbor(1, D::right, two), 2u);
  EXPECT_EQ(Geo::neighbor(2, D::left, two), 1u);
  EXPECT_EQ(Geo::neighbor(1, D::left, two), std::nullopt);
  EXPECT_EQ(Geo::neighbor(1, D::up, two), std::nullopt);
  EXPECT_EQ(Geo::neighbor(1, D::down, two), std::nullopt);
}

TEST(TrackpadDisplayGeometry, NeighborRefusals) {
  const Rect r(0, 0, 100, 100);
  EXPECT_EQ(Geo::neighbor(1, D::right, {display(1, r)}), std::nullopt);
  EXPECT_EQ(Geo::neighbor(1, D::right, {display(1, r), display(1, Rect(200, 0, 100, 100))}), std::nullopt);
  EXPECT_EQ(Geo::neighbor(3, D::right, {display(1, r), display(2, Rect(200, 0, 100, 100))}), std::nullopt);
  EXPECT_EQ(Geo::neighbor(1, D::right, {display(1, r), display(2, Rect(200, 0, 0, 100))}), std::nullopt);
  // A centre exactly 1 point to the right is not a neighbour.
  EXPECT_EQ(Geo::neighbor(1, D::right, {display(1, r), display(2, Rect(1, 0, 100, 100))}), std::nullopt);
}

TEST(TrackpadDisplayGeometry, NeighborPreferencesAndCones) {
  // Upper right, no vertical overlap, offset more vertically than horizontally: up, not right.
  const std::vector<WindowPanelDisplay> diagonal{display(1, Rect(0, 0, 1000, 800)),
                                                 display(2, Rect(600, 800, 1000, 800))};
  EXPECT_EQ(Geo::neighbor(1, D::right, diagonal), std::nullopt);
  EXPECT_EQ(Geo::neighbor(1, D::up, diagonal), 2u);
  // An overlapping display beats a closer non-overlapping one.
  const std::vector<WindowPanelDisplay> three{display(1, Rect(0, 0, 1000, 800)),
                                              display(5, Rect(1000, 900, 1000, 300)),  // closer, above
                                              display(9, Rect(3000, 0, 1000, 800))};
  EXPECT_EQ(Geo::neighbor(1, D::right, three), 9u);
  // Equal distances: the smaller identifier.
  const std::vector<WindowPanelDisplay> tie{display(1, Rect(0, 0, 1000, 800)), display(8, Rect(1000, 400, 1000, 800)),
                                            display(4, Rect(1000, -400, 1000, 800))};
  EXPECT_EQ(Geo::neighbor(1, D::right, tie), 4u);
}

TEST(TrackpadDisplayGeometry, TransferredFrame) {
  const Rect source(0, 0, 1000, 800);
  const Rect destination(1000, 100, 2000, 1200);
  // Filling the source horizontally: centred horizontally in the destination.
  EXPECT_EQ(Geo::transferredFrame(Rect(0, 200, 1000, 400), source, destination, true),
            Rect(1500, 100 + 1200 - 400 - 800 * 0.5, 1000, 400));
  // At the source's left and top edges: the destination's left and top edges.
  EXPECT_EQ(Geo::transferredFrame(Rect(0, 500, 300, 300), source, destination, false), Rect(1000, 1000, 300, 300));
  // Larger than the destination.
  const Rect small(1000, 0, 500, 500);
  EXPECT_EQ(Geo::transferredFrame(Rect(100, 100, 600, 400), source, small, false), std::nullopt);
  EXPECT_EQ(Geo::transferredFrame(Rect(100, 100, 600, 400), source, small, true), Rect(1000, 25, 500, 400));
  EXPECT_EQ(Geo::transferredFrame(Rect(0, 0, 0, 10), source, small, true), std::nullopt);
  // Halves round away from zero.
  EXPECT_EQ(Geo::transferredFrame(Rect(0, 0, 99, 100), Rect(0, 0, 100, 100), Rect(-10, 0, 100, 100), true),
            Rect(-10, 0, 99, 100));
  EXPECT_EQ(Geo::transferredFrame(Rect(0, 0, 100, 100), Rect(0, 0, 100, 200), Rect(0.5, 0, 200, 100), true),
            Rect(51, 0, 100, 100));
  EXPECT_EQ(Geo::transferredFrame(Rect(0, 0, 100, 100), Rect(0, 0, 100, 200), Rect(-21, 0, 100, 100), true),
            Rect(-21, 0, 100, 100));
  EXPECT_EQ(Geo::transferredFrame(Rect(0, 0, 100, 100), Rect(0, 0, 100, 200), Rect(-120.5, 0, 200, 100), true),
            Rect(-71, 0, 100, 100));
}

TEST(TrackpadFullscreenToolbarPolicy, LinkedWindowRules) {
  const Rect document(0, 40, 1000, 800);  // y grows downward: top edge at 40
  const auto permits = [&](Rect native, Point p, bool flags = true) {
    return TrackpadFullscreenToolbarPolicy::permitsLinkedWindow(native, document, p, flags, true, true);
  };
  EXPECT_TRUE(permits(Rect(0, 40, 1000, 50), {500, 60}));          // inside the top
  EXPECT_FALSE(permits(Rect(0, 40, 1000, 50), {500, 60}, false));  // not full screen
  EXPECT_FALSE(permits(Rect(0, 40, 1000, 50), {500, 95}));         // point outside the toolbar
  EXPECT_FALSE(permits(Rect(3, 40, 1000, 50), {500, 60}));         // left edges 3 apart
  EXPECT_FALSE(permits(Rect(0, 40, 1000, 100), {500, 60}));        // 100 tall, not above the window
  EXPECT_TRUE(permits(Rect(0, -20, 1000, 100), {500, 20}));        // 100 tall, starting above the top
  EXPECT_FALSE(permits(Rect(0, -40, 1000, 150), {500, 20}));       // overlaps the top by 70
  EXPECT_TRUE(permits(Rect(0, -40, 1000, 80), {500, 20}));         // just touches the top
  EXPECT_FALSE(permits(Rect(0, -130, 1000, 150), {500, 0}));       // starts 170 above
}

}  // namespace
}  // namespace corvane
