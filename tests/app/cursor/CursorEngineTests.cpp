#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/cursor/CursorEngine.h"
#include "platform/sim/SimulatedHost.h"

using namespace corvane;

namespace cursor_engine_tests {

using platform::EventField;
using platform::EventType;

// Three displays: the main one at the origin, one to its left reaching above it (negative x and
// y), and one to the right of the main display across a 100-point gap, also above it.
std::vector<sim::SimDisplay> threeDisplays() {
  sim::SimDisplay main;
  main.id = 1;
  main.bounds = Rect{0, 0, 1000, 800};
  sim::SimDisplay left;
  left.id = 2;
  left.bounds = Rect{-1280, -200, 1280, 1024};
  left.builtin = false;
  sim::SimDisplay right;
  right.id = 3;
  right.bounds = Rect{1100, -400, 800, 600};
  right.builtin = false;
  return {main, left, right};
}

bool isFresh(const CursorMotionEngine& m) {
  return !m.previousTimestamp && m.smoothedVelocity == 0 && m.accumulator == FractionalDeltaAccumulator();
}

struct Motion {
  int64_t dx = 0;
  int64_t dy = 0;
  double dt = 0.008;  // seconds since the previous event
  EventType type = EventType::mouseMoved;
};

class CursorEngineTest : public ::testing::Test {
 public:
  CursorEngineTest() {
    host.displays().setDisplays(threeDisplays());
    host.eventSystem().warpCursor(Point{500, 400});
  }

  platform::Event motionEvent(const Motion& m, Point location, uint64_t ticks) {
    auto e = host.eventSystem().createMouseEvent(nullptr, m.type, location, 0);
    e->setIntegerField(EventField::mouseEventDeltaX, m.dx);
    e->setIntegerField(EventField::mouseEventDeltaY, m.dy);
    e->setTimestamp(ticks);
    return *e;
  }

  // Injects the motions and returns what applications received, in order.
  std::vector<platform::Event> replay(const std::vector<Motion>& motions) {
    std::vector<platform::Event> out;
    for (const auto& m : motions) {
      ticks += static_cast<uint64_t>(std::llround(m.dt * 1e9));
      const Point at = host.eventSystem().cursorPosition();
      auto passed = host.eventSystem().injectHardwareEvent(motionEvent(m, Point{at.x + m.dx, at.y + m.dy}, ticks));
      if (passed) out.push_back(*passed);
      const size_t before = host.eventSystem().delivered().size();
      host.runDue();
      auto delivered = host.eventSystem().delivered();
      for (size_t i = before; i < delivered.size(); ++i)
        if (delivered[i].posted) out.push_back(delivered[i].event);
    }
    return out;
  }

