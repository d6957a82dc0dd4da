// The engine over the real diagnostic store through its adapter: records land in the store with
// the capture's trace identifier, observed buttons and wheel directions reach the device states,
// and a press followed by the click trace shows the engine's steps.
#include "app/actions/ActionExecutor.h"
#include "app/eventtap/DiagnosticStorePort.h"
#include "app/eventtap/ExecutorActionPort.h"
#include "tests/app/diagnostics/DiagnosticsTestSupport.h"
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

using Layer = MouseClickTraceDetail::Layer;
using Outcome = MouseClickTraceDetail::Outcome;

class EventTapWithDiagnosticStore : public ::testing::Test, public diagnostics_test::StoreFixture {
 protected:
  EventTapWithDiagnosticStore() {
    host.eventSystem().setNaturalScrolling(false);
    open();
    port = std::make_unique<DiagnosticStorePort>(*store);
    engine = std::make_unique<EventTapEngine>(host, EventTapCollaborators{&actions, nullptr, nullptr, port.get(), nullptr});
    engine->start();
    device = makeDevice("A");
    store->deviceConnected(device.id(), 0x46d, 0xb034, "Bluetooth", {1, 2, 3}, true, false);
    engine->applyConfiguration(configurationWith({mapping(3, shortcutAction())}), {device}, std::nullopt);
    settle();
  }
  ~EventTapWithDiagnosticStore() override { engine.reset(); }

  void press(int button) {
    for (EventType type : {EventType::otherMouseDown, EventType::otherMouseUp}) {
      Event e(type);
      e.setIntegerField(EventField::mouseEventButtonNumber, button - 1);
      e.setTimestamp(static_cast<uint64_t>(std::llround(host.clock().uptime() * 1e9)));
      EXPECT_FALSE(host.eventSystem().injectHardwareEvent(e).has_value());
      host.advance(0.05);
    }
  }

  FakeActions actions{host.eventSystem()};
  std::unique_ptr<DiagnosticStorePort> port;
  std::unique_ptr<EventTapEngine> engine;
  DeviceIdentity device;
};

TEST_F(EventTapWithDiagnosticStore, ATracedPressShowsTheEngineStepsAndItsRecords) {
  store->startReproduction(true);
  const auto traceID = store->reproductionTraceID();
  ASSERT_TRUE(traceID);
  press(3);
  Event notch(EventType::scrollWheel);
  notch.setIntegerField(EventField::scrollWheelEventDeltaAxis1, 1);
  EXPECT_FALSE(host.eventSystem().injectHardwareEvent(notch).has_value()) << "smoothed";
  store->stopReproduction(false);
  settle();

  std::vector<std::pair<Layer, Outcome>> engineSteps;
  bool observedCarriesStep = false;
  for (const auto& e : events()) {
    const auto& detail = e.detail();
    if (e.code() == DiagnosticCode::mouseClickTrace && detail && detail->mouseClickTrace &&
        detail->mouseClickTrace->layer == Layer::engine) {
      engineSteps.emplace_back(detail->mouseClickTrace->layer, detail->mouseClickTrace->outcome);
    }
    if (e.code() == DiagnosticCode::hidInputObserved && detail && detail->inputSource == DiagnosticInputSource::quartz &&
        detail->inputPhase == DiagnosticInputPhase::down) {
      EXPECT_EQ(e.traceID(), traceID);
      observedCarriesStep = observedCarriesStep || detail->mouseClickTrace.has_value();
    }
  }
  EXPECT_TRUE(observedCarriesStep) << "a record made while the press is handled carries its step";
  const std::vector<std::pair<Layer, Outcome>> expected = {
      {Layer::engine, Outcome::entered}, {Layer::engine, Outcome::consumed},
      {Layer::engine, Outcome::entered}, {Layer::engine, Outcome::releaseConsumed},
      {Layer::engine, Outcome::consumed}};
  EXPECT_EQ(engineSteps, expected);
  EXPECT_EQ(actions.calls.size(), 1u);

  const auto snapshot = store->snapshot();
  ASSERT_EQ(snapshot.devices.size(), 1u);
  const auto& observed = snapshot.devices[0].observedButtons;
  EXPECT_TRUE(std::any_of(observed.begin(), observed.end(), [](const DiagnosticObservedButton& b) {
    return b.button == 3 && b.sources.contains(DiagnosticObservationSource::eventTap);
  }));
  EXPECT_EQ(snapshot.devices[0].observedWheelDirections, (std::vector{DiagnosticWheelDirection::up}));
}

