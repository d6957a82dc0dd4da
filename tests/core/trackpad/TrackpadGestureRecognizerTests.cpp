#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/trackpad/TrackpadCornerPath.h"
#include "core/trackpad/TrackpadGestureRecognizer.h"

namespace corvane {
namespace {

using G = TrackpadGesture;
using U = TrackpadGestureRecognizer::Update;
using Updates = std::vector<U>;

// Times are multiples of 1/64 s so that thresholds compare exactly.
constexpr double tick = 1.0 / 64;

TrackpadContactFrame frame(int count, double x, double y, double span, double time, int64_t device = 1) {
  return TrackpadContactFrame{device, count, x, y, span, time, 1, 0};
}

// Starts a gesture at (0.5, 0.5) with span 0.2 at time 0.
TrackpadGestureRecognizer started(TrackpadSensitivity sensitivity = TrackpadSensitivity::standard) {
  TrackpadGestureRecognizer r;
  r.sensitivity = sensitivity;
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 0)), Updates{U::began()});
  return r;
}

TEST(TrackpadGestureRecognizer, BeginsOnlyAboveTheMinimumSpan) {
  TrackpadGestureRecognizer r;
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.015, 0)), Updates{});
  EXPECT_EQ(r.receive(frame(1, 0.5, 0.5, 0, tick)), Updates{});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.016, 2 * tick)), Updates{U::began()});
}

TEST(TrackpadGestureRecognizer, SwipeClassificationTable) {
  struct Case {
    double dx, dy;
    TrackpadSensitivity sensitivity;
    std::optional<G> expected;
  };
  const auto standard = TrackpadSensitivity::standard;
  const std::vector<Case> cases{
      {0.03, 0.03, standard, std::nullopt},   // distance 0.0424 < 0.045
      {0.035, 0.035, standard, G::swipeUpRight},
      {-0.035, -0.035, standard, G::swipeDownLeft},
      {0.08, 0.035, standard, G::swipeRight},  // ratio 0.4375
      {0.05, 0.02, standard, G::swipeRight},   // vertical component below 0.032
      {-0.05, 0.0, standard, G::swipeLeft},
      {0.0, 0.12, standard, G::swipeUp},
      {0.0, -0.15, standard, G::continueSwipeDown},
      {0.0, 0.05, TrackpadSensitivity::steady, std::nullopt},  // swipe distance 0.05625
      {0.0, 0.0575, TrackpadSensitivity::steady, G::swipeUp},
      {0.0, 0.17, TrackpadSensitivity::steady, G::swipeUp},  // continued swipe at 0.175
      {0.0, 0.18, TrackpadSensitivity::steady, G::continueSwipeUp},
      {0.04, 0.0, TrackpadSensitivity::sensitive, G::swipeRight},  // 0.036
  };
  for (const auto& c : cases) {
    auto r = started(c.sensitivity);
    Updates expected;
    if (c.expected) expected.push_back(U::preview(*c.expected));
    EXPECT_EQ(r.receive(frame(2, 0.5 + c.dx, 0.5 + c.dy, 0.2, tick)), expected) << c.dx << "," << c.dy;
  }
}

TEST(TrackpadGestureRecognizer, ContinuedSwipeHasHysteresis) {
  auto r = started();
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.62, 0.2, 1 * tick)), Updates{U::preview(G::swipeUp)});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.65, 0.2, 2 * tick)), Updates{U::preview(G::continueSwipeUp)});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.62, 0.2, 3 * tick)), Updates{});  // 0.11 once continuing
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.60, 0.2, 4 * tick)), Updates{U::preview(G::swipeUp)});
  // A swipe that returns to its start ends with the swipe previewed last.
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 5 * tick)), Updates{});
  EXPECT_EQ(r.receive(frame(0, 0.5, 0.5, 0, 6 * tick)), Updates{U::ended(G::swipeUp)});
}

TEST(TrackpadGestureRecognizer, PinchesWithHysteresis) {
  auto r = started();
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2 * 0.6, 1 * tick)), Updates{U::preview(G::pinchIn)});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2 * 0.55, 2 * tick)), Updates{U::preview(G::continuePinchIn)});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2 * 0.62, 3 * tick)), Updates{});  // -0.478 <= -0.45
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2 * 1.1, 4 * tick)), Updates{U::preview(G::pinchIn)});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2 * 1.23, 5 * tick)), Updates{U::preview(G::pinchOut)});
  // A moving centroid is a swipe, not a pinch.
  auto moving = started();
  EXPECT_EQ(moving.receive(frame(2, 0.58, 0.5, 0.1, tick)), Updates{U::preview(G::swipeRight)});
}