  sim::SimulatedHost host;
  uint64_t ticks = 2'000'000'000'000;
};

const std::vector<Motion> kStroke = {
    {3, 1, 0.008},  {7, -2, 0.008}, {15, 4, 0.007},  {40, 9, 0.008},   {90, 30, 0.006}, {120, -45, 0.008},
    {5, 1, 0.009},  {1, 0, 0.004},  {-3, 2, 0.0003}, {-60, -20, 0.03}, {2, 2, 0.2},     {-11, 7, 0.008},
    {0, 1, 0.008},  {1, 0, 0.008},  {-1, -1, 0.01},  {250, 3, 0.008},  {-4, 33, 0.008}, {6, -6, 0.008, EventType::leftMouseDragged},
};

// Replays a stroke and checks every posted event against core/input's engine, to the bit.
void expectReplayMatchesCore(CursorEngineTest& t, CursorEngine& engine, const CursorSettings& settings,
                             const std::vector<Motion>& stroke, const std::vector<platform::Event>& received,
                             Point start, uint64_t firstTicks) {
  CursorMotionEngine reference;
  const auto bounds = engine.displayBounds();
  Point position = start;
  uint64_t ticks = firstTicks;
  ASSERT_EQ(received.size(), stroke.size());
  for (size_t i = 0; i < stroke.size(); ++i) {
    ticks += static_cast<uint64_t>(std::llround(stroke[i].dt * 1e9));
    auto sample = reference.process(stroke[i].dx, stroke[i].dy, static_cast<double>(ticks) / 1e9, settings);
    position = CursorEngine::clampToDisplays(
        Point{position.x + static_cast<double>(sample.outputX), position.y + static_cast<double>(sample.outputY)},
        bounds);
    const auto& e = received[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.type(), stroke[i].type);
    EXPECT_EQ(e.integerField(EventField::mouseEventDeltaX), sample.outputX);
    EXPECT_EQ(e.integerField(EventField::mouseEventDeltaY), sample.outputY);
    EXPECT_EQ(e.integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
    EXPECT_EQ(e.location().x, position.x);
    EXPECT_EQ(e.location().y, position.y);
  }
  const CursorMotionEngine carried = engine.motionState();
  EXPECT_EQ(carried.previousTimestamp, reference.previousTimestamp);
  EXPECT_EQ(carried.smoothedVelocity, reference.smoothedVelocity);
  EXPECT_EQ(carried.accumulator.remainderX, reference.accumulator.remainderX);
  EXPECT_EQ(carried.accumulator.remainderY, reference.accumulator.remainderY);
  EXPECT_EQ(t.host.eventSystem().cursorPosition(), position);
}

TEST_F(CursorEngineTest, CustomAndLinearModesMatchTheCoreEngineToTheBit) {
  struct Case {
    double acceleration;
    double sensitivity;
    CursorMode mode;
  };
  for (const Case& c : {Case{0.6875, 1600, CursorMode::custom}, Case{3.25, 1320, CursorMode::custom},
                        Case{0, 1800, CursorMode::linear}, Case{0, 400, CursorMode::linear}}) {
    SCOPED_TRACE(c.sensitivity);
    CursorEngine engine(host);
    host.eventSystem().warpCursor(Point{500, 400});
    engine.configure(true, c.acceleration, c.sensitivity, std::nullopt);
    ASSERT_TRUE(engine.hasTap());
    EXPECT_EQ(engine.fallbackSettings().mode, c.mode);
    const uint64_t first = ticks;
    auto received = replay(kStroke);
    expectReplayMatchesCore(*this, engine, CursorSettings{c.mode, c.sensitivity, c.acceleration}, kStroke, received,
                            Point{500, 400}, first);
    const auto d = engine.diagnostics();
    EXPECT_EQ(d.matched, static_cast<int64_t>(kStroke.size()));
    EXPECT_EQ(d.posted, static_cast<int64_t>(kStroke.size()));
    EXPECT_EQ(d.syntheticBypass, 0);  // its copies continue after its own tap
    EXPECT_EQ(d.deviceID, "quartz");
    engine.stop();
  }
}

TEST_F(CursorEngineTest, EveryConfigureStartsTheMotionAfreshAndKeepsTheTap) {
  // A refresh with the very same settings in the middle of a stroke: the rest of the stroke is
  // rescaled by a fresh motion engine from where the pointer is, through the same tap.
  std::vector<Motion> firstHalf(kStroke.begin(), kStroke.begin() + 6);
  std::vector<Motion> secondHalf(kStroke.begin() + 6, kStroke.end());
  CursorEngine engine(host);
  engine.configure(true, 1.5, 1500, std::string("mouse-1"));
  auto tap = engine.tap();
  replay(firstHalf);
  ASSERT_FALSE(isFresh(engine.motionState()));
  ASSERT_TRUE(engine.softwareCursorPosition().has_value());

  engine.configure(true, 1.5, 1500, std::string("mouse-1"));
  EXPECT_EQ(engine.tap(), tap);
  EXPECT_TRUE(isFresh(engine.motionState()));
  EXPECT_FALSE(engine.softwareCursorPosition().has_value());
  const Point pointer = host.eventSystem().cursorPosition();
  const uint64_t first = ticks;
  auto rest = replay(secondHalf);
  expectReplayMatchesCore(*this, engine, CursorSettings{CursorMode::custom, 1500, 1.5}, secondHalf, rest, pointer,
                          first);

  // A tap the system disabled stays disabled through a refresh, which clears the fail-open flag;
  // events keep flowing unchanged.
  host.eventSystem().forceTapTimeout(*tap);
  host.runDue();
  ASSERT_TRUE(engine.isFailOpen());
  engine.configure(true, 1.5, 1500, std::nullopt);
  EXPECT_EQ(engine.tap(), tap);
  EXPECT_FALSE(engine.isFailOpen());
  auto passed = replay({{10, 0}});
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0].integerField(EventField::mouseEventDeltaX), 10);
  EXPECT_EQ(passed[0].integerField(EventField::eventSourceUserData), 0);
}

TEST_F(CursorEngineTest, ConfigureClampsAndChoosesTheMode) {
  struct Case {
    bool enabled;
    double acceleration;
    double sensitivity;
    double storedAcceleration;
    double storedSensitivity;
    CursorMode mode;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& c : {Case{true, nan, 2, 0, 5, CursorMode::linear}, Case{true, inf, 5000, 0, 1990, CursorMode::linear},
                        Case{true, 7, nan, 5, 1600, CursorMode::custom}, Case{true, -1, -inf, 0, 1600, CursorMode::linear},
                        Case{false, 2, 700, 2, 700, CursorMode::system}}) {
    CursorEngine engine(host);
    engine.configure(c.enabled, c.acceleration, c.sensitivity, std::string("dev"));
    EXPECT_EQ(engine.acceleration(), c.storedAcceleration);
    EXPECT_EQ(engine.sensitivity(), c.storedSensitivity);
    const CursorSettings expected{c.mode, c.storedSensitivity, c.storedAcceleration};
    EXPECT_EQ(engine.fallbackSettings(), expected);
    EXPECT_EQ(engine.deviceSettings("dev"), expected);
    EXPECT_EQ(engine.hasTap(), c.enabled);
  }
}