// The program's own press of a mapped button passes untouched, with or without a capture; only
// a capture records that the engine let it by.
TEST_F(EventTapWithDiagnosticStore, TheProgramsOwnPressPassesAndOnlyACaptureTracesItsBypass) {
  for (const bool capture : {true, false}) {
    SCOPED_TRACE(capture ? "capture" : "no capture");
    store->clearAll();
    settle();
    if (capture) store->startReproduction(true);
    for (EventType type : {EventType::otherMouseDown, EventType::otherMouseUp}) {
      Event e(type);
      e.setIntegerField(EventField::mouseEventButtonNumber, 2);
      e.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
      e.setTimestamp(static_cast<uint64_t>(std::llround(host.clock().uptime() * 1e9)));
      EXPECT_TRUE(host.eventSystem().injectHardwareEvent(e).has_value()) << "passed";
      host.advance(0.05);
    }
    if (capture) store->stopReproduction(false);
    settle();
    EXPECT_TRUE(actions.calls.empty()) << "the mapping is not performed";
    std::vector<Outcome> engineSteps;
    for (const auto& e : events()) {
      if (e.code() == DiagnosticCode::mouseClickTrace && e.detail() && e.detail()->mouseClickTrace &&
          e.detail()->mouseClickTrace->layer == Layer::engine) {
        engineSteps.push_back(e.detail()->mouseClickTrace->outcome);
      }
    }
    const std::vector<Outcome> traced = {Outcome::entered, Outcome::syntheticBypass, Outcome::passed,
                                         Outcome::entered, Outcome::syntheticBypass, Outcome::passed};
    EXPECT_EQ(engineSteps, capture ? traced : std::vector<Outcome>{});
  }
}

