#include "app/shell/AppModelTrackpadEngine.h"

#include <utility>

#include "app/diagnostics/DiagnosticStore.h"
#include "app/nativebridge/TrackpadContactFrameBridge.h"
#include "app/pointertarget/PointerTargetAX.h"
#include "app/pointertarget/PointerTargetEngineAdapters.h"
#include "app/pointertarget/TrackpadOwnWindowController.h"
#include "app/pointertarget/TrackpadTargetCapture.h"
#include "app/pointertarget/TrackpadTargetExecutor.h"
#include "app/pointertarget/TrackpadTitlebarPreflight.h"
#include "app/pointertarget/TrackpadWheelNativeGestures.h"
#include "app/shell/AppModelTrackpadTargets.h"
#include "app/shell/AppModelWindowSwitching.h"
#include "app/trackpad/TrackpadDefaultPorts.h"
#include "app/trackpad/TrackpadDiagnosticStorePort.h"
#include "app/trackpad/TrackpadDockWindowEnvironment.h"
#include "app/trackpad/TrackpadExecutorActions.h"
#include "app/trackpad/TrackpadGestureFeedback.h"
#include "app/trackpad/TrackpadInputEngine.h"
#include "app/windows/WindowActionController.h"
#include "app/windows/WindowActionFeedback.h"
#include "app/windows/WindowEngineDisplaySnapshot.h"
#include "app/windows/WindowManagementRuntime.h"
#include "platform/Host.h"

namespace corvane {

namespace appmodel_trackpad {


trackpadport::WindowTarget appModelTrackpadPortWindow(const windowengine::WindowTarget& w) {
  trackpadport::WindowTarget out = portWindow(w.id);
  if (!out.nativeWindowNumber && w.nativeWindow) out.nativeWindowNumber = *w.nativeWindow;
  return out;
}

// What lies under the pointer, through the pointer-target runtime; the program's own windows
// through its own-window controller.
class AppModelTrackpadCapture final : public TrackpadCapturePort {
 public:
  AppModelTrackpadCapture(platform::Host& host, TrackpadOwnWindowController& own, int32_t ownPID)
      : host_(host), own_(own), ownPID_(ownPID), preflight_([&host] { return host.clock().uptime(); }) {}

  std::optional<trackpadport::TrackpadTarget> capture(
      Point point, std::optional<int32_t> pid, bool acceptsAnywhere, const trackpadport::IsCurrent& isCurrent,
      bool usePreflight, bool titlebarProbe,
      const std::function<void(const trackpadport::TrackpadTarget&)>& onTitlebarCandidate) override {
    const PointerTargetAX ax(host_);
    TrackpadCaptureRequest request;
    request.point = point;
    request.pid = pid;
    request.acceptsAnywhere = acceptsAnywhere;
    request.isCurrent = isCurrent;
    request.preflight = usePreflight || titlebarProbe ? &preflight_ : nullptr;
    request.titlebarProbe = titlebarProbe;
    if (onTitlebarCandidate) {
      request.onTitlebarCandidate = [onTitlebarCandidate](const TrackpadTarget& t) { onTitlebarCandidate(portTarget(t)); };
    }
    auto target = captureTrackpadTarget(ax, request);
    if (!target) return std::nullopt;
    return portTarget(*target);
  }
  int64_t preflightGeneration() override { return preflight_.generation(); }
  void invalidatePreflight() override { preflight_.invalidate(); }
  std::optional<trackpadport::TrackpadTarget> ownWindowTarget(Point point, bool acceptsAnywhere) override {
    auto target = own_.windowTargetAt(point, acceptsAnywhere);
    if (!target) return std::nullopt;
    return portTarget(*target);
  }
  bool isOwnWindowFrontmost(Point point) override { return own_.isOwnWindowFrontmost(point); }
  trackpadport::TrackpadTarget attachOwnDockWindow(const trackpadport::TrackpadTarget& target) override {
    return portTarget(own_.attachOwnDockWindow(runtimeTarget(target, own_, ownPID_)));
  }

