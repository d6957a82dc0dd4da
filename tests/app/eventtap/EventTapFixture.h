#pragma once
// The engine on the simulated host with small fakes of its collaborators, and helpers that
// inject hardware events at given times and collect what came out: the delivered stream, the
// posted events, the executor calls and the diagnostic codes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/eventtap/EventTapEngine.h"
#include "core/input/CursorMotionEngine.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::eventtap_test {

using platform::Event;
using platform::EventField;
using platform::EventType;

// Records every call as one line of text; the canvas-pan ends and the scroll frames are also
// posted as the program's own events, so that their way back through the taps can be checked.
class FakeActions final : public EventTapActionPort {
 public:
  explicit FakeActions(platform::EventSystem& events) : events_(events) {}
  std::vector<std::string> calls;
  std::function<void(const Uuid&)> holdEnded;
  // Called inside `perform` and `beginMouseHold`, to imitate a collaborator that calls back.
  std::function<void()> duringCall;

  void perform(const MouseMapping& m, const std::optional<std::string>& d) override {
    calls.push_back("perform " + std::string(rawValue(m.trigger.pressKind)) + " " + std::string(m.action.caseName()) +
                    " " + d.value_or("-"));
    if (duringCall) duringCall();
  }
  // Window captures are kept (not listed in `calls`) so that a test can see them cancelled.
  WindowCapture beginWindowSwitchCapture(Point at) override {
    windowCaptures.push_back(EventTapActionPort::beginWindowSwitchCapture(at));
    return windowCaptures.back();
  }
  void performCapturingWindow(const MouseMapping&, const std::optional<std::string>&,
                              const WindowCapture& capture) override {
    calls.push_back(std::string(capture->isCancelled() ? "cancelled " : "") + "capture " +
                    std::to_string(static_cast<int>(capture->point.x)) + "," +
                    std::to_string(static_cast<int>(capture->point.y)));
  }
  std::vector<WindowCapture> windowCaptures;
  void beginMouseHold(const MouseClickSpec&, const Uuid& id) override {
    calls.push_back("holdBegin");
    lastHold = id;
    if (duringCall) duringCall();
  }
  void releaseMouseHold(const Uuid&) override { calls.push_back("holdRelease"); }
  void dragMouseHold(const Uuid&, Point, Point) override { calls.push_back("holdDrag"); }
  void releaseAllMouseHolds() override {}
  void endHeldActionSequence(const Uuid&) override { calls.push_back("sequenceEnd"); }
  bool cancelAllActionSequences() override { return false; }
  bool stopActionLoop() override { return false; }
  void releaseClickLock() override {}
  void postDeferredClick(int b, Point, ModifierSet) override { calls.push_back("deferredClick " + std::to_string(b)); }
  void postMouseClickOnMain(int b, int n, Point, ModifierSet) override {
    calls.push_back("click " + std::to_string(b) + " x" + std::to_string(n));
  }
  void postMouseButtonDown(int b, Point, ModifierSet) override { calls.push_back("buttonDown " + std::to_string(b)); }
  void repostPointerEvent(const Event& e) override {
    calls.push_back("repost " + std::to_string(static_cast<int>(e.location().x)) + "," +
                    std::to_string(static_cast<int>(e.location().y)));
  }
  void beginCanvasPan(CanvasPanStrategy s, Point p) override { calls.push_back("panBegin " + text(s, p)); }
  void dragCanvasPan(CanvasPanStrategy s, Point p, Point) override { calls.push_back("panDrag " + text(s, p)); }
  void endCanvasPan(CanvasPanStrategy s, Point p) override { calls.push_back("panEnd " + text(s, p)); }
  void postConfiguredScroll(int64_t v, int64_t h, int64_t phase, int64_t) override {
    scrollFrames.push_back({v, h, phase});
    Event e(EventType::scrollWheel);
    e.setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
    e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, v);
    e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, h);
    e.setIntegerField(EventField::scrollWheelEventScrollPhase, phase);
    e.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
    events_.post(platform::EventTapLocation::hid, e);
  }
  void postZoomGesture(const MappingAction&, int64_t phase, double amount) override {
    calls.push_back("zoom " + std::to_string(phase) + " " + std::to_string(static_cast<int>(amount)));
  }
  void stepApplicationSwitcher(const MappingAction&, int64_t phase) override {
    calls.push_back("switcher " + std::to_string(phase));
  }
  void invalidateWindowSwitchResults() override {}
  void setMouseHoldEndedObserver(std::function<void(const Uuid&)> o) override { holdEnded = std::move(o); }
  // The smooth-scroll animator: takes every tick while `animates`, keeping its point deltas.
  bool enqueueScroll(const Event& e, const ScrollExperienceSettings&, const WheelScrollOutputOptions& options,
                     double) override {
    if (!animates) return false;
    smoothed.push_back({e.integerField(EventField::scrollWheelEventPointDeltaAxis1),
                        e.integerField(EventField::scrollWheelEventPointDeltaAxis2), options.inputMode});
    return true;
  }
  void cancelScrollAnimation() override { ++scrollCancels; }
  void postDockSwipe(int64_t phase, int kind, double progress, double) override {
    calls.push_back("dockSwipe " + std::to_string(kind) + " " + std::to_string(phase) + " " + signOf(progress));
  }
  void postDockSwipeDelta(int64_t phase, double progress, double) override {
    calls.push_back("desktopSwipe " + std::to_string(phase) + " " + signOf(progress));
  }
  void performZoomStep(const MappingAction&, double amount) override { calls.push_back("zoomStep " + signOf(amount)); }
  bool repostScrollEvent(const Event& e) override {
    reposted.push_back(e);
    return true;
  }
  void postPanScroll(int64_t v, int64_t h, int64_t phase, int64_t, std::optional<Point> origin,
                     std::optional<bool> invertedFromDevice) override {
    panFrames.push_back({v, h, phase});
    panOrigin = origin;
    panInverted = invertedFromDevice;
  }

  struct Frame {
    int64_t vertical, horizontal, phase;
  };
  std::vector<Frame> scrollFrames;
  std::vector<Frame> panFrames;
  std::vector<Event> reposted;
  std::optional<Point> panOrigin;
  std::optional<bool> panInverted;
  struct Smoothed {
    int64_t vertical, horizontal;
    WheelScrollInputMode mode;
  };
  std::vector<Smoothed> smoothed;
  bool animates = true;
  int scrollCancels = 0;
  Uuid lastHold;

 private:
  static std::string signOf(double v) { return v > 0 ? "+" : v < 0 ? "-" : "0"; }
  static std::string text(CanvasPanStrategy s, Point p) {
    return std::string(s == CanvasPanStrategy::spacePrimaryDrag ? "space" : "middle") + " " +
           std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
  platform::EventSystem& events_;
};

