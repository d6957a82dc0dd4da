// The engine driving the real action executor through its adapter, on the simulated host: what
// the executor posts goes out through the simulated event system and comes back through the
// engine's taps untouched. These check streams of animator frames (how many, their sums and
// phases) and other collaborators; exact posted streams are in the scenarios.
#include "app/actions/ActionExecutor.h"
#include "app/eventtap/BackgroundClickThroughPort.h"
#include "app/eventtap/ExecutorActionPort.h"
#include "core/input/MouseGestureSlots.h"
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

class EventTapWithExecutor : public ::testing::Test {
 protected:
  EventTapWithExecutor() {
    host.eventSystem().setDoubleClickInterval(0.3);
    host.eventSystem().setNaturalScrolling(false);
    engine = std::make_unique<EventTapEngine>(host, EventTapCollaborators{&port, nullptr, nullptr, nullptr, nullptr});
    engine->start();
    host.runDue();
  }
  ~EventTapWithExecutor() override { engine.reset(); }

  void apply(std::vector<MouseMapping> global) {
    engine->applyConfiguration(configurationWith(std::move(global)), {makeDevice("A")}, std::nullopt);
  }
  // Injects an edge of `button` at the pointer and answers whether it reached the applications.
  bool inject(EventType type, int button) {
    Event e(type);
    e.setLocation(host.eventSystem().cursorPosition());
    e.setIntegerField(EventField::mouseEventButtonNumber, button - 1);
    e.setTimestamp(static_cast<uint64_t>(std::llround(host.clock().uptime() * 1e9)));
    const bool reached = host.eventSystem().injectHardwareEvent(e).has_value();
    host.advance(0.05);
    return reached;
  }

  sim::SimulatedHost host;
  ActionExecutor executor{host};
  ExecutorActionPort port{executor};
  std::unique_ptr<EventTapEngine> engine;
};

// A wheel notch with smooth scrolling on: the real animator spreads it over display-link frames
// of the program's own continuous scroll events, which pass back through the engine untouched.
TEST_F(EventTapWithExecutor, SmoothScrollingPostsPixelFramesOnTheDisplayLink) {
  apply({});
  Event notch(EventType::scrollWheel);
  notch.setIntegerField(EventField::scrollWheelEventDeltaAxis1, -1);
  notch.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, -10);
  EXPECT_FALSE(host.eventSystem().injectHardwareEvent(notch).has_value());
  host.advance(1);
  int64_t total = 0;
  size_t frames = 0;
  for (const auto& p : host.eventSystem().posted()) {
    ASSERT_EQ(p.event.type(), EventType::scrollWheel);
    EXPECT_EQ(p.event.integerField(EventField::scrollWheelEventIsContinuous), 1);
    EXPECT_EQ(p.fate, sim::EventSystem::Fate::delivered);
    EXPECT_FALSE(p.seenBy.empty());
    total += p.event.integerField(EventField::scrollWheelEventPointDeltaAxis1);
    ++frames;
  }
  EXPECT_GE(frames, 3u) << "spread over several frames";
  EXPECT_LT(total, 0);
}

// Held Spaces chords on the wheel run the Spaces dock swipe of the executor: the animator's
// phased swipe events go out marked and come back through the taps untouched.
TEST_F(EventTapWithExecutor, SpacesWheelChordPlaysADockSwipe) {
  apply({mapping(3, MappingAction::missionControl(MissionControlAction::moveLeftSpace), ButtonPressKind::single,
                 controlID(WheelInputDirection::verticalUp)),
         mapping(3, MappingAction::missionControl(MissionControlAction::moveRightSpace), ButtonPressKind::single,
                 controlID(WheelInputDirection::verticalDown))});
  EXPECT_FALSE(inject(EventType::otherMouseDown, 3));
  Event notch(EventType::scrollWheel);
  notch.setIntegerField(EventField::scrollWheelEventDeltaAxis1, 1);
  notch.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, 10);
  EXPECT_FALSE(host.eventSystem().injectHardwareEvent(notch).has_value());
  EXPECT_TRUE(engine->hasNativeWheelGesture());
  host.advance(1);
  EXPECT_FALSE(inject(EventType::otherMouseUp, 3));
  EXPECT_FALSE(engine->hasNativeWheelGesture());
  std::vector<int64_t> phases;
  for (const auto& p : host.eventSystem().posted()) {
    EXPECT_EQ(p.fate, sim::EventSystem::Fate::delivered);
    EXPECT_EQ(p.event.integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
    if (p.event.integerField(EventField::eventType) == 30) {
      phases.push_back(p.event.integerField(EventField::gesturePhase));
      EXPECT_EQ(p.event.integerField(EventField::scrollWheelEventMomentumPhase), 1) << "the Spaces swipe";
    }
  }
  ASSERT_GE(phases.size(), 3u);
  EXPECT_EQ(phases.front(), EventTapEngine::kPhaseBegan);
  EXPECT_NE(std::find(phases.begin(), phases.end(), EventTapEngine::kPhaseEnded), phases.end());
}

