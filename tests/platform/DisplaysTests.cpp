// The simulated displays and the one conversion between the top-left and the bottom-left spaces,
// on three displays: the main one, one up and to the left (negative x and y) and one to the
// right and lower down (a negative bottom-left y).

#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/SimulatedHost.h"

namespace corvane::sim {
namespace {

using platform::DisplayCoordinates;

// Top-left space, main display at the origin; M = 982.
std::vector<SimDisplay> threeDisplays() {
  SimDisplay main;  // the built-in default: 1512 × 982, menu bar 24
  main.id = 1;
  main.dockEdge = SimDockEdge::bottom;
  main.dockSize = 70;
  SimDisplay upLeft;
  upLeft.id = 2;
  upLeft.bounds = {-1920, -300, 1920, 1080};
  upLeft.name = "DELL U2720Q";
  upLeft.scale = 1;
  upLeft.builtin = false;
  SimDisplay rightLow;
  rightLow.id = 3;
  rightLow.bounds = {1512, 200, 2560, 1440};
  rightLow.name = "LG UltraFine";
  rightLow.builtin = false;
  rightLow.dockEdge = SimDockEdge::left;
  rightLow.dockSize = 80;
  return {main, upLeft, rightLow};
}

struct DisplaysTest : ::testing::Test {
  SimulatedHost host;
  SimDisplays& displays = host.displays();
  int changes = 0;
  Subscription sub = displays.addScreenParametersObserver([this] { ++changes; });
  void SetUp() override { displays.setDisplays(threeDisplays()); }
};

TEST_F(DisplaysTest, PointsAndRectanglesConvertBothWaysOnThreeDisplays) {
  ASSERT_EQ(displays.mainDisplayMaxY(), 982);
  struct PointCase {
    Point topLeft;
    Point bottomLeft;
  };
  const std::vector<PointCase> points = {
      {{0, 0}, {0, 982}},            // main display, top-left corner
      {{756, 982}, {756, 0}},        // main display, bottom edge
      {{-100, -300}, {-100, 1282}},  // top of the display up and to the left
      {{-1920, 780}, {-1920, 202}},  // its bottom-left corner
      {{2000, 1639}, {2000, -657}},  // near the bottom of the display on the right
  };
  for (const auto& c : points) {
    EXPECT_EQ(displays.toBottomLeft(c.topLeft), c.bottomLeft);
    EXPECT_EQ(displays.toTopLeft(c.bottomLeft), c.topLeft);
  }
  struct RectCase {
    Rect topLeft;
    Rect bottomLeft;
  };
  const std::vector<RectCase> rects = {
      {{0, 0, 1512, 982}, {0, 0, 1512, 982}},
      {{-1920, -300, 1920, 1080}, {-1920, 202, 1920, 1080}},
      {{1512, 200, 2560, 1440}, {1512, -658, 2560, 1440}},
      {{100, 50, 800, 600}, {100, 332, 800, 600}},  // a window on the main display
  };
  for (const auto& c : rects) {
    EXPECT_EQ(displays.toBottomLeft(c.topLeft), c.bottomLeft);
    EXPECT_EQ(displays.toTopLeft(c.bottomLeft), c.topLeft);
  }
  // A rectangle with a negative height is standardised first.
  EXPECT_EQ(DisplayCoordinates::flip(Rect{10, 650, 800, -600}, 982), (Rect{10, 332, 800, 600}));
}

TEST_F(DisplaysTest, ScreensCarryBottomLeftFramesAndVisibleFramesWithoutMenuBarAndDock) {
  const auto screens = displays.screens();
  ASSERT_EQ(screens.size(), 3u);
  // Each screen frame is the window server's bounds, converted.
  for (size_t i = 0; i < screens.size(); ++i) {
    ASSERT_TRUE(screens[i].number);
    EXPECT_EQ(screens[i].frame, displays.toBottomLeft(displays.displayBounds(*screens[i].number)));
  }
  EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1512, 982}));
  EXPECT_EQ(screens[0].visibleFrame, (Rect{0, 70, 1512, 888}));  // menu bar 24 on top, Dock 70 at the bottom
  EXPECT_EQ(screens[1].visibleFrame, (Rect{-1920, 202, 1920, 1056}));
  EXPECT_EQ(screens[2].visibleFrame, (Rect{1592, -658, 2480, 1416}));  // Dock 80 on the left
  EXPECT_EQ(screens[0].backingScaleFactor, 2.0);
  EXPECT_EQ(screens[1].localizedName, "DELL U2720Q");

  EXPECT_EQ(displays.mainDisplayID(), 1u);
  EXPECT_EQ(displays.activeDisplayList(), (std::vector<platform::DisplayID>{1, 2, 3}));
  EXPECT_TRUE(displays.displayIsBuiltin(1));
  EXPECT_FALSE(displays.displayIsBuiltin(3));
  EXPECT_FALSE(displays.displayIsBuiltin(99));
  EXPECT_EQ(displays.displayBounds(99), Rect{});
  EXPECT_TRUE(displays.displayUUID(2));
  EXPECT_NE(displays.displayUUID(2), displays.displayUUID(3));
  EXPECT_FALSE(displays.displayUUID(99));
}

TEST_F(DisplaysTest, DisplaysAddedAndRemovedAtRunTimePostAndKeepTheMainAtTheOrigin) {
  changes = 0;
  SimDisplay projector;
  projector.id = 4;
  projector.bounds = {0, 982, 1280, 720};
  projector.builtin = false;
  displays.addDisplay(projector);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(displays.activeDisplayList()->size(), 4u);

  // The main display goes away: the next one takes the menu bar and the origin, the others move.
  displays.removeDisplay(1);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(displays.mainDisplayID(), 2u);
  EXPECT_EQ(displays.displayBounds(2), (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(displays.displayBounds(3), (Rect{3432, 500, 2560, 1440}));
  EXPECT_EQ(displays.mainDisplayMaxY(), 1080);
  EXPECT_EQ(displays.screens()[0].frame, (Rect{0, 0, 1920, 1080}));

  displays.setMainDisplay(3);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(displays.mainDisplayID(), 3u);
  EXPECT_EQ(displays.displayBounds(3).origin(), (Point{0, 0}));

  sub.cancel();
  displays.removeDisplay(4);
  EXPECT_EQ(changes, 3);
}

TEST_F(DisplaysTest, ScreenNumberKeyWindowScreenAndFailingQueries) {
  auto list = threeDisplays();
  list[2].hasScreenNumber = false;
  displays.setDisplays(list);
  EXPECT_FALSE(displays.screens()[2].number);

  EXPECT_EQ(displays.mainScreen()->number, 1u);
  displays.setKeyWindowDisplay(2);
  EXPECT_EQ(displays.mainScreen()->number, 2u);

  displays.setDisplayListFails(true);
  EXPECT_FALSE(displays.activeDisplayList());

  displays.setDisplays({});
  EXPECT_TRUE(displays.screens().empty());
  EXPECT_FALSE(displays.mainScreen());
  EXPECT_EQ(displays.mainDisplayID(), 0u);
  EXPECT_EQ(displays.mainDisplayMaxY(), 0);
}

}  // namespace
}  // namespace corvane::sim
