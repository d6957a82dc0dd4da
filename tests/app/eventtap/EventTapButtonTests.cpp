// Button gestures, chords, holds and mapping execution, as replay tables.
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

class EventTapButtons : public EventTapFixture {
 protected:
  void SetUp() override {
    engine->start();
    host.runDue();
    device = makeDevice("A").id();
  }
  std::string device;
};

TEST_F(EventTapButtons, MappedButtonFiresOnPressAndSwallowsPressAndRelease) {
  apply({mapping(3, shortcutAction())});
  EXPECT_EQ(replay({down(0, 3), up(0.05, 3)}), (std::vector{false, false}));
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"perform single keyboardShortcut " + device}));
  EXPECT_EQ(count("ROUTING_MATCHED"), 1u);
  // An unmapped button passes both edges.
  EXPECT_EQ(replay({down(0.2, 2), up(0.25, 2)}), (std::vector{true, true}));
  EXPECT_EQ(actions.calls.size(), 1u);
}

TEST_F(EventTapButtons, ClickCountsWithinAndOutsideTheInterval) {
  struct Case {
    const char* name;
    bool withSingle;
    std::vector<Input> inputs;
    std::vector<std::string> calls;
  };
  const std::string single = "perform single system ";
  const std::string dbl = "perform doubleClick keyboardShortcut ";
  std::vector<Case> cases = {
      {"double within the interval", true, {down(0, 3), up(0.05, 3), down(0.29, 3), up(0.35, 3)}, {dbl}},
      {"two singles outside it", true, {down(0, 3), up(0.05, 3), down(0.31, 3), up(0.36, 3)}, {single, single}},
      {"unmapped single is given back", false, {down(0, 3), up(0.05, 3)}, {"click 3 x1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    actions.calls.clear();
    std::vector<MouseMapping> mappings = {mapping(3, shortcutAction(), ButtonPressKind::doubleClick)};
    if (c.withSingle) mappings.push_back(mapping(3, MappingAction::system(SystemAction::missionControl)));
    apply(mappings);
    start = host.clock().uptime();
    auto reached = replay(c.inputs);
    host.advance(1);
    EXPECT_EQ(reached, std::vector<bool>(c.inputs.size(), false));
    std::vector<std::string> expected;
    for (const auto& call : c.calls) expected.push_back(call.back() == ' ' ? call + device : call);
    EXPECT_EQ(actions.calls, expected);
  }
}

TEST_F(EventTapButtons, LongPress) {
  apply({mapping(3, shortcutAction(), ButtonPressKind::longPress)});
  EXPECT_EQ(replay({down(0, 3)}), (std::vector{false}));
  host.advance(0.49);
  EXPECT_TRUE(actions.calls.empty());
  host.advance(0.02);
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"perform longPress keyboardShortcut " + device}));
  EXPECT_EQ(replay({up(0.7, 3)}), (std::vector{false}));
  // A short press gives the click back.
  start = host.clock().uptime();
  replay({down(0, 3), up(0.1, 3)});
  host.advance(1);
  EXPECT_EQ(actions.calls.back(), "click 3 x1");
}

TEST_F(EventTapButtons, DragInEachDirectionWithItsThreshold) {
  struct Case {
    Point to;
    std::string fired;  // empty: nothing yet
  };
  std::vector<Case> cases = {
      {{93, 100}, ""},       {{92, 100}, "dragLeft"}, {{108, 100}, "dragRight"},
      {{100, 92}, "dragUp"}, {{100, 108}, "dragDown"}, {{105, 105}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fired.empty() ? "below threshold" : c.fired);
    actions.calls.clear();
    apply({mapping(3, shortcutAction(), ButtonPressKind::dragLeft),
           mapping(3, shortcutAction(), ButtonPressKind::dragRight),
           mapping(3, shortcutAction(), ButtonPressKind::dragUp),
           mapping(3, shortcutAction(), ButtonPressKind::dragDown)});
    start = host.clock().uptime();
    auto reached = replay({down(0, 3), dragged(0.05, 3, c.to)});
    EXPECT_EQ(reached, (std::vector{false, false}));
    if (c.fired.empty()) {
      EXPECT_TRUE(actions.calls.empty());
    } else {
      EXPECT_EQ(actions.calls, (std::vector<std::string>{"perform " + c.fired + " keyboardShortcut " + device}));
    }
    EXPECT_EQ(replay({up(0.1, 3)}), (std::vector{false}));
    host.advance(1);
    actions.calls.clear();
  }
}

