#pragma once
// The real objects behind the window controllers' ports: the window engine
// (`WindowEngineControllerPort`), the engine's result panel model (`WindowResultFeedbackModelPort`)
// and the diagnostic store (`DiagnosticWindowSessionTrace`). The panels' presenter is ui code
// (`ui/panels/WindowPanelSessionPresenter`).

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/windows/WindowAccessibilityAccess.h"
#include "app/windows/WindowAccessibilityEngine.h"
#include "app/windows/WindowActionFeedback.h"
#include "app/windows/WindowControllerPorts.h"
#include "app/windows/WindowEngineOwnWindows.h"

namespace corvane {

class DiagnosticStore;

// The window action controller's engine calls, made on one engine (on the controller's worker
// queue; `ownWindowTargets` on the main thread). `access` reads window numbers through the
// window element and `ownWindows` lists the program's own windows; either may be null.
class WindowEngineControllerPort final : public windowports::WindowEnginePort {
 public:
  WindowEngineControllerPort(std::shared_ptr<windowengine::WindowAccessibilityEngine> engine,
                             std::shared_ptr<windowengine::WindowAccessibilityAccess> access,
                             std::shared_ptr<windowengine::WindowEngineOwnWindows> ownWindows);

  windowengine::WindowAccessibilityEngine& engine() { return *engine_; }

  std::optional<windowengine::WindowTarget> resolve(int32_t pid) override;
  bool canResolveCaptured() const override;
  std::optional<windowengine::WindowTarget> resolveCaptured(int32_t pid, const Rect& frame) override;
  bool canResolveCapturedWindow() const override;
  std::optional<windowengine::WindowTarget> resolveCapturedWindow(int32_t pid, uint32_t number,
                                                                  const Rect& frame) override;
  bool canResolveCapturedWindows() const override;
  std::optional<windowengine::WindowTarget> resolveCapturedWindows(
      int32_t pid, const std::vector<windowengine::WindowCapturedWindow>& stack) override;
  bool resolvesNativeSelfWindows() const override;
  std::vector<windowengine::WindowTarget> ownWindowTargets() override;
  std::optional<Rect> frame(const windowengine::WindowTarget& target) override;
  bool canResize(const windowengine::WindowTarget& target) override;
  std::set<WindowPanelCommand> availableCommands(const windowengine::WindowTarget& target) override;
  std::optional<uint32_t> windowNumber(const windowengine::WindowTarget& target) override;

  void setLayoutSpacing(const WindowLayoutSpacing& spacing) override;
  windowengine::WindowActionResult performPanelCommand(const WindowPanelCommand& command,
                                                       const windowengine::WindowTarget& target,
                                                       const std::vector<windowengine::WindowDisplay>& displays,
                                                       std::optional<uint32_t> selectedDisplay,
                                                       const windowengine::WindowIsCurrent& isCurrent) override;
  // Animated like every other command of the controller: the session's change is one command.
  windowengine::WindowActionResult performSessionCommand(const WindowPanelCommand& command,
                                                         const windowengine::WindowTarget& target,
                                                         const std::vector<windowengine::WindowDisplay>& displays,
                                                         std::optional<uint32_t> selectedDisplay,
                                                         const windowengine::WindowIsCurrent& isCurrent) override;
  windowengine::WindowActionResult withLiveTransition(
      std::optional<double> duration, const windowengine::WindowIsCurrent& isCurrent,
      const std::function<windowengine::WindowActionResult()>& body) override;
  void setOnRemember(std::function<void(const windowengine::WindowTarget&)> onRemember) override;
  void forgetOriginal(const windowengine::WindowTargetID& id) override;
  void forgetProcess(int32_t pid) override;

 private:
  std::shared_ptr<windowengine::WindowAccessibilityEngine> engine_;
  std::shared_ptr<windowengine::WindowAccessibilityAccess> access_;
  std::shared_ptr<windowengine::WindowEngineOwnWindows> ownWindows_;
};

// The result HUD: the engine's result panel model, which ui/hud's
// `WindowActionFeedbackHUDWindow` draws. The failure text is shown without a result kind (the
// warning form). Main thread.
class WindowResultFeedbackModelPort final : public windowports::WindowResultFeedbackPort {
 public:
  explicit WindowResultFeedbackModelPort(windowengine::WindowActionFeedbackController& model) : model_(model) {}
  void show(const std::string& text) override { model_.show(text, std::nullopt); }
  void hide() override { model_.dismiss(); }

 private:
  windowengine::WindowActionFeedbackController& model_;
};

// Trackpad panel sessions trace into the running problem-reproduction capture of the store.
class DiagnosticWindowSessionTrace final : public windowports::WindowSessionTracePort {
 public:
  explicit DiagnosticWindowSessionTrace(DiagnosticStore& store) : store_(store) {}
  std::optional<std::string> activeCaptureID() const override;
  void record(const std::string& traceID, const TrackpadRadialTraceDetail& detail) override;

 private:
  DiagnosticStore& store_;
};

}  // namespace corvane