class FakeWindows final : public EventTapWindowPort {
 public:
  std::vector<std::string> calls;
  bool actionSession = false;
  TrackingObservers observers;
  // Imitates the real controller: starting a session notifies the tracking observer at once.
  bool notifiesInline = true;

  WindowSessionAnswer resizeHandleEvent(EventType, Event&) override { return WindowSessionAnswer::notHandled; }
  WindowSessionAnswer dragHandleEvent(EventType, Event&) override { return WindowSessionAnswer::notHandled; }
  WindowSessionAnswer actionUpdateSession(EventType, Event&, const std::optional<std::string>&) override {
    return WindowSessionAnswer::notHandled;
  }
  bool dragSession = false;
  bool finishDrag() override {
    bool had = dragSession;
    dragSession = false;
    return had;
  }
  bool finishResize() override { return false; }
  bool cancelSession() override {
    bool had = actionSession;
    if (had) {
      calls.push_back("cancelSession");
      actionSession = false;
      if (observers.actionChanged) observers.actionChanged();
    }
    return had;
  }
  void releaseDragButton(int, const std::optional<std::string>&, Point) override {}
  void updateResizeSession(int, const std::optional<std::string>&, Point) override {}
  void releaseActionSession(int, const std::string&) override {}
  void beginResize(const std::set<int64_t>&, const std::string&, platform::EventFlags, Point) override {
    calls.push_back("beginResize");
  }
  void beginDrag(const std::set<int64_t>&, const std::string&, Point) override { calls.push_back("beginDrag"); }
  void beginSession(int64_t button, const std::string& d, bool provisional, Point) override {
    calls.push_back("beginSession " + std::to_string(button) + " " + d + (provisional ? " provisional" : ""));
    actionSession = true;
    if (notifiesInline && observers.actionChanged) observers.actionChanged();
  }
  bool hasActionSession() const override { return actionSession; }
  bool hasDragSession() const override { return false; }
  bool hasResizeSession() const override { return false; }
  std::optional<std::string> dragBundle;
  std::optional<std::string> dragSessionBundleID() const override { return dragSession ? dragBundle : std::nullopt; }
  std::optional<std::string> resizeSessionBundleID() const override { return std::nullopt; }
  void setTrackingObservers(TrackingObservers o) override { observers = std::move(o); }
};