 private:
  platform::Host& host_;
  TrackpadOwnWindowController& own_;
  int32_t ownPID_;
  TrackpadTitlebarPreflight preflight_;
};

// The window engine of the trackpad's target executor. The engine swaps environments around a
// live layout; each swap converts the engine's value types once, on top of the environment the
// engine started with, so that no chain of wrappers grows from one gesture to the next.
class AppModelTrackpadWindows final : public TrackpadWindowEnginePort {
 public:
  AppModelTrackpadWindows(platform::Host& host, windowengine::WindowAccessibilityEngine& engine, int32_t ownPID)
      : host_(host), engine_(engine), ownPID_(ownPID), base_(engine.environment()), current_(portEnvironment(base_)) {}

  trackpadport::WindowEnvironment environment() const override { return current_; }
  void setEnvironment(trackpadport::WindowEnvironment environment) override {
    current_ = std::move(environment);
    engine_.setEnvironment(engineEnvironment(current_));
  }
  void setLayoutSpacing(const WindowLayoutSpacing& spacing) override { engine_.setLayoutSpacing(spacing); }
  void withLiveTransition(double duration, const trackpadport::IsCurrent& isCurrent,
                          const std::function<void()>& work) override {
    engine_.withLiveTransition(duration, isCurrent, [&work] {
      work();
      return windowengine::WindowActionResult::applied;
    });
  }
  trackpadport::WindowActionResult moveToNeighborDisplay(TrackpadDirection direction,
                                                         const trackpadport::WindowTarget& window,
                                                         const std::vector<trackpadport::WindowDisplay>& displays,
                                                         const trackpadport::IsCurrent& isCurrent) override {
    return engine_.moveToNeighborDisplay(direction, engineWindow(window, ownPID_), engineDisplays(displays), isCurrent);
  }
  trackpadport::WindowActionResult arrangeThree(TrackpadTripleLayout layout, const trackpadport::WindowTarget& window,
                                                const std::vector<trackpadport::WindowDisplay>& displays,
                                                const trackpadport::IsCurrent& isCurrent) override {
    return engine_.arrangeThree(layout, engineWindow(window, ownPID_), engineDisplays(displays), isCurrent);
  }
  trackpadport::WindowActionResult applySnapLayout(const TrackpadSnapLayout& layout,
                                                   const trackpadport::WindowTarget& window,
                                                   const std::vector<trackpadport::WindowDisplay>& displays,
                                                   const trackpadport::IsCurrent& isCurrent) override {
    return engine_.applySnapLayout(layout, engineWindow(window, ownPID_), engineDisplays(displays), isCurrent);
  }
  std::vector<trackpadport::WindowDisplay> displaySnapshot() override {
    std::vector<trackpadport::WindowDisplay> out;
    for (const auto& d : windowengine::WindowEngineDisplaySnapshot::displaySnapshot(host_)) {
      out.push_back(trackpadport::WindowDisplay{d.id, d.frame, d.visibleFrame, d.name});
    }
    return out;
  }

  trackpadport::WindowEnvironment portEnvironment(const windowengine::WindowAXEnvironment& e) const {
    const int32_t pid = ownPID_;
    auto wrap = [pid](auto f) {
      return [f, pid](const trackpadport::WindowTarget& w) { return f ? f(engineWindow(w, pid)) : decltype(f(engineWindow(w, pid))){}; };
    };
    trackpadport::WindowEnvironment out;
    out.isUsable = wrap(e.isUsable);
    out.canMove = wrap(e.canMove);
    out.frame = wrap(e.frame);
    out.canResize = wrap(e.canResize);
    out.isFullScreen = wrap(e.isFullScreen);
    out.setFrame = [f = e.setFrame, pid](const trackpadport::WindowTarget& w, const Rect& frame) {
      return f && f(engineWindow(w, pid), frame);
    };
    return out;
  }

 private:
  windowengine::WindowAXEnvironment engineEnvironment(const trackpadport::WindowEnvironment& e) const {
    auto wrap = [](auto f) {
      return [f](const windowengine::WindowTarget& w) {
        return f ? f(appModelTrackpadPortWindow(w)) : decltype(f(appModelTrackpadPortWindow(w))){};
      };
    };
    windowengine::WindowAXEnvironment out = base_;
    out.isUsable = wrap(e.isUsable);
    out.canMove = wrap(e.canMove);
    out.frame = wrap(e.frame);
    out.canResize = wrap(e.canResize);
    out.isFullScreen = wrap(e.isFullScreen);
    out.setFrame = [f = e.setFrame](const windowengine::WindowTarget& w, const Rect& frame) {
      return f && f(appModelTrackpadPortWindow(w), frame);
    };
    return out;
  }