TEST(TrackpadGestureRecognizer, HoldThenHoldSwipe) {
  auto r = started();
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 19 * tick)), Updates{});  // 0.297 s
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 20 * tick)), Updates{});  // 0.3125 s
  EXPECT_EQ(r.receive(frame(2, 0.501, 0.5, 0.2, 21 * tick)), Updates{U::preview(G::hold)});  // 0.328 s
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 22 * tick)), Updates{});
  EXPECT_EQ(r.receive(frame(2, 0.45, 0.5, 0.2, 23 * tick)), Updates{U::preview(G::holdSwipeLeft)});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.44, 0.2, 24 * tick)), Updates{U::preview(G::holdSwipeDown)});
  EXPECT_EQ(r.receive(frame(0, 0.5, 0.44, 0, 25 * tick)), Updates{U::ended(G::holdSwipeDown)});
}

TEST(TrackpadGestureRecognizer, MovementEndsHoldEligibility) {
  auto r = started();
  EXPECT_EQ(r.receive(frame(2, 0.52, 0.5, 0.2, tick)), Updates{});  // 0.02 > 0.018
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 32 * tick)), Updates{});
}

TEST(TrackpadGestureRecognizer, TapMemorySurvivesAcrossGestures) {
  TrackpadGestureRecognizer r;
  auto tap = [&](double start) {
    Updates all;
    for (const auto& u : r.receive(frame(2, 0.5, 0.5, 0.2, start))) all.push_back(u);
    for (const auto& u : r.receive(frame(0, 0.5, 0.5, 0, start + 8 * tick))) all.push_back(u);
    return all;
  };
  // Lifts 0.3125 s apart: a double tap; a third tap starts a new pair.
  EXPECT_EQ(tap(0), (Updates{U::began(), U::ended(std::nullopt)}));
  EXPECT_EQ(tap(20 * tick), (Updates{U::began(), U::ended(G::doubleTap)}));
  EXPECT_EQ(tap(40 * tick), (Updates{U::began(), U::ended(std::nullopt)}));
  // The next lift is 0.34375 s later: too late for a double tap.
  EXPECT_EQ(tap(62 * tick), (Updates{U::began(), U::ended(std::nullopt)}));
  // A tap needs less than 0.24 s.
  TrackpadGestureRecognizer slow;
  slow.receive(frame(2, 0.5, 0.5, 0.2, 0));
  EXPECT_EQ(slow.receive(frame(0, 0.5, 0.5, 0, 16 * tick)), Updates{U::ended(std::nullopt)});
  slow.receive(frame(2, 0.5, 0.5, 0.2, 17 * tick));
  EXPECT_EQ(slow.receive(frame(0, 0.5, 0.5, 0, 18 * tick)), Updates{U::ended(std::nullopt)});
}

TEST(TrackpadGestureRecognizer, LiftToOneContactBlocksUntilAllLift) {
  auto r = started();
  r.receive(frame(2, 0.4, 0.5, 0.2, tick));
  EXPECT_EQ(r.receive(frame(1, 0.4, 0.5, 0, 2 * tick)), Updates{U::ended(G::swipeLeft)});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 3 * tick)), Updates{});
  EXPECT_EQ(r.receive(frame(0, 0.5, 0.5, 0, 4 * tick, 2)), Updates{});  // another device
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 5 * tick)), Updates{});
  EXPECT_EQ(r.receive(frame(0, 0.5, 0.5, 0, 6 * tick)), Updates{});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 7 * tick)), Updates{U::began()});
}

TEST(TrackpadGestureRecognizer, ThirdContactCancelsOrIsIgnored) {
  auto r = started();
  EXPECT_EQ(r.receive(frame(3, 0.5, 0.5, 0.2, tick)), Updates{U::cancelled()});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 2 * tick)), Updates{});
  EXPECT_EQ(r.receive(frame(0, 0.5, 0.5, 0, 3 * tick)), Updates{});
  EXPECT_EQ(r.receive(frame(3, 0.5, 0.5, 0.2, 4 * tick)), Updates{});  // idle: silently blocked
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 5 * tick)), Updates{});
}

TEST(TrackpadGestureRecognizer, TimeAndInvalidValues) {
  auto r = started();
  r.receive(frame(2, 0.5, 0.5, 0.2, 2 * tick));
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 2 * tick)), Updates{});  // equal time accepted
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, tick)), Updates{U::cancelled()});
  EXPECT_EQ(r.receive(frame(2, 0.5, 0.5, 0.2, 0)), Updates{U::began()});

  const double nan = std::numeric_limits<double>::quiet_NaN();
  TrackpadGestureRecognizer idle;
  EXPECT_EQ(idle.receive(frame(2, nan, 0.5, 0.2, 0)), Updates{U::cancelled()});
  // An invalid frame also clears a blocked device.
  idle.receive(frame(3, 0.5, 0.5, 0.2, tick));
  EXPECT_EQ(idle.receive(frame(2, 0.5, 0.5, std::numeric_limits<double>::infinity(), 2 * tick)),
            Updates{U::cancelled()});
  EXPECT_EQ(idle.receive(frame(2, 0.5, 0.5, 0.2, 3 * tick)), Updates{U::began()});
}

