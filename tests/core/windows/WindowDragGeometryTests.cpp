#include <gtest/gtest.h>

#include <limits>

#include "core/windows/WindowDragGeometry.h"
#include "tests/core/windows/TestPrinting.h"
#include "tests/support/TestNumbers.h"

namespace corvane {
namespace {

using namespace test_numbers;
using Corner = WindowResizeCorner;

TEST(WindowDragTranslation, FollowsThePointerInTheTitleBar) {
  const Rect window(100, 200, 400, 300);  // y downward: the top edge is y 200
  const auto drag = WindowDragTranslation::make({250.5, 350}, window, 12);
  ASSERT_TRUE(drag);
  EXPECT_EQ(drag->titlePoint, (Point{251, 212}));
  EXPECT_EQ(drag->offsetY, -138);
  EXPECT_EQ(drag->point({300.5, 400.25}), (Point{301, 262}));
  EXPECT_EQ(drag->point({-300.5, 0}), (Point{-301, -138}));
  EXPECT_FALSE(drag->hasMoved({252.5, 351}));
  EXPECT_TRUE(drag->hasMoved({250.5, 353}));
  // Edges, insets and non-finite values.
  EXPECT_FALSE(WindowDragTranslation::make({500, 300}, window, 12));
  EXPECT_FALSE(WindowDragTranslation::make({200, 500}, window, 12));
  EXPECT_TRUE(WindowDragTranslation::make({100, 200}, window, 12));
  EXPECT_FALSE(WindowDragTranslation::make({200, 300}, window, 0.5));
  EXPECT_FALSE(WindowDragTranslation::make({200, 300}, window, 300));
  EXPECT_FALSE(WindowDragTranslation::make({200, 300}, window, kNaN));
  EXPECT_FALSE(WindowDragTranslation::make({kInf, 300}, window, 12));
}

TEST(WindowResizeTranslation, NearestCornerAndAnchor) {
  EXPECT_FALSE(WindowResizeTranslation::make({105, 205}, Rect(100, 200, 10, 300)));
  const auto small = WindowResizeTranslation::make({105.5, 205.5}, Rect(100, 200, 11, 11));
  ASSERT_TRUE(small);
  // The exact centre goes right and bottom.
  EXPECT_EQ(small->corner, Corner::bottomRight);
  const auto r = WindowResizeTranslation::make({120, 210}, Rect(100, 200, 400, 300));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->corner, Corner::topLeft);
  EXPECT_EQ(r->anchor, (Point{105, 205}));
  EXPECT_EQ(r->point({130.5, 200.25}), (Point{115.5, 195.25}));
  EXPECT_EQ(window_resize_corner::anchor(Corner::bottomRight, Rect(0, 0, 100, 50), 8), (Point{92, 42}));
  EXPECT_EQ(window_resize_corner::nearest({99, 0}, Rect(0, 0, 100, 50)), Corner::topRight);
  EXPECT_EQ(toJson(Corner::bottomLeft), Json("bottomLeft"));
}

TEST(WindowResizeCorner, PredictedFrame) {
  using window_resize_corner::predictedFrame;
  const Rect start(100, 100, 300, 200);
  EXPECT_EQ(predictedFrame(Corner::topLeft, start, {280, 0}, std::nullopt), Rect(360, 100, 40, 200));
  EXPECT_EQ(predictedFrame(Corner::topLeft, start, {-100, 0}, Rect(150, 0, 1000, 1000)), Rect(150, 100, 250, 200));
  EXPECT_EQ(predictedFrame(Corner::bottomRight, start, {50, 30}, std::nullopt), Rect(100, 100, 350, 230));
  EXPECT_EQ(predictedFrame(Corner::bottomRight, start, {500, 500}, Rect(0, 0, 600, 400)), Rect(100, 100, 500, 300));
  EXPECT_EQ(predictedFrame(Corner::topRight, start, {-500, 500}, std::nullopt), Rect(100, 260, 40, 40));
  // A moving edge stopped by the visible rectangle may leave less than 40, never a negative size.
  EXPECT_EQ(predictedFrame(Corner::bottomLeft, start, {0, 0}, Rect(500, 0, 100, 1000)), Rect(500, 100, 0, 200));
}

TEST(WindowDragRestoreGeometry, RestoresTheSizeUnderThePointer) {
  using WindowDragRestoreGeometry::frame;
  const Rect snapped(0, 0, 800, 600);
  const Rect original(50, 50, 400, 300);
  EXPECT_EQ(frame(original, snapped, {400, 590}, {500, 590}), Rect(300, 300, 400, 300));
  EXPECT_FALSE(frame(original, snapped, {400, 400}, {500, 590}));
  // Depth is limited to 32 and the share to the window.
  EXPECT_EQ(frame(original, snapped, {0, 520}, {100.5, 500}), Rect(101, 232, 400, 300));
  EXPECT_FALSE(frame(original, snapped, {400, 600}, {500, 590}));  // on the top edge: not contained
  EXPECT_FALSE(frame(Rect(0, 0, 0, 0), snapped, {400, 590}, {500, 590}));
  EXPECT_FALSE(frame(original, snapped, {400, 590}, {kNaN, 590}));
}

TEST(WindowFrameInterpolation, Smoothstep) {
  using WindowFrameInterpolation::frame;
  const Rect a(0, 0, 100, 100), b(100, 200, 300, 500);
  EXPECT_EQ(frame(a, b, 0.5), Rect(50, 100, 200, 300));
  EXPECT_EQ(frame(a, b, 0.25), Rect(15.625, 31.25, 131.25, 162.5));
  EXPECT_EQ(frame(a, b, -1), a);
  EXPECT_EQ(frame(a, b, 0), a);
  EXPECT_EQ(frame(a, b, 2), b);
  EXPECT_FALSE(frame(a, b, kNaN));
  EXPECT_FALSE(frame(a, Rect(0, 0, 0, 1), 0.5));
}

TEST(WindowTransitionAndThumbnails, Normalisation) {
  EXPECT_EQ(WindowTransition::normalized(0.5), 0.3);
  EXPECT_EQ(WindowTransition::normalized(-1), 0);
  EXPECT_EQ(WindowTransition::normalized(kNaN), 0);
  EXPECT_EQ(WindowTransition::normalized(0.125), 0.125);
  EXPECT_EQ(WindowThumbnailCornerPolicy::radius({24, 100}), 8);
  EXPECT_EQ(WindowThumbnailCornerPolicy::radius({48, 48}), 16);
  EXPECT_EQ(WindowThumbnailCornerPolicy::radius({0, 100}), 0);
  EXPECT_EQ(WindowThumbnailCornerPolicy::radius({kInf, 100}), 0);
}

}  // namespace
}  // namespace corvane