  platform::Host& host_;
  windowengine::WindowAccessibilityEngine& engine_;
  int32_t ownPID_;
  const windowengine::WindowAXEnvironment base_;
  trackpadport::WindowEnvironment current_;
};

// The trackpad's own target executor (its own window engine: an engine serves one queue).
class AppModelTrackpadTargetExecutor final : public TrackpadTargetExecutorPort {
 public:
  AppModelTrackpadTargetExecutor(platform::Host& host, AppModelPointerTargets::Shared shared,
                                 WindowManagementRuntime& runtime, int32_t ownPID)
      : host_(host),
        shared_(shared),
        ownPID_(ownPID),
        windows_(runtime.makeEngine()),
        dockWindows_(TrackpadDockWindowEnvironment::live(host, &shared.ownDockWindows), shared.ownWindows, ownPID),
        executor_(host, TrackpadTargetExecutor::Collaborators{
                            windows_, shared.ownWindows, shared.ownApplication, dockWindows_,
                            TrackpadTargetExecutor::liveMoveFixedWindow(host),
                            TrackpadTargetExecutor::liveNewWindow(host, shared.ownApplication),
                            TrackpadTargetExecutor::liveApplicationIsCurrent(host),
                            TrackpadTargetExecutor::liveMoveSpace(host, shared.spaceMover)}),
        moveSpace_(TrackpadTargetExecutor::liveMoveSpace(host, shared.spaceMover)),
        moveFixedWindow_(TrackpadTargetExecutor::liveMoveFixedWindow(host)) {}

  windowengine::WindowAccessibilityEngine& engine() { return windows_.engine(); }

  void perform(const TrackpadMapping& mapping, const trackpadport::TrackpadTarget& target,
               const std::vector<trackpadport::WindowDisplay>& displays, const trackpadport::IsCurrent& isCurrent,
               const TrackpadGestureOptions& options, const ApplicationMapping& applicationMapping) override {
    TrackpadTargetExecutor::Performer performer;
    if (applicationMapping) performer = [applicationMapping](const MouseMapping& m, int32_t pid) { applicationMapping(m, pid); };
    executor_.run(mapping, runtime(target), panelDisplays(displays), isCurrent, options, performer);
  }
  trackpadport::WindowActionResult moveSpace(const trackpadport::TrackpadTarget& target, int direction,
                                             const trackpadport::IsCurrent& isCurrent) override {
    return moveSpace_(runtime(target), direction, isCurrent);
  }
  bool canMoveSpace(const trackpadport::TrackpadTarget& target, int direction) override {
    return shared_.spaceMover.canMove(PointerTargetAX(host_), runtime(target), direction);
  }
  void performLive(const TrackpadRuntimeAction& action, const trackpadport::WindowTarget& window,
                   const std::vector<trackpadport::WindowDisplay>& displays,
                   const trackpadport::IsCurrent& isCurrent) override {
    // The engine set the gesture's spacing on this executor's window engine just before.
    TrackpadGestureOptions options;
    const WindowLayoutSpacing spacing = windows_.layoutSpacing();
    options.windowGap = spacing.gap;
    options.includeScreenEdges = spacing.includeScreenEdges;
    executor_.performLive(action, runtimeWindow(window, shared_.ownWindows, ownPID_), panelDisplays(displays),
                          isCurrent, options);
  }
  bool moveFixedWindow(const trackpadport::WindowTarget& window, const Rect& frame) override {
    return moveFixedWindow_(runtimeWindow(window, shared_.ownWindows, ownPID_), frame);
  }
  std::optional<trackpadport::WindowTarget> nextDockWindow(const trackpadport::TrackpadTarget& target, int direction,
                                                            const trackpadport::IsCurrent& isCurrent) override {
    return dockWindows_.switcher().nextWindow(target, direction, ApplicationWindowSwitchScope::dockOnly, isCurrent);
  }
  trackpadport::WindowActionResult switchDockWindows(const trackpadport::WindowTarget& window,
                                                     const trackpadport::TrackpadTarget& target,
                                                     const trackpadport::IsCurrent& isCurrent) override {
    return dockWindows_.switcher().switchWindows(window, target, ApplicationWindowSwitchScope::dockOnly, isCurrent);
  }

