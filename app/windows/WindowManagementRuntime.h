#pragma once
// Window management as the application model creates it, in one call: the one snap registry
// of the process, the live environment (Accessibility and window list, the program's own
// windows), the window action controller's engine with its live frame transition, the engine
// port, the result panel model, the panel-session, drag and resize controllers and the event
// tap engine's window port over them. Built and destroyed on the main thread.
//
// The other owners of an engine (the trackpad runtime, the pointer-target executors) take a
// fresh one from `makeEngine`: it shares the registry, so a window laid out by one engine is
// restorable by every other, and has a live transition of its own.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/windows/WindowAccessibilityAccess.h"
#include "app/windows/WindowAccessibilityEngine.h"
#include "app/windows/WindowActionController.h"
#include "app/windows/WindowActionFeedback.h"
#include "app/windows/WindowControllerAdapters.h"
#include "app/windows/WindowDragController.h"
#include "app/windows/WindowDragFlagScrubber.h"
#include "app/windows/WindowDragPreparation.h"
#include "app/windows/WindowEngineOwnWindows.h"
#include "app/windows/WindowEventTapSessions.h"
#include "app/windows/WindowFrameTransition.h"
#include "app/windows/WindowResizeController.h"
#include "app/windows/WindowSnapRegistry.h"
#include "core/config/TrackpadGestureOptions.h"

namespace corvane {

class ActionExecutor;
class DiagnosticStore;

class WindowManagementRuntime final {
 public:
  // What the owner brings; every member may be left empty.
  struct Collaborators {
    // The process's one snap registry; none: made here (`makeSnapRegistry`). An owner whose
    // own-window controller needs the registry before the runtime exists makes it first.
    std::shared_ptr<WindowSnapRegistry> snapRegistry;
    // The program's own windows (the pointer-target runtime's `OwnWindowEngineAdapter` over
    // the windows ui/ implements).
    std::shared_ptr<windowengine::WindowEngineOwnWindows> ownWindows;
    // The radial and grid panels with their previews (ui/panels implements it); none: sessions
    // run without showing anything.
    windowports::WindowPanelPresenter* presenter = nullptr;
    // The resize controller's corner bracket (ui/windows implements it); none: nothing is drawn.
    WindowResizeFeedback* resizeFeedback = nullptr;
    // Trackpad panel sessions trace into its running capture; drag failures are recorded.
    DiagnosticStore* diagnostics = nullptr;
    // The global trackpad gesture options of the stored configuration (`resolvedTrackpadOptions`
    // with no application): the panel of a button session (`WindowEventTapSessions`).
    std::function<TrackpadGestureOptions()> trackpadOptions;
  };

  WindowManagementRuntime(platform::Host& host, Collaborators collaborators);
  ~WindowManagementRuntime();
  WindowManagementRuntime(const WindowManagementRuntime&) = delete;
  WindowManagementRuntime& operator=(const WindowManagementRuntime&) = delete;

  // The registry with the workspace's bundle identifiers.
  static std::shared_ptr<WindowSnapRegistry> makeSnapRegistry(platform::Host& host);
  // A new engine over the live environment, sharing the registry, with a live transition.
  std::unique_ptr<windowengine::WindowAccessibilityEngine> makeEngine() const;
  // A live frame transition on the host's clock (it sleeps its caller's queue between steps).
  std::shared_ptr<WindowFrameTransition> makeFrameTransition() const;

  WindowSnapRegistry& snapRegistry() { return *snapRegistry_; }
  const std::shared_ptr<WindowSnapRegistry>& sharedSnapRegistry() const { return snapRegistry_; }
  windowengine::WindowAccessibilityAccess& access() { return *access_; }
  const std::shared_ptr<windowengine::WindowAccessibilityAccess>& sharedAccess() const { return access_; }
  // The environment every engine of this runtime starts from.
  const windowengine::WindowAXEnvironment& environment() const { return environment_; }
  // The window action controller's engine (used on the controller's worker queue only).
  WindowEngineControllerPort& enginePort() { return *enginePort_; }
  windowengine::WindowActionFeedbackController& resultFeedback() { return *feedback_; }
  WindowActionController& actions() { return *actions_; }
  WindowDragController& drag() { return *drag_; }
  WindowResizeController& resize() { return *resize_; }
  // The event tap engine's window port.
  WindowEventTapSessions& eventTapSessions() { return *sessions_; }