TEST(TrackpadGestureRecognizer, ForeignDeviceIgnoredDuringGesture) {
  auto r = started();
  EXPECT_EQ(r.receive(frame(2, 0.3, 0.5, 0.2, tick, 7)), Updates{});
  EXPECT_EQ(r.receive(frame(0, 0.3, 0.5, 0, tick, 7)), Updates{});
  EXPECT_EQ(r.receive(frame(2, 0.44, 0.5, 0.2, 2 * tick)), Updates{U::preview(G::swipeLeft)});
}

TEST(TrackpadGestureRecognizer, ContinuousCornersReplaceTheSwipe) {
  auto r = started();
  r.continuousWindowCorners = true;
  EXPECT_EQ(r.receive(frame(2, 0.55, 0.5, 0.2, tick)), Updates{U::preview(G::swipeRight)});
  // Drifting upward past the threshold turns the path to the upper-right corner, although the
  // swipe alone still classifies as swipeRight (ratio below 0.48).
  EXPECT_EQ(r.receive(frame(2, 0.62, 0.546, 0.2, 2 * tick)), Updates{U::preview(G::swipeUpRight)});
  EXPECT_EQ(r.continuousCornerCandidate(), G::swipeUpRight);
  // A small reversal stays within the hysteresis: no change.
  EXPECT_EQ(r.receive(frame(2, 0.6, 0.54, 0.2, 3 * tick)), Updates{});
  EXPECT_EQ(r.receive(frame(0, 0.6, 0.54, 0, 4 * tick)), Updates{U::ended(G::swipeUpRight)});
  EXPECT_EQ(r.continuousCornerCandidate(), G::swipeUpRight);  // survives the lift

  // Without the option the path never changes the result.
  auto plain = started();
  plain.receive(frame(2, 0.55, 0.5, 0.2, tick));
  EXPECT_EQ(plain.receive(frame(2, 0.62, 0.546, 0.2, 2 * tick)), Updates{});
  EXPECT_EQ(plain.continuousCornerCandidate(), G::swipeUpRight);

  // A pinch clears the path.
  auto pinching = started();
  pinching.continuousWindowCorners = true;
  pinching.receive(frame(2, 0.55, 0.5, 0.2, tick));
  EXPECT_EQ(pinching.continuousCornerCandidate(), G::swipeRight);
  EXPECT_EQ(pinching.receive(frame(2, 0.5, 0.5, 0.1, 2 * tick)), Updates{U::preview(G::continuePinchIn)});
  EXPECT_EQ(pinching.continuousCornerCandidate(), std::nullopt);
}

TEST(TrackpadCornerPath, StartsFromSwipesAndFollowsReversals) {
  TrackpadCornerPath path;
  auto at = [](double x, double y) { return frame(2, x, y, 0.2, 0); };
  path.receive(at(0.5, 0.5), G::pinchIn, TrackpadSensitivity::standard);
  EXPECT_EQ(path.selection(), std::nullopt);
  path.receive(at(0.5, 0.5), G::swipeUp, TrackpadSensitivity::standard);
  EXPECT_EQ(path.selection(), std::nullopt);  // vertical start: no horizontal sign yet
  path.receive(at(0.544, 0.6), std::nullopt, TrackpadSensitivity::standard);
  EXPECT_EQ(path.selection(), std::nullopt);  // 0.044 is short of the threshold
  path.receive(at(0.545, 0.6), G::swipeLeft, TrackpadSensitivity::standard);  // fallback ignored now
  EXPECT_EQ(path.selection(), G::swipeUpRight);
  // Moving on moves the anchor; the reversal is measured from the farthest point.
  path.receive(at(0.7, 0.6), std::nullopt, TrackpadSensitivity::standard);
  path.receive(at(0.66, 0.6), std::nullopt, TrackpadSensitivity::standard);
  EXPECT_EQ(path.selection(), G::swipeUpRight);
  path.receive(at(0.655, 0.55), std::nullopt, TrackpadSensitivity::standard);
  EXPECT_EQ(path.selection(), G::swipeDownLeft);
  path.reset();
  EXPECT_EQ(path.selection(), std::nullopt);
}

}  // namespace
}  // namespace corvane
