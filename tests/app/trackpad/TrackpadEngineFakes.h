#pragma once
// Fakes of the trackpad engine's ports and a fixture that runs the engine on the simulated host.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/trackpad/TrackpadGestureFeedback.h"
#include "app/trackpad/TrackpadInputEngine.h"
#include "core/trackpad/TrackpadConfiguration.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::trackpad_test {

using trackpadport::TrackpadTarget;
using trackpadport::WindowActionResult;
using trackpadport::WindowDisplay;
using trackpadport::WindowTarget;

class FakeContacts final : public TrackpadContactSource {
 public:
  bool start(std::function<void(const TrackpadBridgeFrame&)> callback) override {
    ++starts;
    if (!startSucceeds) return false;
    callback_ = std::move(callback);
    return true;
  }
  void stop() override {
    ++stops;
    callback_ = nullptr;
  }
  void setThreeFingerMotionDevice(int64_t) override {}
  // As the framework's thread would: the engine hops the frame to the main queue.
  void deliver(const TrackpadContactFrame& frame) {
    if (callback_) callback_(TrackpadBridgeFrame{frame, {}});
  }

  bool startSucceeds = true;
  int starts = 0;
  int stops = 0;

 private:
  std::function<void(const TrackpadBridgeFrame&)> callback_;
};

class FakeCapture final : public TrackpadCapturePort {
 public:
  explicit FakeCapture(platform::Dispatch& dispatch) : dispatch_(dispatch) {}
  std::optional<TrackpadTarget> capture(Point point, std::optional<int32_t> pid, bool, const trackpadport::IsCurrent&,
                                        bool, bool titlebarProbe,
                                        const std::function<void(const TrackpadTarget&)>& onCandidate) override {
    if (titlebarProbe) {
      probes.push_back(point);
      return target;
    }
    ++captures;
    if (dispatch_.isMainThread()) ++capturesOnMain;
    if (fails) throw std::runtime_error("capture failed");
    if (provisional && onCandidate) onCandidate(*provisional);
    if (latency > 0) dispatch_.sleep(latency);
    lastPoint = point;
    lastPid = pid;
    return target;
  }
  int64_t preflightGeneration() override { return generation; }
  void invalidatePreflight() override { ++generation; }
  std::optional<TrackpadTarget> ownWindowTarget(Point, bool) override { return std::nullopt; }
  bool isOwnWindowFrontmost(Point) override { return false; }
  TrackpadTarget attachOwnDockWindow(const TrackpadTarget& t) override { return t; }

  std::optional<TrackpadTarget> target;
  std::optional<TrackpadTarget> provisional;  // reported before the capture finishes
  double latency = 0;                         // how long the capture takes
  bool fails = false;                         // the capture throws (its queue is then named)
  int captures = 0;
  int capturesOnMain = 0;
  std::vector<Point> probes;
  int64_t generation = 0;
  Point lastPoint;
  std::optional<int32_t> lastPid;

 private:
  platform::Dispatch& dispatch_;
};

class FakeTargetExecutor final : public TrackpadTargetExecutorPort {
 public:
  void perform(const TrackpadMapping& mapping, const TrackpadTarget&, const std::vector<WindowDisplay>&,
               const trackpadport::IsCurrent&, const TrackpadGestureOptions&, const ApplicationMapping& app) override {
    performed.push_back(mapping.action);
    if (handBack) app(*handBack, handBackPid);
  }
  WindowActionResult moveSpace(const TrackpadTarget&, int direction, const trackpadport::IsCurrent&) override {
    spaceMoves.push_back(direction);
    return spaceMoveResult;
  }
  bool canMoveSpace(const TrackpadTarget&, int) override {
    ++spaceChecks;
    return canMove;
  }
  void performLive(const TrackpadRuntimeAction& action, const WindowTarget&, const std::vector<WindowDisplay>&,
                   const trackpadport::IsCurrent&) override {
    live.push_back(action);
  }
  bool moveFixedWindow(const WindowTarget&, const Rect&) override { return true; }
  std::optional<WindowTarget> nextDockWindow(const TrackpadTarget&, int direction, const trackpadport::IsCurrent&) override {
    dockDirections.push_back(direction);
    return dockWindow;
  }
  WindowActionResult switchDockWindows(const WindowTarget&, const TrackpadTarget&, const trackpadport::IsCurrent&) override {
    ++dockSwitches;
    return dockSwitchResult;
  }
  std::vector<int> dockDirections;
  std::optional<WindowTarget> dockWindow;
  WindowActionResult dockSwitchResult = WindowActionResult::applied;
  int dockSwitches = 0;

  std::vector<MappingAction> performed;
  std::vector<int> spaceMoves;
  std::vector<TrackpadRuntimeAction> live;
  WindowActionResult spaceMoveResult = WindowActionResult::applied;
  bool canMove = true;
  int spaceChecks = 0;
  std::optional<MouseMapping> handBack;
  int32_t handBackPid = 0;
};