 private:
  platform::Host& host_;
  Collaborators collaborators_;
  std::shared_ptr<WindowSnapRegistry> snapRegistry_;
  std::shared_ptr<windowengine::WindowAccessibilityAccess> access_;
  windowengine::WindowAXEnvironment environment_;
  std::shared_ptr<WindowEngineControllerPort> enginePort_;
  std::unique_ptr<windowengine::WindowActionFeedbackController> feedback_;
  std::unique_ptr<WindowResultFeedbackModelPort> feedbackPort_;
  std::unique_ptr<DiagnosticWindowSessionTrace> trace_;
  std::unique_ptr<WindowActionController> actions_;
  std::unique_ptr<WindowDragPreparation> preparation_;
  std::unique_ptr<WindowDragFlagScrubber> scrubber_;
  std::unique_ptr<WindowResizeFeedback> silentResizeFeedback_;
  std::unique_ptr<WindowDragController> drag_;
  std::unique_ptr<WindowResizeController> resize_;
  std::unique_ptr<WindowEventTapSessions> sessions_;
};

// The runtime as the application model's window-session factory wants it: the event tap
// engine's window port, owning the whole runtime (`runtime()` for the rest). Every call goes to
// the runtime's `WindowEventTapSessions`.
class WindowManagementSessions final : public EventTapWindowPort {
 public:
  explicit WindowManagementSessions(std::unique_ptr<WindowManagementRuntime> runtime)
      : runtime_(std::move(runtime)), sessions_(runtime_->eventTapSessions()) {}
  WindowManagementRuntime& runtime() { return *runtime_; }

  bool anySessionRuns() const override { return sessions_.anySessionRuns(); }
  WindowSessionAnswer resizeHandleEvent(platform::EventType type, platform::Event& event) override {
    return sessions_.resizeHandleEvent(type, event);
  }
  WindowSessionAnswer dragHandleEvent(platform::EventType type, platform::Event& event) override {
    return sessions_.dragHandleEvent(type, event);
  }
  WindowSessionAnswer actionUpdateSession(platform::EventType type, platform::Event& event,
                                          const std::optional<std::string>& actionSource) override {
    return sessions_.actionUpdateSession(type, event, actionSource);
  }
  bool finishDrag() override { return sessions_.finishDrag(); }
  bool finishResize() override { return sessions_.finishResize(); }
  bool cancelSession() override { return sessions_.cancelSession(); }
  void releaseDragButton(int button, const std::optional<std::string>& deviceID, Point location) override {
    sessions_.releaseDragButton(button, deviceID, location);
  }
  void updateResizeSession(int button, const std::optional<std::string>& deviceID, Point location) override {
    sessions_.updateResizeSession(button, deviceID, location);
  }
  void releaseActionSession(int button, const std::string& deviceID) override {
    sessions_.releaseActionSession(button, deviceID);
  }
  void beginResize(const std::set<int64_t>& buttons, const std::string& deviceID, platform::EventFlags flags,
                   Point location) override {
    sessions_.beginResize(buttons, deviceID, flags, location);
  }
  void beginDrag(const std::set<int64_t>& buttons, const std::string& deviceID, Point location) override {
    sessions_.beginDrag(buttons, deviceID, location);
  }
  void beginSession(int64_t confirmButton, const std::string& deviceID, bool isProvisional, Point anchor) override {
    sessions_.beginSession(confirmButton, deviceID, isProvisional, anchor);
  }
  bool hasActionSession() const override { return sessions_.hasActionSession(); }
  bool hasDragSession() const override { return sessions_.hasDragSession(); }
  bool hasResizeSession() const override { return sessions_.hasResizeSession(); }
  std::optional<std::string> dragSessionBundleID() const override { return sessions_.dragSessionBundleID(); }
  std::optional<std::string> resizeSessionBundleID() const override { return sessions_.resizeSessionBundleID(); }
  void setTrackingObservers(TrackingObservers observers) override {
    sessions_.setTrackingObservers(std::move(observers));
  }

 private:
  std::unique_ptr<WindowManagementRuntime> runtime_;
  WindowEventTapSessions& sessions_;
};

// The one call of the application model's `makeWindowSessions` factory. With the model's
// action executor, a panel slot's Show Desktop, selection screenshot and mapping run there (the
// executor answers only done or not performed, so such a slot never shows the failure HUD).
std::unique_ptr<WindowManagementSessions> makeWindowManagement(platform::Host& host,
                                                               WindowManagementRuntime::Collaborators collaborators,
                                                               ActionExecutor* executor = nullptr);

}  // namespace corvane