 private:
  TrackpadTarget runtime(const trackpadport::TrackpadTarget& target) const {
    return runtimeTarget(target, shared_.ownWindows, ownPID_);
  }

  platform::Host& host_;
  AppModelPointerTargets::Shared shared_;
  int32_t ownPID_;
  WindowEngineTargetAdapter windows_;
  AppModelDockWindows dockWindows_;
  TrackpadTargetExecutor executor_;
  std::function<WindowActionOutcome(const TrackpadTarget&, int, const StalenessTest&)> moveSpace_;
  std::function<bool(const TargetWindow&, const Rect&)> moveFixedWindow_;
};

// The radial window panel of a three- or four-finger chord: the window management runtime's
// panel controller, confirmed by the fingers' release.
class AppModelTrackpadRadialPanel final : public TrackpadRadialPanelPort {
 public:
  explicit AppModelTrackpadRadialPanel(WindowActionController& controller) : controller_(controller) {}
  bool hasSession() override { return controller_.hasSession(); }
  void beginSession(Point point, uint64_t interaction, OptionsResolver resolver) override {
    controller_.beginSession(WindowManagementConfirmation::touchRelease(), std::nullopt, false, std::nullopt,
                             std::nullopt, point, interaction, std::move(resolver));
  }
  void moveSessionPointer(Size offset) override { controller_.updatePointer(offset, Point{offset.width, offset.height}); }
  void releaseSession() override { controller_.releaseSession(std::nullopt, std::nullopt, std::nullopt); }
  void cancelSession(bool deferred) override { controller_.cancelSession(deferred, true); }
  void updateSession(platform::EventType type, const platform::Event& event) override {
    (void)controller_.handleEvent(type, event, std::nullopt);
  }

 private:
  WindowActionController& controller_;
};

class AppModelTrackpadResultHUD final : public TrackpadResultFeedbackPort {
 public:
  explicit AppModelTrackpadResultHUD(windowengine::WindowActionFeedbackController& hud) : hud_(hud) {}
  void show(const std::string& text, trackpadport::WindowActionResult result) override {
    hud_.show(text, result);
  }
  void hide() override { hud_.dismiss(); }

 private:
  windowengine::WindowActionFeedbackController& hud_;
};

class AppModelTrackpadSnapRegistry final : public TrackpadSnapRegistryPort {
 public:
  explicit AppModelTrackpadSnapRegistry(WindowSnapRegistry& registry) : registry_(registry) {}
  std::vector<trackpadport::SnapEntry> matchSnapped(Point point) override {
    std::vector<trackpadport::SnapEntry> out;
    for (const auto& e : registry_.matchSnapped(point)) {
      out.push_back(trackpadport::SnapEntry{appModelTrackpadPortWindow(e.target), e.original, e.snapped, e.bundleID});
    }
    return out;
  }
  void remove(const trackpadport::WindowTarget& target) override {
    registry_.remove(windowengine::WindowTargetID{target.pid, target.launchDate, target.element, target.nativeWindowNumber});
  }

 private:
  WindowSnapRegistry& registry_;
};

class AppModelTrackpadNativeGestures final : public TrackpadNativeGesturesPort {
 public:
  bool record(platform::EventType type, const platform::Event& event, bool holdsNewSequences, double now) override {
    return gestures_.record(static_cast<uint32_t>(type), event, holdsNewSequences, now);
  }
  void reset() override { gestures_ = TrackpadWheelNativeGestures(); }

 private:
  TrackpadWheelNativeGestures gestures_;
};

// A badge window that is never drawn (no ui/ panel was given).
class AppModelUndrawnTrackpadPanel final : public TrackpadFeedbackPanel {
 public:
  void setBadge(const TrackpadBadgeContent&, double) override {}
  void setFrame(const Rect& frame) override { frame_ = frame; }
  void setOrigin(Point origin) override { frame_ = Rect(origin.x, origin.y, frame_.width, frame_.height); }
  Rect frame() const override { return frame_; }
  void orderFront() override { visible_ = true; }
  void orderOut() override { visible_ = false; }
  bool isVisible() const override { return visible_; }