class FakeDiagnostics final : public EventTapDiagnosticsPort {
 public:
  std::vector<std::string> codes;
  std::vector<DiagnosticEventDetail> details;
  void record(DiagnosticStage, DiagnosticCode code, DiagnosticSeverity, const std::optional<std::string>&, bool,
              const std::optional<DiagnosticEventDetail>& detail) override {
    codes.emplace_back(rawValue(code));
    details.push_back(detail.value_or(DiagnosticEventDetail{}));
  }
};

class FakeMacroCapture final : public MacroCaptureState {
 public:
  bool capturing = false;
  bool isCaptureActive() const override { return capturing; }
};

inline DeviceIdentity makeDevice(const std::string& serial) {
  DeviceIdentity d;
  d.vendorID = 0x46d;
  d.productID = 0xb034;
  d.serialNumber = serial;
  d.transport = "Bluetooth";
  d.productName = "Mouse " + serial;
  return d;
}

inline MouseMapping mapping(int64_t button, MappingAction action, ButtonPressKind kind = ButtonPressKind::single,
                            std::optional<int64_t> chord = std::nullopt, ModifierSet modifiers = {}) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = MouseTrigger(button, modifiers, chord, kind);
  m.action = std::move(action);
  return m;
}

inline MappingAction shortcutAction() { return MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B")); }

// Filed as stored rules directly: the profile's own filing retires canvas-pan actions, which
// the engine still honours in documents that carry them.
inline CorvaneConfiguration configurationWith(std::vector<MouseMapping> global,
                                              std::vector<Profile> applications = {}) {
  CorvaneConfiguration c;
  c.version = CorvaneConfiguration::kCurrentVersion;
  Profile p = Profile::make(Uuid::random(), std::nullopt, std::nullopt, true, {});
  for (auto& m : global) {
    if (m.trigger.isDirectButtonRule()) {
      p.buttonRules.push_back(ButtonRule{std::move(m)});
    } else {
      p.combinationRules.push_back(CombinationRule{std::move(m)});
    }
  }
  c.profiles.push_back(std::move(p));
  for (auto& p : applications) c.profiles.push_back(std::move(p));
  return c;
}

// The same with the wheel output unanimated (ticks come back as events) and the given devices
// in the document, so that their wheel settings apply.
inline CorvaneConfiguration unanimatedConfiguration(std::vector<MouseMapping> global,
                                                    std::vector<DeviceIdentity> devices = {}) {
  CorvaneConfiguration c = configurationWith(std::move(global));
  ScrollExperienceSettings off;
  off.smoothness = WheelSmoothness::off;
  c.profiles[0].scrollExperienceSettings = off;
  c.devices = std::move(devices);
  return c;
}

inline DeviceIdentity deviceWithWheel(const std::string& serial, const PhysicalWheelSettings& wheel) {
  DeviceIdentity d = makeDevice(serial);
  d.physicalWheelSettings = wheel;
  return d;
}

// One injected hardware event: at `time` seconds after the start, of `type`, button (1-based,
// 0 for none), location and optional line deltas.
struct Input {
  double time = 0;
  EventType type = EventType::null;
  int button = 0;
  Point location{100, 100};
  int64_t lines1 = 0;
  int64_t lines2 = 0;
};

inline Input down(double t, int b, Point at = {100, 100}) {
  EventType type = b == 1 ? EventType::leftMouseDown : b == 2 ? EventType::rightMouseDown : EventType::otherMouseDown;
  return {t, type, b, at};
}
inline Input up(double t, int b, Point at = {100, 100}) {
  EventType type = b == 1 ? EventType::leftMouseUp : b == 2 ? EventType::rightMouseUp : EventType::otherMouseUp;
  return {t, type, b, at};
}
inline Input dragged(double t, int b, Point at) {
  EventType type =
      b == 1 ? EventType::leftMouseDragged : b == 2 ? EventType::rightMouseDragged : EventType::otherMouseDragged;
  return {t, type, b, at};
}
inline Input wheel(double t, int64_t lines1, int64_t lines2 = 0) {
  return {t, EventType::scrollWheel, 0, {100, 100}, lines1, lines2};
}

class EventTapFixture : public ::testing::Test {
 protected:
  EventTapFixture() {
    host.eventSystem().setDoubleClickInterval(0.3);
    // Injected wheel deltas are the physical direction (no natural scrolling) unless a test says.
    host.eventSystem().setNaturalScrolling(false);
    engine = std::make_unique<EventTapEngine>(
        host, EventTapCollaborators{&actions, &windows, nullptr, &diagnostics, &macro});
    engine->onStatusChange = [this](const EventTapEngine::Status& s) { statuses.push_back(s.kind); };
    start = host.clock().uptime();
  }

  void apply(std::vector<MouseMapping> global, std::vector<DeviceIdentity> devices = {makeDevice("A")},
             std::optional<std::string> bundle = std::nullopt, std::vector<Profile> applications = {}) {
    config = configurationWith(std::move(global), std::move(applications));
    engine->applyConfiguration(config, devices, bundle);
  }

  Event makeEvent(const Input& in) {
    Event e(in.type);
    e.setLocation(in.location);
    if (in.button > 0) e.setIntegerField(EventField::mouseEventButtonNumber, in.button - 1);
    if (in.type == EventType::scrollWheel) {
      e.setIntegerField(EventField::scrollWheelEventDeltaAxis1, in.lines1);
      e.setIntegerField(EventField::scrollWheelEventDeltaAxis2, in.lines2);
      e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, in.lines1 * 10);
      e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, in.lines2 * 10);
    }
    e.setTimestamp(static_cast<uint64_t>(std::llround(host.clock().uptime() * 1e9)));
    return e;
  }

  // Injects each input at its time and answers, per input, whether it reached the applications.
  std::vector<bool> replay(const std::vector<Input>& inputs) {
    std::vector<bool> reached;
    for (const auto& in : inputs) {
      host.dispatch().advanceTo(start + in.time);
      reached.push_back(host.eventSystem().injectHardwareEvent(makeEvent(in)).has_value());
      host.runDue();
    }
    return reached;
  }

  size_t count(const std::string& code) const {
    return static_cast<size_t>(std::count(diagnostics.codes.begin(), diagnostics.codes.end(), code));
  }

  sim::SimulatedHost host;
  FakeActions actions{host.eventSystem()};
  FakeWindows windows;
  FakeDiagnostics diagnostics;
  FakeMacroCapture macro;
  std::unique_ptr<EventTapEngine> engine;
  std::vector<EventTapEngine::StatusKind> statuses;
  CorvaneConfiguration config;
  double start = 0;
};

}  // namespace corvane::eventtap_test
