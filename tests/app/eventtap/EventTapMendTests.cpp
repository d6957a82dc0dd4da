// Faults of the described design that the engine mends, each with the case that shows it.
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

class EventTapMends : public EventTapFixture {
 protected:
  void SetUp() override {
    engine->start();
    host.runDue();
    device = makeDevice("A").id();
  }
  std::string device;
};

// A chord fires its mapping with the engine's lock held; the window controller announces the
// new panel session from inside that call. The announcement must not re-enter the lock.
TEST_F(EventTapMends, ChordOpeningAWindowPanelDoesNotReenterTheEngine) {
  apply({mapping(3, MappingAction::windowManagement(), ButtonPressKind::single, 2)});
  EXPECT_EQ(replay({down(0, 3), down(0.05, 2)}), (std::vector{false, false}));
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"beginSession 3 " + device}));
  EXPECT_TRUE(engine->pointerMotionConsumers().contains(PointerMotionObservationDemand::Consumer::windowManagement));
  windows.cancelSession();
  host.runDue();
  EXPECT_FALSE(engine->pointerMotionConsumers().contains(PointerMotionObservationDemand::Consumer::windowManagement));
}

// A hold begun under the lock (chord) and a double click finalised under the lock whose
// executor reports back from inside the call.
TEST_F(EventTapMends, HoldCallbacksFromInsideLockedExecutionHopToTheMainQueue) {
  apply({mapping(3, MappingAction::mouse(MouseOutputAction::leftClick), ButtonPressKind::single, 2),
         mapping(4, MappingAction::mouse(MouseOutputAction::leftClick), ButtonPressKind::doubleClick)});
  actions.duringCall = [&] {
    if (actions.holdEnded) actions.holdEnded(actions.lastHold);
  };
  replay({down(0, 3), down(0.05, 2)});
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"holdBegin"}));
  EXPECT_EQ(engine->activeMouseHoldCount(), 0u) << "the executor ended the hold; the engine forgot it on the main queue";
  replay({up(0.1, 2), up(0.15, 3), down(0.2, 4), up(0.25, 4), down(0.3, 4), up(0.35, 4)});
  EXPECT_EQ(actions.calls.back(), "perform doubleClick mouseClick " + device);
}

// Two mice and no HID edge: the press stays unattributed. Motion is held back only while a
// HID edge could still claim the press; then the press is given back before that motion (which
// is sent on after it), and the rest passes.
TEST_F(EventTapMends, UnattributedPressHoldsMotionOnlyForTheAttributionWindow) {
  apply({mapping(3, shortcutAction(), ButtonPressKind::dragRight)}, {makeDevice("A"), makeDevice("B")});
  auto reached = replay({down(0, 3), dragged(0.05, 3, {120, 100}), dragged(0.2, 3, {130, 100}),
                         dragged(0.25, 3, {140, 100}), up(0.3, 3)});
  EXPECT_EQ(reached, (std::vector{false, false, false, true, true}));
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"buttonDown 3", "repost 130,100"}));
}

// A held leader on the HID-only path is a held leader, not a rejected chord or a miss.
TEST_F(EventTapMends, HIDLeaderHeldRecordsOnlyLeaderHeld) {
  apply({mapping(6, shortcutAction(), ButtonPressKind::single, 2)});
  diagnostics.codes.clear();
  engine->handleHIDButtonEvent({device, 6, true, host.clock().uptime(), std::string("gesture")});
  EXPECT_EQ(diagnostics.codes, (std::vector<std::string>{"HID_INPUT_OBSERVED", "CHORD_LEADER_HELD"}));
}

// With no event to read the pointer from, the pan's release goes to the last known pointer
// location, never to the origin.
TEST_F(EventTapMends, CanvasPanReleaseIsPostedAtTheLastKnownLocation) {
  for (bool byStop : {false, true}) {
    SCOPED_TRACE(byStop ? "stop" : "Escape");
    actions.calls.clear();
    engine->start();
    apply({mapping(3, MappingAction::canvasPan())});
    start = host.clock().uptime();
    replay({down(0, 3, {100, 100}), dragged(0.05, 3, {150, 120})});
    host.eventSystem().setEventCreationFails(true);
    if (byStop) {
      engine->stop();
    } else {
      Event escape(EventType::keyDown);
      escape.setIntegerField(EventField::keyboardEventKeycode, 53);
      EXPECT_FALSE(host.eventSystem().injectHardwareEvent(escape));
    }
    host.eventSystem().setEventCreationFails(false);
    EXPECT_EQ(actions.calls.back(), "panEnd space 150,120");
  }
}

// No copy of the wheel event can be made: the scroll still reaches the applications.
TEST_F(EventTapMends, WheelEventThatCannotBeCopiedPassesMarked) {
  DeviceIdentity a = makeDevice("A");
  PhysicalWheelSettings reversed;
  reversed.vertical.isReversed = true;
  a.physicalWheelSettings = reversed;
  CorvaneConfiguration c = configurationWith({});
  c.devices = {a};
  engine->applyConfiguration(c, {a}, std::nullopt);
  host.eventSystem().setEventCreationFails(true);
  auto out = host.eventSystem().injectHardwareEvent(makeEvent(wheel(0, 2)));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->integerField(EventField::scrollWheelEventDeltaAxis1), 2);
  EXPECT_EQ(out->integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
}

// The wheel-chord tap takes a held leader's wheel chord, runs it and posts the result as the
// program's own event; when no copy can be made the scroll still goes on, marked.
TEST_F(EventTapMends, WheelChordTapRepostsOrPassesMarkedNeverLoses) {
  const CorvaneConfiguration c = unanimatedConfiguration({mapping(
      4, MappingAction::scroll(ScrollDirection::down), ButtonPressKind::single, controlID(WheelInputDirection::verticalUp))});
  for (bool creationFails : {false, true}) {
    SCOPED_TRACE(creationFails ? "no copy" : "copy");
    actions.reposted.clear();
    engine->applyConfiguration(c, {makeDevice("A")}, std::nullopt);
    start = host.clock().uptime();
    replay({down(0, 4)});
    ASSERT_TRUE(engine->isWheelChordTapInstalled());
    host.eventSystem().setEventCreationFails(creationFails);
    auto out = host.eventSystem().injectHardwareEvent(makeEvent(wheel(0.05, 1)));
    host.eventSystem().setEventCreationFails(false);
    if (creationFails) {
      ASSERT_TRUE(out);
      EXPECT_EQ(out->integerField(EventField::scrollWheelEventDeltaAxis1), 1);
      EXPECT_EQ(out->integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
      EXPECT_TRUE(actions.reposted.empty());
    } else {
      EXPECT_FALSE(out);
      ASSERT_EQ(actions.reposted.size(), 1u);
      EXPECT_EQ(actions.reposted[0].integerField(EventField::scrollWheelEventDeltaAxis1), -1);
      EXPECT_EQ(actions.reposted[0].integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
    }
    replay({up(0.3, 4)});
  }
}

}  // namespace corvane::eventtap_test