TEST_F(CursorEngineTest, ThePointerStaysOnTheUnionOfThreeDisplays) {
  CursorEngine engine(host);
  engine.configure(true, 0, 1990, std::nullopt);  // linear, gain 2
  const auto bounds = engine.displayBounds();
  ASSERT_EQ(bounds.size(), 3u);
  EXPECT_EQ(bounds[1], (Rect{-1280, -200, 1280, 1024}));

  // Into the gap between the main and the right display: onto the main display's right edge.
  host.eventSystem().warpCursor(Point{990, 100});
  engine.configure(false, 0, 1990, std::nullopt);
  engine.configure(true, 0, 1990, std::nullopt);
  auto received = replay({{20, 0}});
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].location(), (Point{std::nextafter(1000.0, 0.0), 100}));

  // Up and out of the main display's top-right corner: the right display's corner is nearest.
  received = replay({{0, -300}});
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].location(), (Point{1100, -400}));

  // Far to the left, beyond the left display's top-left corner.
  received = replay({{-500, -10}, {-500, -10}, {-500, -10}, {-500, -10}, {-500, -10}});
  EXPECT_EQ(received.back().location(), (Point{-1280, -200}));
  EXPECT_EQ(host.eventSystem().cursorPosition(), (Point{-1280, -200}));
}

TEST(CursorEngineClamp, TheNearestDisplayWinsAndMaximumEdgesAreOutside) {
  const std::vector<Rect> displays{{0, 0, 1000, 800}, {-1280, -200, 1280, 1024}, {1100, -400, 800, 600}};
  const double below1000 = std::nextafter(1000.0, 0.0);
  struct Case {
    Point in;
    Point out;
  };
  for (const Case& c : {
           Case{{500, 400}, {500, 400}},                        // inside the main display
           Case{{-1280, -200}, {-1280, -200}},                  // the left display's own corner
           Case{{1000, 100}, {below1000, 100}},                 // the main display's right edge is outside it
           Case{{1040, 100}, {below1000, 100}},                 // in the gap, nearer the main display
           Case{{1070, 100}, {1100, 100}},                      // in the gap, nearer the right display
           Case{{1050, 100}, {1100, 100}},                      // halfway: the main edge itself is outside
           Case{{-2000, 900}, {-1280, std::nextafter(824.0, 0.0)}},  // beyond the left display's corner
           Case{{1500, -1000}, {1500, -400}},                   // above the right display
           Case{{500, 5000}, {500, std::nextafter(800.0, 0.0)}},
       }) {
    EXPECT_EQ(CursorEngine::clampToDisplays(c.in, displays), c.out) << c.in.x << "," << c.in.y;
  }
  EXPECT_EQ(CursorEngine::clampToDisplays(Point{1e6, -1e6}, {}), (Point{1e6, -1e6}));
}

TEST_F(CursorEngineTest, MarkedEventsCommandAndPassthroughsFlowUnchanged) {
  CursorEngine engine(host);
  engine.configure(true, 1, 1600, std::nullopt);

  // The program's own event, even a motion, passes untouched.
  auto marked = motionEvent({5, 5}, Point{505, 405}, ticks);
  marked.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  EXPECT_EQ(host.eventSystem().injectHardwareEvent(marked), marked);
  EXPECT_EQ(engine.diagnostics().syntheticBypass, 1);
  EXPECT_EQ(engine.diagnostics().matched, 0);

  // Shift, Option or Control alone rescale; Command passes and resets the motion state.
  host.eventSystem().setFlagsState(platform::EventSourceStateID::combinedSessionState,
                                   platform::EventFlag::shift | platform::EventFlag::option);
  EXPECT_EQ(replay({{4, 4}}).front().integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
  EXPECT_TRUE(engine.motionState().previousTimestamp.has_value());
  host.eventSystem().setFlagsState(platform::EventSourceStateID::combinedSessionState, platform::EventFlag::command);
  auto passed = replay({{4, 4}});
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0].integerField(EventField::eventSourceUserData), 0);
  EXPECT_TRUE(isFresh(engine.motionState()));
  EXPECT_EQ(engine.softwareCursorPosition(), passed[0].location());
  host.eventSystem().setFlagsState(platform::EventSourceStateID::combinedSessionState, 0);

  // No delta fields and no movement: the resolver gives nothing, the event passes.
  const Point here = host.eventSystem().cursorPosition();
  auto still = motionEvent({0, 0}, here, ticks + 1000);
  EXPECT_EQ(host.eventSystem().injectHardwareEvent(still), still);
  // No delta fields but a move of 3 points: the delta comes from the locations.
  auto moved = motionEvent({0, 0}, Point{here.x + 3, here.y}, ticks + 8'000'000);
  EXPECT_FALSE(host.eventSystem().injectHardwareEvent(moved).has_value());
  EXPECT_EQ(engine.diagnostics().latestHIDDX, 3);

  // A copy that cannot be made: the intercepted event passes; nothing is swallowed alone.
  host.runDue();
  auto uncopyable = motionEvent({2, 0}, Point{here.x + 5, here.y}, ticks + 16'000'000);
  host.eventSystem().setEventCreationFails(true);
  EXPECT_EQ(host.eventSystem().injectHardwareEvent(uncopyable), uncopyable);
}

