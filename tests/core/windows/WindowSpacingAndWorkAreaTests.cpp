#include <gtest/gtest.h>

#include <limits>

#include "core/vocabulary/WindowLayout.h"
#include "core/vocabulary/WindowLayoutPanelStyle.h"
#include "core/windows/WindowLayoutSpacing.h"
#include "core/windows/WindowWorkArea.h"
#include "tests/core/windows/TestPrinting.h"
#include "tests/support/TestNumbers.h"

namespace corvane {
namespace {

using namespace test_numbers;

TEST(WindowLayoutSpacing, InsetsBySide) {
  const Rect bounds(0, 0, 1000, 600);
  const Rect leftHalf = *frame(WindowLayout::leftHalf, bounds, bounds);
  EXPECT_EQ(WindowLayoutSpacing(10, false).frame(leftHalf, bounds), Rect(0, 0, 495, 600));
  EXPECT_EQ(WindowLayoutSpacing(10, true).frame(leftHalf, bounds), Rect(10, 10, 485, 580));
  // Both halves together leave a full gap between them.
  const Rect rightHalf = *frame(WindowLayout::rightHalf, bounds, bounds);
  EXPECT_EQ(WindowLayoutSpacing(10, false).frame(rightHalf, bounds).minX(), 505);
  // A centred window touches no side.
  EXPECT_EQ(WindowLayoutSpacing(10, true).frame(Rect(100, 100, 400, 300), bounds), Rect(105, 105, 390, 290));
  // 0.5 points from the side counts as on the edge, 1 point does not.
  EXPECT_EQ(WindowLayoutSpacing(10, false).frame(Rect(0.5, 0, 500, 600), bounds), Rect(0.5, 0, 495, 600));
  EXPECT_EQ(WindowLayoutSpacing(10, false).frame(Rect(1, 0, 499, 600), bounds), Rect(6, 0, 489, 600));
  // Too small for its insets, no gap, or an unusable work area: unchanged.
  EXPECT_EQ(WindowLayoutSpacing(20, false).frame(Rect(100, 100, 20, 300), bounds), Rect(100, 100, 20, 300));
  EXPECT_EQ(WindowLayoutSpacing(20, false).frame(Rect(100, 100, 21.5, 300), bounds), Rect(110, 110, 1.5, 280));
  EXPECT_EQ(WindowLayoutSpacing(0, true).frame(leftHalf, bounds), leftHalf);
  EXPECT_EQ(WindowLayoutSpacing(10, true).frame(leftHalf, Rect(0, 0, 1000, 0)), leftHalf);
}

TEST(WindowLayoutSpacing, GapIsMadeFinite) {
  EXPECT_EQ(WindowLayoutSpacing(-3, false).gap, 0);
  EXPECT_EQ(WindowLayoutSpacing(30, false).gap, 24);
  EXPECT_EQ(WindowLayoutSpacing(kInf, false).gap, 0);
  EXPECT_EQ(WindowLayoutSpacing(kNaN, true).gap, 0);
  EXPECT_EQ(WindowLayoutSpacing(7.5, true), (WindowLayoutSpacing{7.5, true}));
}

TEST(WindowMaximizePolicy, RestoresOnlyAnAlreadyMaximizedWindowWithASavedFrame) {
  using WindowMaximizePolicy::shouldRestore;
  const Rect maximized(0, 0, 1000, 600);
  EXPECT_FALSE(shouldRestore(maximized, maximized, false));
  EXPECT_TRUE(shouldRestore(Rect(0, 0, 1002, 600), maximized, true));
  EXPECT_TRUE(shouldRestore(Rect(-2, 2, 998, 598), maximized, true));
  EXPECT_FALSE(shouldRestore(Rect(0, 0, 1002.5, 600), maximized, true));
  EXPECT_FALSE(shouldRestore(Rect(0, 0, 0, 600), Rect(0, 0, 0, 600), true));
}

TEST(WindowLayoutPanelStyle, RawValuesAndKeys) {
  EXPECT_EQ(titleKey(WindowLayoutPanelStyle::grid), "windowManagement.style.grid");
  EXPECT_EQ(enumFromRaw<WindowLayoutPanelStyle>("radial"), WindowLayoutPanelStyle::radial);
  EXPECT_FALSE(enumFromRaw<WindowLayoutPanelStyle>("list"));
  EXPECT_EQ(toJson(WindowLayoutPanelStyle::grid), Json("grid"));
  EXPECT_EQ(titleKey(TrackpadLayoutActivation::fourFinger), "trackpad.layout.activation.fourFinger");
  EXPECT_EQ(contactCount(TrackpadLayoutActivation::threeFinger), 3);
  EXPECT_EQ(contactCount(TrackpadLayoutActivation::fourFinger), 4);
  EXPECT_FALSE(contactCount(TrackpadLayoutActivation::off));
  EXPECT_FALSE(enumFromRaw<TrackpadLayoutActivation>("twoFinger"));
}

struct WorkAreaCase {
  Rect screen;
  Rect visible;
  bool hidden;
  WindowDockEdge edge;
  Rect expected;
};

TEST(WindowWorkArea, GivesBackTheHiddenDocksStrip) {
  const Rect screen(0, 0, 1440, 900);
  const std::vector<WorkAreaCase> cases{
      {screen, {0, 4, 1440, 871}, true, WindowDockEdge::bottom, {0, 0, 1440, 875}},
      {screen, {4, 0, 1436, 875}, true, WindowDockEdge::left, {0, 0, 1440, 875}},
      {screen, {0, 0, 1436, 875}, true, WindowDockEdge::right, {0, 0, 1440, 875}},
      {screen, {0, 4, 1440, 871}, false, WindowDockEdge::bottom, {0, 4, 1440, 871}},
      {screen, {4, 0, 1436, 875}, false, WindowDockEdge::left, {4, 0, 1436, 875}},
      // No overlap, or a visible frame of zero height: the visible frame stays.
      {screen, {2000, 0, 100, 100}, true, WindowDockEdge::bottom, {2000, 0, 100, 100}},
      {screen, {0, 4, 1440, 0}, true, WindowDockEdge::bottom, {0, 4, 1440, 0}},
      // A secondary display at negative coordinates whose visible frame already starts at the bottom.
      {{-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1055}, true, WindowDockEdge::bottom, {-1920, 0, 1920, 1055}},
      {{-1920, -300, 1920, 1080}, {-1916, -300, 1916, 1055}, true, WindowDockEdge::left, {-1920, -300, 1920, 1055}},
      // A visible frame reaching beyond the screen is cut back to it on the other sides.
      {screen, {-10, 4, 1460, 871}, true, WindowDockEdge::bottom, {0, 0, 1440, 875}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowWorkArea::resolve(c.screen, c.visible, c.hidden, c.edge), c.expected)
        << rawValue(c.edge) << " " << c.visible.x;
  }
  EXPECT_FALSE(enumFromRaw<WindowDockEdge>("top"));
  EXPECT_EQ(enumFromRaw<WindowDockEdge>("left"), WindowDockEdge::left);
}

// Layouts on the work area of a display whose hidden Dock sits on each edge in turn: the
// Dock's side reaches the screen edge, the menu bar stays excluded.
TEST(WindowWorkArea, LayoutsReachTheHiddenDocksEdge) {
  const Rect screen(-1366, -100, 1366, 768);  // odd size, negative origin; top at 668
  struct Case {
    WindowDockEdge edge;
    Rect visible;
    Rect leftThird;
    Rect topHalf;
    Rect rightTwoThirds;
  };
  const std::vector<Case> cases{
      // Menu bar 25 points, Dock strip 4 points.
      {WindowDockEdge::bottom, {-1366, -96, 1366, 739}, {-1366, -100, 455, 743}, {-1366, 271.5, 1366, 371.5},
       {-911, -100, 911, 743}},
      {WindowDockEdge::left, {-1362, -100, 1362, 743}, {-1366, -100, 455, 743}, {-1366, 271.5, 1366, 371.5},
       {-911, -100, 911, 743}},
      {WindowDockEdge::right, {-1366, -100, 1362, 743}, {-1366, -100, 455, 743}, {-1366, 271.5, 1366, 371.5},
       {-911, -100, 911, 743}},
  };
  for (const auto& c : cases) {
    const Rect area = WindowWorkArea::resolve(screen, c.visible, true, c.edge);
    EXPECT_EQ(area, Rect(-1366, -100, 1366, 743)) << rawValue(c.edge);
    EXPECT_EQ(frame(WindowLayout::leftThird, area, area), c.leftThird);
    EXPECT_EQ(frame(WindowLayout::topHalf, area, area), c.topHalf);
    EXPECT_EQ(frame(WindowLayout::rightTwoThirds, area, area), c.rightTwoThirds);
    // With the Dock shown the strip stays excluded.
    EXPECT_EQ(WindowWorkArea::resolve(screen, c.visible, false, c.edge), c.visible);
  }
}

}  // namespace
}  // namespace corvane