 private:
  Rect frame_;
  bool visible_ = false;
};

class AppModelTrackpadEngine final : public TrackpadEnginePort {
 public:
  explicit AppModelTrackpadEngine(AppModelTrackpadEngineParts parts)
      : ownPID_(parts.host.workspace().currentApplication().processIdentifier),
        shared_(parts.pointerTargets.shared()),
        capture_(parts.host, shared_.ownWindows, ownPID_),
        targetExecutor_(parts.host, shared_, parts.windows, ownPID_),
        windows_(parts.host, targetExecutor_.engine(), ownPID_),
        actions_(parts.executor),
        cursor_(TrackpadGestureCursor::live(parts.host.eventSystem())),
        feedback_(parts.host, cursor_,
                  parts.makeFeedbackPanel
                      ? parts.makeFeedbackPanel
                      : TrackpadGestureFeedback::PanelFactory([] { return std::make_unique<AppModelUndrawnTrackpadPanel>(); }),
                  parts.previews),
        resultHUD_(parts.windows.resultFeedback()),
        bridge_(parts.host.multitouch()),
        contacts_(bridge_),
        registry_(parts.windows.snapRegistry()),
        dragRestore_(parts.host, registry_, windows_.portEnvironment(parts.windows.environment()), &capture_),
        radial_(parts.windows.actions()),
        diagnostics_(parts.diagnostics),
        engine_(parts.host, TrackpadInputEngine::Ports{&capture_, &targetExecutor_, &windows_, &actions_, &feedback_,
                                                       &resultHUD_, &contacts_, &dragRestore_, &radial_, &diagnostics_,
                                                       &nativeGestures_}) {}

  void update(const CorvaneConfiguration& configuration) override { engine_.update(configuration); }
  void setDesired(bool desired) override { engine_.desired = desired; }
  void startMonitoring() override { engine_.startMonitoring(); }
  bool isMonitoring() const override { return engine_.isMonitoring(); }
  void tearDown() override { engine_.tearDown(); }
  void removeObservers() override { engine_.removeObservers(); }
  // The store was given at construction.
  void attachDiagnostics(DiagnosticStore&) override {}
  void setActivityTest(std::function<bool()> isActive) override { engine_.isActive = std::move(isActive); }
  void setMacroCaptureTest(std::function<bool()> isCapturing) override {
    if (isCapturing) engine_.isMacroCaptureActive = std::move(isCapturing);
  }
  void setOnUnavailable(std::function<void(bool)> onUnavailable) override {
    engine_.onUnavailable = std::move(onUnavailable);
  }
  void setOnMonitoringChange(std::function<void(bool)> onChange) override {
    engine_.onMonitoringChange = std::move(onChange);
  }

 private:
  int32_t ownPID_;
  AppModelPointerTargets::Shared shared_;
  AppModelTrackpadCapture capture_;
  AppModelTrackpadTargetExecutor targetExecutor_;
  AppModelTrackpadWindows windows_;
  TrackpadExecutorActions actions_;
  TrackpadGestureCursor cursor_;
  TrackpadGestureFeedback feedback_;
  AppModelTrackpadResultHUD resultHUD_;
  NBTrackpadBridge bridge_;
  TrackpadBridgeContactSource contacts_;
  AppModelTrackpadSnapRegistry registry_;
  TrackpadDragRestoreController dragRestore_;
  AppModelTrackpadRadialPanel radial_;
  TrackpadDiagnosticStorePort diagnostics_;
  AppModelTrackpadNativeGestures nativeGestures_;
  TrackpadInputEngine engine_;
};

}  // namespace appmodel_trackpad

std::unique_ptr<TrackpadEnginePort> makeAppModelTrackpadEngine(AppModelTrackpadEngineParts parts) {
  return std::make_unique<appmodel_trackpad::AppModelTrackpadEngine>(std::move(parts));
}

}  // namespace corvane