TEST_F(EventTapButtons, ChordOfTwoButtonsReleasedInEitherOrder) {
  for (bool leaderFirst : {true, false}) {
    SCOPED_TRACE(leaderFirst ? "leader released first" : "second released first");
    actions.calls.clear();
    apply({mapping(3, shortcutAction(), ButtonPressKind::single, 2)});
    start = host.clock().uptime();
    std::vector<Input> inputs = {down(0, 3), down(0.05, 2)};
    if (leaderFirst) {
      inputs.push_back(up(0.1, 3));
      inputs.push_back(up(0.15, 2));
    } else {
      inputs.push_back(up(0.1, 2));
      inputs.push_back(up(0.15, 3));
    }
    EXPECT_EQ(replay(inputs), (std::vector{false, false, false, false}));
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"perform single keyboardShortcut " + device}));
  }
  EXPECT_EQ(count("CHORD_LEADER_HELD"), 2u);
  EXPECT_EQ(count("CHORD_MATCHED"), 2u);
  // The leader alone gives its click back.
  actions.calls.clear();
  start = host.clock().uptime();
  EXPECT_EQ(replay({down(0, 3), up(0.05, 3)}), (std::vector{false, false}));
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"deferredClick 3"}));
}

TEST_F(EventTapButtons, ChordOfAButtonAndAWheelDirection) {
  apply({mapping(3, shortcutAction(), ButtonPressKind::single, controlID(WheelInputDirection::verticalUp))});
  EXPECT_EQ(replay({down(0, 3)}), (std::vector{false}));
  EXPECT_TRUE(engine->isWheelChordTapInstalled());
  // Down has no chord: it scrolls (smoothly) instead of firing.
  EXPECT_EQ(replay({wheel(0.05, 1), wheel(0.1, -1), up(0.2, 3)}), (std::vector{false, false, false}));
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"perform single keyboardShortcut " + device}));
  EXPECT_FALSE(engine->isWheelChordTapInstalled());
}

TEST_F(EventTapButtons, HeldButtonMappedToAHold) {
  apply({mapping(3, MappingAction::mouse(MouseOutputAction::leftClick))});
  EXPECT_EQ(replay({down(0, 3)}), (std::vector{false}));
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"holdBegin"}));
  EXPECT_TRUE(engine->pointerMotionConsumers().contains(PointerMotionObservationDemand::Consumer::mappedMouseHold));
  EXPECT_EQ(replay({dragged(0.1, 3, {120, 100}), up(0.2, 3)}), (std::vector{false, false}));
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"holdBegin", "holdDrag", "holdRelease"}));
  EXPECT_EQ(engine->activeMouseHoldCount(), 0u);
  EXPECT_FALSE(engine->isPointerMotionObserved());
  EXPECT_TRUE(engine->isPointerMotionTapInstalled()) << "paused, not removed";
}

TEST_F(EventTapButtons, LateHIDEdgeAttributesThePressToItsDevice) {
  const std::string a = makeDevice("A").id();
  const std::string b = makeDevice("B").id();
  apply({mapping(3, shortcutAction())}, {makeDevice("A"), makeDevice("B")});
  replay({down(0, 3)});
  engine->recordButtonSource({b, 3, true, host.clock().uptime() + 0.1, std::nullopt});
  replay({up(0.2, 3)});
  // The single press ran under the first connected device; the release went to B.
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"perform single keyboardShortcut " + a}));
  // A HID edge within the window attributes at once.
  actions.calls.clear();
  engine->recordButtonSource({b, 3, true, host.clock().uptime(), std::nullopt});
  replay({down(0.3, 3), up(0.35, 3)});
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"perform single keyboardShortcut " + b}));
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

TEST_F(EventTapButtons, EscapeEndsAWindowDragAndSwallowsItsKeyOnce) {
  apply({});
  windows.dragSession = true;
  Event key(EventType::keyDown);
  key.setIntegerField(EventField::keyboardEventKeycode, 53);
  EXPECT_FALSE(host.eventSystem().injectHardwareEvent(key));
  EXPECT_FALSE(windows.dragSession);
  EXPECT_FALSE(host.eventSystem().injectHardwareEvent(key)) << "auto-repeat of the consumed Escape";
  key.setType(EventType::keyUp);
  EXPECT_FALSE(host.eventSystem().injectHardwareEvent(key));
  EXPECT_TRUE(host.eventSystem().injectHardwareEvent(key)) << "exactly one key-up is swallowed";
  key.setIntegerField(EventField::keyboardEventKeycode, 12);
  key.setType(EventType::keyDown);
  windows.dragSession = true;
  EXPECT_TRUE(host.eventSystem().injectHardwareEvent(key)) << "other keys always pass";
}

