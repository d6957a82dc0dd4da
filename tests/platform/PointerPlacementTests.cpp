// Where a press or release happens: the desktop's pointer is put at a press that stands elsewhere,
// the shift it makes is followed while the press is held, and the release brings the followed
// pointer to where the desktop's stands.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/live/PointerPlacement.h"

namespace corvane::live {
namespace {

using platform::Event;
using platform::EventType;

Event at(EventType type, Point where) {
  Event e(type);
  e.setLocation(where);
  return e;
}

TEST(PointerPlacementTest, APressElsewhereIsPlacedAndItsReleaseBringsTheFollowedPointerThere) {
  PointerPlacement placement;
  std::vector<Point> placed;
  placement.setPlacer([&](Point p) {
    placed.push_back(p);
    return true;
  });
  Point followed{100, 200};
  // A press where the pointer stands needs no placing.
  EXPECT_FALSE(placement.needsPlacing(at(EventType::leftMouseDown, {100.4, 199.6}), followed));
  // One on the title bar, rounded to the pixel, puts the pointer there and keeps the user's.
  const auto press = at(EventType::leftMouseDown, {300.4, 103.5});
  ASSERT_TRUE(placement.needsPlacing(press, followed));
  placement.placeFor(press, followed);
  EXPECT_EQ(placed, (std::vector<Point>{{300, 104}}));
  EXPECT_EQ(followed, (Point{100, 200}));
  EXPECT_EQ(placement.shift(), (Point{200, -96}));
  EXPECT_EQ(placement.placements(), 1u);
  // The user moves 100 to the right: a release at the translated point needs no placing, and
  // brings the followed pointer to the desktop's.
  followed = {200, 200};
  const auto release = at(EventType::leftMouseUp, {400, 104});
  EXPECT_FALSE(placement.needsPlacing(release, followed));
  placement.placeFor(release, followed);
  EXPECT_EQ(placed.size(), 1u);
  EXPECT_EQ(followed, (Point{400, 104}));
  EXPECT_EQ(placement.shift(), (Point{0, 0}));
  EXPECT_EQ(placement.placements(), 2u);
}

// A window drag: the first motions (the dead zone) are swallowed and the one past it becomes the
// left press on the title bar, 50 above the start; every later point, the release's too, is the
// followed pointer 50 up. The desktop's pointer, put on the title bar, then moves only by what
// follows the press, and the release must stand where it does: a placing there would move the
// window by the dead zone with the button still down.
TEST(PointerPlacementTest, ADragsReleaseStandsWhereTheDesktopsPointerIsAfterADeadZone) {
  PointerPlacement placement;
  std::vector<Point> placed;
  placement.setPlacer([&](Point p) {
    placed.push_back(p);
    return true;
  });
  const Point start{100, 200};
  Point followed = start;
  // Swallowed: (2, 1), (1, 0), then (1, 1), which becomes the press.
  const uint64_t asked = placement.placements();
  for (const Point d : {Point{2, 1}, Point{1, 0}, Point{1, 1}}) {
    followed = {followed.x + d.x, followed.y + d.y};
    placement.motionNotWritten(d);
  }
  EXPECT_EQ(placement.lag(), (Point{4, 2}));
  EXPECT_NE(placement.placements(), asked) << "a position asked for before the swallowed motion is out of date";
  const Point title{start.x, start.y - 50};
  placement.placeFor(at(EventType::leftMouseDown, title), followed);
  ASSERT_EQ(placed, (std::vector<Point>{title}));
  EXPECT_EQ(placement.lag(), (Point{0, 0}));
  // The user's drag, written as read: the desktop's pointer moves with it from the title bar.
  Point desktop = title;
  for (int step = 0; step < 5; ++step) {
    followed.x += 10;
    desktop.x += 10;
    placement.motionWrittenAsRead();
  }
  const Point last{followed.x, followed.y - 50};
  EXPECT_EQ(last, desktop) << "the drag's last point stands where the desktop's pointer is";
  const auto release = at(EventType::leftMouseUp, last);
  EXPECT_FALSE(placement.needsPlacing(release, followed));
  placement.placeFor(release, followed);
  EXPECT_EQ(placed.size(), 1u) << "no placing at the release";
  EXPECT_EQ(followed, desktop);
  EXPECT_EQ(placement.shift(), (Point{0, 0}));
}

TEST(PointerPlacementTest, MotionWrittenAsReadEndsTheLag) {
  // Swallowed motion that did not end in a press: once motion is written as read, a press placed
  // later keeps the followed pointer where it is (the display server's positions correct it).
  PointerPlacement placement;
  placement.setPlacer([](Point) { return true; });
  placement.motionNotWritten({3, 0});
  placement.motionWrittenAsRead();
  EXPECT_EQ(placement.lag(), (Point{0, 0}));
  Point followed{50, 50};
  placement.placeFor(at(EventType::leftMouseDown, {80, 20}), followed);
  EXPECT_EQ(followed, (Point{50, 50}));
  EXPECT_EQ(placement.shift(), (Point{30, -30}));
}

TEST(PointerPlacementTest, WithoutAPlacerOrWhereItFailsNothingMoves) {
  struct Row {
    const char* name;
    bool hasPlacer;
    bool placerWorks;
    EventType type;
    Point where;
  };
  const Row rows[] = {
      {"no placer", false, false, EventType::rightMouseDown, {10, 10}},
      {"the placer refuses", true, false, EventType::otherMouseDown, {10, 10}},
      {"not a press or release", true, true, EventType::mouseMoved, {10, 10}},
      {"no finite location", true, true, EventType::leftMouseDown, {std::nan(""), 10}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PointerPlacement placement;
    int calls = 0;
    if (row.hasPlacer) placement.setPlacer([&](Point) { return ++calls, row.placerWorks; });
    Point followed{500, 500};
    placement.placeFor(at(row.type, row.where), followed);
    EXPECT_EQ(followed, (Point{500, 500}));
    EXPECT_EQ(placement.shift(), (Point{0, 0}));
    EXPECT_EQ(placement.placements(), 0u);
  }
}

}  // namespace
}  // namespace corvane::live

#endif