// A drag of the pan preset: the executor's pan frames carry the pan's inverted-from-device
// answer (the system's natural scrolling when the pan began) in their phase flag.
TEST_F(EventTapWithExecutor, PanFramesCarryTheInvertedFromDeviceFlag) {
  const auto pan = mouse_drag_preset::actions(MouseDragPreset::panAndScroll);
  apply({mapping(3, pan[1], ButtonPressKind::dragLeft), mapping(3, pan[2], ButtonPressKind::dragRight),
         mapping(3, pan[3], ButtonPressKind::dragUp), mapping(3, pan[4], ButtonPressKind::dragDown)});
  for (const bool natural : {true, false}) {
    SCOPED_TRACE(natural ? "natural" : "not natural");
    host.defaults().standard().set("com.apple.swipescrolldirection", natural);
    host.eventSystem().clearRecords();
    host.eventSystem().warpCursor({100, 100});
    EXPECT_FALSE(inject(EventType::otherMouseDown, 3));
    for (double y : {130.0, 160.0}) {
      Event drag(EventType::otherMouseDragged);
      drag.setLocation({100, y});
      drag.setIntegerField(EventField::mouseEventButtonNumber, 2);
      EXPECT_FALSE(host.eventSystem().injectHardwareEvent(drag).has_value());
      host.advance(0.05);
    }
    EXPECT_FALSE(inject(EventType::otherMouseUp, 3));
    host.advance(1);
    size_t frames = 0;
    for (const auto& p : host.eventSystem().posted()) {
      if (p.event.type() != EventType::scrollWheel) continue;
      ++frames;
      EXPECT_EQ(p.event.integerField(EventField::scrollWheelEventPhaseFlag), natural ? 1 : 0);
    }
    EXPECT_GE(frames, 2u);
  }
}

// Where the desktop publishes its own natural scrolling, the pan follows it over the stored key;
// where it publishes none, the key (natural when unset) answers as before.
TEST_F(EventTapWithExecutor, PanFollowsTheDesktopsNaturalScrollingWhereItPublishesIt) {
  struct Desktop final : platform::DesktopPointerSettings {
    std::optional<bool> natural;
    std::optional<bool> naturalScrolling() override { return natural; }
  } desktop;
  host.setDesktopPointerSettings(&desktop);
  const auto pan = mouse_drag_preset::actions(MouseDragPreset::panAndScroll);
  apply({mapping(3, pan[1], ButtonPressKind::dragLeft), mapping(3, pan[2], ButtonPressKind::dragRight),
         mapping(3, pan[3], ButtonPressKind::dragUp), mapping(3, pan[4], ButtonPressKind::dragDown)});
  struct Case {
    std::optional<bool> desktop;
    std::optional<bool> stored;
    bool natural;
  };
  for (const auto& c : std::vector<Case>{{true, false, true},
                                         {false, true, false},
                                         {false, std::nullopt, false},
                                         {std::nullopt, false, false},
                                         {std::nullopt, std::nullopt, true}}) {
    SCOPED_TRACE(testing::Message() << "desktop " << (c.desktop ? int(*c.desktop) : -1) << " stored "
                                    << (c.stored ? int(*c.stored) : -1));
    desktop.natural = c.desktop;
    if (c.stored) {
      host.defaults().standard().set("com.apple.swipescrolldirection", *c.stored);
    } else {
      host.defaults().standard().remove("com.apple.swipescrolldirection");
    }
    host.eventSystem().clearRecords();
    host.eventSystem().warpCursor({100, 100});
    EXPECT_FALSE(inject(EventType::otherMouseDown, 3));
    for (double y : {130.0, 160.0}) {
      Event drag(EventType::otherMouseDragged);
      drag.setLocation({100, y});
      drag.setIntegerField(EventField::mouseEventButtonNumber, 2);
      EXPECT_FALSE(host.eventSystem().injectHardwareEvent(drag).has_value());
      host.advance(0.05);
    }
    EXPECT_FALSE(inject(EventType::otherMouseUp, 3));
    host.advance(1);
    size_t frames = 0;
    for (const auto& p : host.eventSystem().posted()) {
      if (p.event.type() != EventType::scrollWheel) continue;
      ++frames;
      EXPECT_EQ(p.event.integerField(EventField::scrollWheelEventPhaseFlag), c.natural ? 1 : 0);
    }
    EXPECT_GE(frames, 2u);
  }
  host.setDesktopPointerSettings(nullptr);
}

}  // namespace corvane::eventtap_test