TEST_F(EventTapButtons, CancellingEveryGestureSwallowsTheHeldRelease) {
  apply({mapping(3, shortcutAction(), ButtonPressKind::doubleClick),
         mapping(4, MappingAction::mouse(MouseOutputAction::leftClick))});
  replay({down(0, 3), down(0.01, 4)});
  ASSERT_EQ(engine->activeMouseHoldCount(), 1u);
  engine->cancelActiveGestures();
  EXPECT_EQ(engine->activeMouseHoldCount(), 0u);
  EXPECT_EQ(replay({up(0.1, 3), up(0.1, 4)}), (std::vector{false, false}));
  host.advance(1);
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"holdBegin", "holdRelease"})) << "no late click of button 3";
  // The next press works normally.
  start = host.clock().uptime();
  EXPECT_EQ(replay({down(0, 4)}), (std::vector{false}));
  EXPECT_EQ(actions.calls.back(), "holdBegin");
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

// An installed dispatcher takes every fired mapping (no hold is started by the engine), a click
// forwarder gives back the clicks no mapping took, and a window action remembers where the
// button went down.
TEST_F(EventTapButtons, HooksTakeFiredMappingsAndGivenBackClicks) {
  std::vector<std::string> hooked;
  engine->mappingDispatcher = [&](const MouseMapping& m, const std::optional<std::string>&) {
    hooked.push_back("dispatch " + std::string(m.action.caseName()));
  };
  engine->originalClickForwarder = [&](int button, Point, int count) {
    hooked.push_back("forward " + std::to_string(button) + " x" + std::to_string(count));
  };
  apply({mapping(3, MappingAction::mouse(MouseOutputAction::leftClick)),
         mapping(6, shortcutAction(), ButtonPressKind::doubleClick)});
  replay({down(0, 3), up(0.05, 3), down(0.1, 6), up(0.15, 6)});
  host.advance(1);
  EXPECT_EQ(hooked, (std::vector<std::string>{"dispatch mouse", "forward 6 x1"}));
  EXPECT_TRUE(actions.calls.empty());
  EXPECT_EQ(engine->activeMouseHoldCount(), 0u);
}

// The window under a press whose mappings switch application windows is captured when the
// button goes down; the capture goes to the action that uses it and is cancelled when the press
// comes to something else (another drag, a plain click, a cleared gesture).
TEST_F(EventTapButtons, WindowSwitchCapturesBeginAtTheDownAndEndWithADiscardedPress) {
  const auto next = MappingAction::systemControl(SystemControlAction::nextApplicationWindow);
  struct Case {
    const char* name;
    std::vector<MouseMapping> mappings;
    std::vector<Input> inputs;
    bool used;  // the action ran with the capture; otherwise the capture is cancelled
  };
  const Point press{40, 50};
  const std::vector<Case> cases = {
      {"single press, decided later",
       {mapping(3, next), mapping(3, shortcutAction(), ButtonPressKind::doubleClick)},
       {down(0, 3, press), up(0.05, 3, {70, 80})},
       true},
      {"one-shot drag that switches windows",
       {mapping(3, shortcutAction()), mapping(3, next, ButtonPressKind::dragLeft)},
       {down(0, 3, press), dragged(0.05, 3, {0, 50}), up(0.1, 3, {0, 50})},
       true},
      {"drag to another action",
       {mapping(3, next), mapping(3, shortcutAction(), ButtonPressKind::dragLeft)},
       {down(0, 3, press), dragged(0.05, 3, {0, 50}), up(0.1, 3, {0, 50})},
       false},
      {"plain click", {mapping(3, next, ButtonPressKind::doubleClick)}, {down(0, 3, press), up(0.05, 3, press)}, false},
      {"gesture cleared by a new configuration", {mapping(3, next, ButtonPressKind::doubleClick)}, {down(0, 3, press)},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    apply(c.mappings);
    actions.calls.clear();
    actions.windowCaptures.clear();
    start = host.clock().uptime();
    replay(c.inputs);
    ASSERT_EQ(actions.windowCaptures.size(), 1u) << "captured at the down";
    EXPECT_EQ(actions.windowCaptures[0]->point, press);
    host.advance(1);
    apply({});  // clears a gesture still pending
    EXPECT_EQ(actions.windowCaptures[0]->isCancelled(), !c.used);
    const bool performed = std::find(actions.calls.begin(), actions.calls.end(), "capture 40,50") != actions.calls.end();
    EXPECT_EQ(performed, c.used);
  }
  // No switching action: nothing is captured.
  apply({mapping(3, shortcutAction(), ButtonPressKind::doubleClick)});
  actions.windowCaptures.clear();
  start = host.clock().uptime();
  replay({down(0, 3, press), up(0.05, 3, press)});
  EXPECT_TRUE(actions.windowCaptures.empty());
}

}  // namespace corvane::eventtap_test