// Counts every touch of the environment and the spacing that happens off the main thread.
class FakeWindows final : public TrackpadWindowEnginePort {
 public:
  explicit FakeWindows(platform::Dispatch& dispatch) : dispatch_(dispatch) {
    environment_.isFullScreen = [this](const WindowTarget&) { return fullScreen; };
    environment_.canResize = [](const WindowTarget&) { return true; };
    environment_.frame = [this](const WindowTarget&) { return frameAfterMove; };
  }
  trackpadport::WindowEnvironment environment() const override {
    note();
    return environment_;
  }
  void setEnvironment(trackpadport::WindowEnvironment e) override {
    note();
    environment_ = std::move(e);
    ++environmentWrites;
  }
  void setLayoutSpacing(const WindowLayoutSpacing& s) override {
    note();
    spacing = s;
  }
  void withLiveTransition(double duration, const trackpadport::IsCurrent&, const std::function<void()>& work) override {
    durations.push_back(duration);
    work();
  }
  WindowActionResult moveToNeighborDisplay(TrackpadDirection, const WindowTarget&, const std::vector<WindowDisplay>&,
                                           const trackpadport::IsCurrent&) override {
    ++displayMoves;
    return WindowActionResult::applied;
  }
  WindowActionResult arrangeThree(TrackpadTripleLayout, const WindowTarget&, const std::vector<WindowDisplay>&,
                                  const trackpadport::IsCurrent&) override {
    return WindowActionResult::failed;
  }
  WindowActionResult applySnapLayout(const TrackpadSnapLayout&, const WindowTarget&, const std::vector<WindowDisplay>&,
                                     const trackpadport::IsCurrent&) override {
    return WindowActionResult::applied;
  }
  std::vector<WindowDisplay> displaySnapshot() override {
    return {WindowDisplay{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), "Main"}};
  }

  bool fullScreen = false;
  std::optional<Rect> frameAfterMove;
  mutable int offMainTouches = 0;
  int environmentWrites = 0;
  std::optional<WindowLayoutSpacing> spacing;
  std::vector<double> durations;
  int displayMoves = 0;

 private:
  void note() const {
    if (!dispatch_.isMainThread()) ++offMainTouches;
  }
  platform::Dispatch& dispatch_;
  trackpadport::WindowEnvironment environment_;
};

class FakeActions final : public TrackpadActionPort {
 public:
  void perform(const MouseMapping& mapping) override { performed.push_back(mapping); }
  void stopHeldOutput() override { ++stops; }
  std::vector<MouseMapping> performed;
  int stops = 0;
};

class FakeFeedback final : public TrackpadFeedbackPort {
 public:
  void hide() override { calls.push_back("hide"); }
  void showRuntimeAction(const TrackpadRuntimeAction& action, const TrackpadTarget&, const std::vector<WindowDisplay>&,
                         const TrackpadGestureOptions&, bool showsPreviews) override {
    calls.push_back(showsPreviews ? "show" : "showLive");
    shown.push_back(action);
  }
  void showPending(const TrackpadRuntimeAction& action, const TrackpadTarget&, const TrackpadGestureOptions&) override {
    calls.push_back("pending");
    shown.push_back(action);
  }
  void showCenterCompletion(const TrackpadTarget&, const TrackpadGestureOptions&) override {
    calls.push_back("completion");
  }
  void showDockSwitch(const MappingAction&, const TrackpadTarget&, const TrackpadGestureOptions&, bool available) override {
    calls.push_back(available ? "dockSwitch" : "dockSwitchUnavailable");
  }
  int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  std::vector<std::string> calls;
  std::vector<TrackpadRuntimeAction> shown;
};

class FakeResultFeedback final : public TrackpadResultFeedbackPort {
 public:
  void show(const std::string& text, WindowActionResult result) override { shown.emplace_back(text, result); }
  void hide() override { ++hides; }
  std::vector<std::pair<std::string, WindowActionResult>> shown;
  int hides = 0;
};

class FakePanel final : public TrackpadFeedbackPanel {
 public:
  void setBadge(const TrackpadBadgeContent& c, double s) override {
    content = c;
    scale = s;
  }
  void setFrame(const Rect& f) override { frame_ = f; }
  void setOrigin(Point o) override {
    frame_ = Rect(o, frame_.size());
    ++moves;
  }
  Rect frame() const override { return frame_; }
  void orderFront() override { visible = true; }
  void orderOut() override { visible = false; }
  bool isVisible() const override { return visible; }

  TrackpadBadgeContent content;
  double scale = 0;
  Rect frame_;
  bool visible = false;
  int moves = 0;
};

class FakePreviews final : public TrackpadPlacementPreviews {
 public:
  void show(const std::vector<Rect>& f, double width) override {
    frames = f;
    borderWidth = width;
  }
  void orderOutAll() override { frames.clear(); }
  std::vector<Rect> frames;
  double borderWidth = 0;
};

