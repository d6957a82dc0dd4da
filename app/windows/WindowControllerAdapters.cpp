#include "app/windows/WindowControllerAdapters.h"

#include <utility>

#include "app/diagnostics/DiagnosticStore.h"

namespace corvane {

using windowengine::WindowActionResult;
using windowengine::WindowTarget;

WindowEngineControllerPort::WindowEngineControllerPort(std::shared_ptr<windowengine::WindowAccessibilityEngine> engine,
                                                       std::shared_ptr<windowengine::WindowAccessibilityAccess> access,
                                                       std::shared_ptr<windowengine::WindowEngineOwnWindows> ownWindows)
    : engine_(std::move(engine)), access_(std::move(access)), ownWindows_(std::move(ownWindows)) {}

std::optional<WindowTarget> WindowEngineControllerPort::resolve(int32_t pid) {
  const auto& resolve = engine_->environment().resolve;
  return resolve ? resolve(pid) : std::nullopt;
}

bool WindowEngineControllerPort::canResolveCaptured() const {
  return static_cast<bool>(engine_->environment().resolveCaptured);
}

std::optional<WindowTarget> WindowEngineControllerPort::resolveCaptured(int32_t pid, const Rect& frame) {
  const auto& resolve = engine_->environment().resolveCaptured;
  return resolve ? resolve(pid, frame) : std::nullopt;
}

bool WindowEngineControllerPort::canResolveCapturedWindow() const {
  return static_cast<bool>(engine_->environment().resolveCapturedWindow);
}

std::optional<WindowTarget> WindowEngineControllerPort::resolveCapturedWindow(int32_t pid, uint32_t number,
                                                                              const Rect& frame) {
  const auto& resolve = engine_->environment().resolveCapturedWindow;
  return resolve ? resolve(pid, number, frame) : std::nullopt;
}

bool WindowEngineControllerPort::canResolveCapturedWindows() const {
  return static_cast<bool>(engine_->environment().resolveCapturedWindows);
}

std::optional<WindowTarget> WindowEngineControllerPort::resolveCapturedWindows(
    int32_t pid, const std::vector<windowengine::WindowCapturedWindow>& stack) {
  const auto& resolve = engine_->environment().resolveCapturedWindows;
  return resolve ? resolve(pid, stack) : std::nullopt;
}

bool WindowEngineControllerPort::resolvesNativeSelfWindows() const {
  return engine_->environment().resolvesNativeSelfWindows;
}

std::vector<WindowTarget> WindowEngineControllerPort::ownWindowTargets() {
  return ownWindows_ ? ownWindows_->orderedWindowTargets() : std::vector<WindowTarget>{};
}

std::optional<Rect> WindowEngineControllerPort::frame(const WindowTarget& target) {
  const auto& frame = engine_->environment().frame;
  return frame ? frame(target) : std::nullopt;
}

bool WindowEngineControllerPort::canResize(const WindowTarget& target) {
  const auto& canResize = engine_->environment().canResize;
  return canResize && canResize(target);
}

std::set<WindowPanelCommand> WindowEngineControllerPort::availableCommands(const WindowTarget& target) {
  const auto commands = engine_->availableCommands(target);
  return {commands.begin(), commands.end()};
}

std::optional<uint32_t> WindowEngineControllerPort::windowNumber(const WindowTarget& target) {
  if (target.nativeWindow) return *target.nativeWindow;
  if (access_ && target.id.element) {
    if (const auto number = access_->windowNumber(target.id.element)) return number;
  }
  if (target.id.nativeWindowNumber && *target.id.nativeWindowNumber > 0) {
    return static_cast<uint32_t>(*target.id.nativeWindowNumber);
  }
  return std::nullopt;
}

void WindowEngineControllerPort::setLayoutSpacing(const WindowLayoutSpacing& spacing) {
  engine_->setLayoutSpacing(spacing);
}

WindowActionResult WindowEngineControllerPort::performPanelCommand(
    const WindowPanelCommand& command, const WindowTarget& target,
    const std::vector<windowengine::WindowDisplay>& displays, std::optional<uint32_t> selectedDisplay,
    const windowengine::WindowIsCurrent& isCurrent) {
  return engine_->performPanelCommand(command, target, displays, selectedDisplay, isCurrent);
}

WindowActionResult WindowEngineControllerPort::performSessionCommand(
    const WindowPanelCommand& command, const WindowTarget& target,
    const std::vector<windowengine::WindowDisplay>& displays, std::optional<uint32_t> selectedDisplay,
    const windowengine::WindowIsCurrent& isCurrent) {
  if (!isCurrent() || command.is<WindowPanelCommand::Cancel>()) return WindowActionResult::unavailable;
  return engine_->withLiveTransition(std::nullopt, isCurrent, [&] {
    return engine_->performPanelCommand(command, target, displays, selectedDisplay, isCurrent);
  });
}

WindowActionResult WindowEngineControllerPort::withLiveTransition(std::optional<double> duration,
                                                                  const windowengine::WindowIsCurrent& isCurrent,
                                                                  const std::function<WindowActionResult()>& body) {
  return engine_->withLiveTransition(duration, isCurrent, body);
}

void WindowEngineControllerPort::setOnRemember(std::function<void(const WindowTarget&)> onRemember) {
  engine_->setOnRemember(std::move(onRemember));
}

void WindowEngineControllerPort::forgetOriginal(const windowengine::WindowTargetID& id) {
  engine_->forgetOriginal(WindowTarget{id, std::nullopt});
}

void WindowEngineControllerPort::forgetProcess(int32_t pid) { engine_->forgetProcessOriginals(pid); }

std::optional<std::string> DiagnosticWindowSessionTrace::activeCaptureID() const {
  return store_.reproductionTraceID();
}

void DiagnosticWindowSessionTrace::record(const std::string& traceID, const TrackpadRadialTraceDetail& detail) {
  DiagnosticEventDetail event;
  event.trackpadRadialTrace = detail;
  store_.record(DiagnosticStage::gesture, DiagnosticCode::trackpadRadialTrace, DiagnosticSeverity::info, std::nullopt,
                traceID, true, std::move(event));
}

}  // namespace corvane