TEST_F(EventTapWithDiagnosticStore, WithoutACaptureNothingIsTracedAndNoDirectionIsCollected) {
  press(3);
  engine->handleHIDButtonEvent({device.id(), 6, true, host.clock().uptime(), std::nullopt});
  engine->handleHIDButtonEvent({device.id(), 6, false, host.clock().uptime(), std::nullopt});
  Event notch(EventType::scrollWheel);
  notch.setIntegerField(EventField::scrollWheelEventDeltaAxis1, -1);
  host.eventSystem().injectHardwareEvent(notch);
  settle();
  for (const auto& e : events()) EXPECT_NE(e.code(), DiagnosticCode::mouseClickTrace);
  const auto snapshot = store->snapshot();
  ASSERT_EQ(snapshot.devices.size(), 1u);
  EXPECT_TRUE(snapshot.devices[0].observedWheelDirections.empty());
  std::map<int64_t, std::set<DiagnosticObservationSource>> buttons;
  for (const auto& b : snapshot.devices[0].observedButtons) buttons[b.button] = b.sources;
  EXPECT_EQ(buttons[3], (std::set{DiagnosticObservationSource::eventTap}));
  EXPECT_EQ(buttons[6], (std::set{DiagnosticObservationSource::vendorHID}));
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

TEST_F(EventTapWithDiagnosticStore, RoutingSnapshotsOnePerConnectedDeviceInIdOrder) {
  DeviceIdentity b = makeDevice("B");
  b.buttonUsages = {5, 1, 3};
  b.specialButtonKeys = std::map<int64_t, std::string>{{0x53, "back"}};
  DeviceIdentity savedB = b;
  savedB.buttonUsages = {1, 2};
  CorvaneConfiguration c = configurationWith({});
  c.devices = {savedB};
  struct Case {
    std::vector<DeviceIdentity> connected;
    std::vector<std::optional<std::string>> devices;
  };
  for (const auto& k : {Case{{}, {std::nullopt}}, Case{{b, device}, {device.id(), b.id()}}}) {
    engine->applyConfiguration(c, k.connected, std::nullopt);
    store->clearAll();
    settle();
    engine->recordDeviceRoutingSnapshots();
    settle();
    std::vector<std::optional<std::string>> seen;
    for (const auto& e : events()) {
      if (e.code() != DiagnosticCode::hidLifecycle) continue;
      const auto& s = *e.detail()->hidLifecycle;
      EXPECT_EQ(s.phase, HIDLifecycleDiagnostic::Phase::routingSnapshot);
      EXPECT_EQ(s.runtimeDeviceCount, static_cast<int64_t>(k.connected.size()));
      EXPECT_EQ(s.savedDeviceCount, 1);
      if (s.knownButtons == std::vector<int64_t>{1, 3, 5}) {
        EXPECT_EQ(s.specialButtons, (std::vector<int64_t>{0x53}));
        EXPECT_EQ(s.savedIdentityMatched, true);
        EXPECT_EQ(s.savedButtons, (std::vector<int64_t>{1, 2}));
      }
      seen.push_back(s.knownButtons ? std::optional<std::string>(s.savedIdentityMatched.value_or(false) ? b.id() : device.id())
                                    : std::nullopt);
    }
    EXPECT_EQ(seen, k.devices);
  }
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

// The engine over the real executor and the real store: the clicks the executor posts for a
// mapped press are linked to that press in the click trace, whether they go out while the press
// is handled (a held click) or later from the gesture's timer (a click that waited for a
// possible double click).
class EventTapExecutorClickTrace : public ::testing::Test, public diagnostics_test::StoreFixture {
 protected:
  EventTapExecutorClickTrace() {
    host.eventSystem().setDoubleClickInterval(0.3);
    host.eventSystem().setNaturalScrolling(false);
    open();
    diagnosticsPort = std::make_unique<DiagnosticStorePort>(*store);
    engine = std::make_unique<EventTapEngine>(
        host, EventTapCollaborators{&actionPort, nullptr, nullptr, diagnosticsPort.get(), nullptr});
    engine->start();
    settle();
  }
  ~EventTapExecutorClickTrace() override { engine.reset(); }

  ActionExecutor executor{host};
  ExecutorActionPort actionPort{executor};
  std::unique_ptr<DiagnosticStorePort> diagnosticsPort;
  std::unique_ptr<EventTapEngine> engine;
};

TEST_F(EventTapExecutorClickTrace, PostedClicksCarryThePressTheyWerePostedFor) {
  const MouseMapping click = mapping(3, MappingAction::mouse(MouseOutputAction::leftClick));
  const std::vector<std::pair<const char*, std::vector<MouseMapping>>> cases = {
      {"held click", {click}},
      {"click after the double-click window", {click, mapping(3, shortcutAction(), ButtonPressKind::doubleClick)}},
  };
  for (const auto& [name, mappings] : cases) {
    SCOPED_TRACE(name);
    engine->applyConfiguration(configurationWith(mappings), {makeDevice("A")}, std::nullopt);
    store->clearAll();
    settle();
    store->startReproduction(true);
    for (EventType type : {EventType::otherMouseDown, EventType::otherMouseUp}) {
      Event e(type);
      e.setLocation({200, 150});
      e.setIntegerField(EventField::mouseEventButtonNumber, 2);
      e.setTimestamp(static_cast<uint64_t>(std::llround(host.clock().uptime() * 1e9)));
      EXPECT_FALSE(host.eventSystem().injectHardwareEvent(e).has_value());
      host.advance(0.05);
    }
    host.advance(1);
    store->stopReproduction(false);
    settle();

    std::optional<uint64_t> press;
    std::vector<MouseClickTraceDetail> posted;
    for (const auto& e : events()) {
      if (e.code() != DiagnosticCode::mouseClickTrace || !e.detail() || !e.detail()->mouseClickTrace) continue;
      const MouseClickTraceDetail& d = *e.detail()->mouseClickTrace;
      if (!press && !d.synthetic && d.layer == Layer::engine && d.outcome == Outcome::entered &&
          d.eventType == platform::rawValue(EventType::otherMouseDown)) {
        press = d.eventID;
      }
      if (d.layer == Layer::executor && d.outcome == Outcome::postRequested) posted.push_back(d);
    }
    ASSERT_TRUE(press);
    ASSERT_EQ(posted.size(), 2u) << "the posted down and up";
    EXPECT_EQ(posted[0].eventType, platform::rawValue(EventType::leftMouseDown));
    EXPECT_EQ(posted[1].eventType, platform::rawValue(EventType::leftMouseUp));
    for (const auto& d : posted) {
      EXPECT_TRUE(d.synthetic);
      EXPECT_TRUE(d.parentEventID.has_value());
      EXPECT_EQ(d.interactionID, *press) << "linked to the physical press";
    }
  }
}

}  // namespace corvane::eventtap_test