class FakeRadialPanel final : public TrackpadRadialPanelPort {
 public:
  bool hasSession() override { return session; }
  void beginSession(Point point, uint64_t, OptionsResolver resolver) override {
    session = true;
    begins.push_back(point);
    lastResolver = std::move(resolver);
  }
  void moveSessionPointer(Size offset) override { moves.push_back(offset); }
  void releaseSession() override {
    session = false;
    ++releases;
  }
  void cancelSession(bool) override {
    if (session) ++cancels;
    session = false;
  }
  void updateSession(platform::EventType, const platform::Event& e) override { updates.push_back(e.location()); }

  bool session = false;
  std::vector<Point> begins;
  std::vector<Size> moves;
  std::vector<Point> updates;
  int releases = 0;
  int cancels = 0;
  OptionsResolver lastResolver;
};

// Makes the feedback's panel on demand and keeps a pointer to it.
struct FakePanelSlot {
  FakePanel* panel = nullptr;
  TrackpadGestureFeedback::PanelFactory factory() {
    return [this] {
      auto p = std::make_unique<FakePanel>();
      panel = p.get();
      return p;
    };
  }
};

inline TrackpadContactFrame contactFrame(int count, double x, double y, double span, double time, int64_t device = 1) {
  return TrackpadContactFrame{device, count, x, y, span, time, 1, 0};
}

inline CorvaneConfiguration trackpadConfiguration(std::vector<TrackpadMapping> mappings) {
  Profile p;
  p.trackpadMappings = std::move(mappings);
  CorvaneConfiguration c;
  c.profiles = {p};
  return c;
}

inline TrackpadMapping trackpadBinding(TrackpadGesture g, TrackpadRegion r, MappingAction a) {
  return TrackpadMapping(Uuid::random(), TrackpadTrigger{g, r, {}}, std::move(a), true);
}

struct EngineFixture {
  sim::SimulatedHost host;
  FakeContacts contacts;
  FakeCapture capture{host.dispatch()};
  FakeTargetExecutor executor;
  FakeWindows windows{host.dispatch()};
  FakeActions actions;
  FakeFeedback feedback;
  FakeResultFeedback resultFeedback;
  FakeRadialPanel radialPanel;
  std::unique_ptr<TrackpadInputEngine> engine;
  std::vector<bool> unavailable;
  int haptics = 0;
  double frameTime = 0;

  EngineFixture() {
    engine = std::make_unique<TrackpadInputEngine>(
        host, TrackpadInputEngine::Ports{&capture, &executor, &windows, &actions, &feedback, &resultFeedback, &contacts,
                                         nullptr, &radialPanel});
    sim::SimDisplay display;
    display.bounds = Rect(0, 0, 1440, 900);
    host.displays().setDisplays({display});
    engine->onUnavailable = [this](bool u) { unavailable.push_back(u); };
    engine->performHaptic = [this] { ++haptics; };
    platform::RunningApplication editor;
    editor.processIdentifier = 4343;  // not the simulated host's own process
    editor.bundleIdentifier = "com.example.editor";
    host.workspace().launch(editor);
    host.workspace().activate(4343);
    TrackpadTarget t;
    t.region = TrackpadRegion::titlebar;
    t.pid = 4343;
    t.bundleID = "com.example.editor";
    t.point = {600, 112};
    t.windowFrame = Rect(200, 100, 800, 600);
    WindowTarget w;
    w.pid = 4343;
    w.nativeWindowNumber = 310;
    t.window = w;
    capture.target = t;
  }

  // The engine again, with other optional ports.
  void rebuild(TrackpadDragRestoreController* dragRestore, TrackpadRadialPanelPort* panel,
               TrackpadDiagnosticsPort* diagnostics, TrackpadNativeGesturesPort* nativeGestures = nullptr,
               TrackpadPointerObservationPort* pointerObservation = nullptr) {
    engine.reset();
    engine = std::make_unique<TrackpadInputEngine>(
        host, TrackpadInputEngine::Ports{&capture, &executor, &windows, &actions, &feedback, &resultFeedback,
                                         &contacts, dragRestore, panel, diagnostics, nativeGestures,
                                         pointerObservation});
    engine->onUnavailable = [this](bool u) { unavailable.push_back(u); };
    engine->performHaptic = [this] { ++haptics; };
  }

  void start(const CorvaneConfiguration& configuration) {
    engine->desired = true;
    engine->update(configuration);
    host.advance(0);
  }
  // One frame through the framework hop, then everything due (worker and main) runs.
  void frame(int count, double x, double y, double span = 0.2, int64_t device = 1) {
    contacts.deliver(contactFrame(count, x, y, span, frameTime, device));
    frameTime += 1.0 / 64;
    host.advance(1.0 / 64);
  }
  void swipeRight() {
    frame(2, 0.5, 0.5);
    frame(2, 0.58, 0.5);
    frame(0, 0.58, 0.5, 0);
  }
  std::optional<platform::Event> key(platform::EventType type, int64_t keyCode) {
    platform::Event e(type);
    e.setIntegerField(platform::EventField::keyboardEventKeycode, keyCode);
    return engine->intercept(type, e);
  }
};

}  // namespace corvane::trackpad_test