namespace corvane::eventtap_test {

// A left press on a background window that no mapping takes is held back by the real
// click-through, which brings the window forward and then posts the press and its release as
// the program's own events.
TEST(EventTapBackgroundClick, AnUnmappedLeftPressOnABackgroundWindowIsReplayedOnceItIsReady) {
  sim::SimulatedHost host;
  host.eventSystem().setNaturalScrolling(false);
  int activations = 0;
  BackgroundWindowClickThrough clickThrough(BackgroundWindowClickThrough::hostEnvironment(
      host, [](Point) { return BackgroundWindowClickThrough::Target{42, 7, nullptr}; },
      [&](const BackgroundWindowClickThrough::Target&) { return ++activations > 0; },
      [](const BackgroundWindowClickThrough::Target&) { return true; }));
  BackgroundClickThroughPort port(clickThrough);
  EventTapEngine engine(host, EventTapCollaborators{nullptr, nullptr, &port, nullptr, nullptr});
  engine.start();
  CorvaneConfiguration c = configurationWith({});
  c.backgroundWindowClickSettings.directLeftClick = true;
  engine.applyConfiguration(c, {makeDevice("A")}, std::nullopt);
  host.runDue();
  for (EventType type : {EventType::leftMouseDown, EventType::leftMouseUp}) {
    Event e(type);
    e.setLocation({300, 200});
    EXPECT_FALSE(host.eventSystem().injectHardwareEvent(e).has_value());
  }
  host.advance(0.5);
  EXPECT_EQ(activations, 1);
  std::vector<EventType> posted;
  for (const auto& p : host.eventSystem().posted()) {
    posted.push_back(p.event.type());
    EXPECT_EQ(p.fate, sim::EventSystem::Fate::delivered) << "the replay passes the engine untouched";
  }
  EXPECT_EQ(posted, (std::vector{EventType::leftMouseDown, EventType::leftMouseUp}));
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

// The Dock window switcher's side of a switch: how often it was asked.
struct EventTapSwitchCycling final : WindowCycling {
  int sessions = 0;
  std::optional<uint64_t> beginSession(const WindowSwitchTarget&, int, ApplicationWindowSwitchScope,
                                       const std::function<bool()>&) override {
    ++sessions;
    return 1;
  }
  WindowSwitchResult switchForMouse(uint64_t, const WindowSwitchTarget&, ApplicationWindowSwitchScope,
                                    const std::function<bool()>&) override {
    return WindowSwitchResult::switched;
  }
};

// A button mapped to the next application window: the executor's switcher captures the window
// under the press as soon as the button goes down, and the switch, fired once the press is
// classified, uses that capture while it is young; a press held longer than the capture lives
// is captured again at the press point when it fires, so it still switches.
TEST(EventTapWindowSwitch, TheCaptureStartsAtTheDownAndServesTheSwitch) {
  sim::SimulatedHost host;
  host.eventSystem().setDoubleClickInterval(0.3);
  host.eventSystem().setNaturalScrolling(false);
  std::vector<Point> captures;
  auto cycling = std::make_shared<EventTapSwitchCycling>();
  ActionExecutorPorts ports;
  ports.captureWindowSwitchTarget = [&](Point p, const std::function<bool()>&) {
    captures.push_back(p);
    return std::optional<WindowSwitchTarget>(WindowSwitchTarget{600, 9, false});
  };
  ports.windowCycling = cycling;
  ActionExecutor executor(host, ports);
  std::vector<WindowSwitchResult> results;
  executor.mouseWindowSwitcher().onResult = [&](WindowSwitchResult r) { results.push_back(r); };
  ExecutorActionPort port(executor);
  EventTapEngine engine(host, EventTapCollaborators{&port, nullptr, nullptr, nullptr, nullptr});
  engine.start();
  engine.applyConfiguration(
      configurationWith({mapping(3, MappingAction::systemControl(SystemControlAction::nextApplicationWindow)),
                         mapping(3, shortcutAction(), ButtonPressKind::doubleClick)}),
      {makeDevice("A")}, std::nullopt);
  host.runDue();
  auto edge = [&](EventType type, Point at) {
    Event e(type);
    e.setLocation(at);
    e.setIntegerField(EventField::mouseEventButtonNumber, 2);
    e.setTimestamp(static_cast<uint64_t>(std::llround(host.clock().uptime() * 1e9)));
    EXPECT_FALSE(host.eventSystem().injectHardwareEvent(e).has_value());
  };
  struct Case {
    const char* name;
    double held;
    size_t captures;
  };
  for (const auto& c : {Case{"quick press", 0.05, 1}, Case{"held past the capture's lifetime", 0.5, 2}}) {
    SCOPED_TRACE(c.name);
    captures.clear();
    results.clear();
    edge(EventType::otherMouseDown, {40, 50});
    host.advance(0.01);
    EXPECT_EQ(captures, (std::vector<Point>{{40, 50}})) << "captured while the press is still undecided";
    host.advance(c.held);
    edge(EventType::otherMouseUp, {70, 80});
    host.advance(1);
    EXPECT_EQ(captures.size(), c.captures) << "a young capture serves; an aged one is taken again";
    EXPECT_EQ(captures.back(), (Point{40, 50})) << "always at the press point";
    EXPECT_EQ(results, (std::vector<WindowSwitchResult>{WindowSwitchResult::switched}));
  }
  EXPECT_EQ(cycling->sessions, 2);
}

}  // namespace corvane::eventtap_test
