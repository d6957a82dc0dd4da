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