TEST_F(CursorEngineTest, ATapDisabledBySystemFailsOpenUntilRestarted) {
  CursorEngine engine(host);
  engine.configure(true, 1, 1600, std::nullopt);
  replay({{3, 3}});
  auto tap = engine.tap();
  host.eventSystem().forceTapTimeout(*tap);
  host.runDue();
  EXPECT_TRUE(engine.isFailOpen());
  auto d = engine.diagnostics();
  EXPECT_EQ(d.tapStatus, "Failed");
  EXPECT_EQ(d.failOpenReason, "Event Tap disabled by timeout or user input");
  EXPECT_EQ(d.failOpenTimestamp, "1000.000");
  EXPECT_TRUE(host.log().contains("[CursorVerification:B] event tap disabled; fail-open passthrough enabled"));

  // Events flow unchanged; a refresh does not bring the tap back.
  auto passed = replay({{10, 0}, {10, 0}});
  ASSERT_EQ(passed.size(), 2u);
  EXPECT_EQ(passed[1].integerField(EventField::mouseEventDeltaX), 10);
  EXPECT_EQ(passed[1].integerField(EventField::eventSourceUserData), 0);
  engine.configure(true, 1, 1600, std::nullopt);
  EXPECT_EQ(engine.tap(), tap);

  // Off and on again installs a new tap, which rescales.
  engine.configure(false, 1, 1600, std::nullopt);
  EXPECT_EQ(host.eventSystem().tapCount(), 0u);
  engine.configure(true, 1, 1600, std::nullopt);
  EXPECT_NE(engine.tap(), tap);
  EXPECT_EQ(engine.diagnostics().tapStatus, "Running");
  EXPECT_FALSE(engine.isFailOpen());
  EXPECT_EQ(replay({{10, 0}}).front().integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
}

TEST_F(CursorEngineTest, ARefusedTapIsReportedAndTriedAgainAtTheNextConfigure) {
  host.permissions().setProcessTrusted(false);
  host.eventSystem().setTapCreationAllowed(false);
  CursorEngine engine(host);
  engine.configure(true, 1, 1600, std::nullopt);
  EXPECT_FALSE(engine.hasTap());
  EXPECT_EQ(engine.diagnostics().tapStatus, "Failed");
  EXPECT_EQ(engine.diagnostics().failOpenReason, "Event Tap creation failed");
  EXPECT_TRUE(host.log().contains("[Cursor] event tap creation failed accessibility=0 inputMonitoring=1"));
  EXPECT_EQ(replay({{5, 0}}).front().integerField(EventField::mouseEventDeltaX), 5);

  host.eventSystem().setTapCreationAllowed(true);
  engine.configure(true, 1, 1600, std::nullopt);
  EXPECT_TRUE(engine.hasTap());
  EXPECT_EQ(engine.diagnostics().tapStatus, "Running");
}

TEST_F(CursorEngineTest, StopRemovesTheTapAndLeavesThePointer) {
  CursorEngine engine(host);
  engine.configure(true, 2, 1700, std::nullopt);
  replay({{20, 5}, {20, 5}});
  const Point pointer = host.eventSystem().cursorPosition();
  const size_t warps = host.eventSystem().cursorWarps().size();
  engine.stop();
  EXPECT_FALSE(engine.hasTap());
  EXPECT_EQ(host.eventSystem().tapCount(), 0u);
  EXPECT_EQ(engine.diagnostics().tapStatus, "Stopped");
  EXPECT_EQ(host.eventSystem().cursorPosition(), pointer);
  EXPECT_EQ(host.eventSystem().cursorWarps().size(), warps);
  EXPECT_TRUE(isFresh(engine.motionState()));
  engine.stop();  // again: nothing
  EXPECT_EQ(replay({{7, 1}}).front().integerField(EventField::mouseEventDeltaX), 7);
}

}  // namespace cursor_engine_tests
