#include "app/windows/WindowManagementRuntime.h"

#include <utility>

#include "app/actions/ActionExecutor.h"
#include "app/diagnostics/DiagnosticStore.h"
#include "app/windows/WindowEnvironmentLive.h"
#include "platform/Workspace.h"

namespace corvane {

namespace window_management_runtime {

// Used when the owner draws no corner bracket.
class SilentResizeFeedback final : public WindowResizeFeedback {
 public:
  void show(WindowResizeCorner, const Rect&) override {}
  void update(const Rect&) override {}
  void hide() override {}
};

// The diagnostic code of a drag that did not start or broke off.
DiagnosticCode dragFailureCode(WindowDragController::Failure failure) {
  switch (failure) {
    case WindowDragController::Failure::targetUnavailable: return DiagnosticCode::windowDragTargetUnavailable;
    case WindowDragController::Failure::preparationFailed: return DiagnosticCode::windowDragPreparationFailed;
    case WindowDragController::Failure::titleBarCovered: return DiagnosticCode::windowDragTitleBarCovered;
  }
  return DiagnosticCode::windowDragTargetUnavailable;
}

}  // namespace window_management_runtime

WindowManagementRuntime::WindowManagementRuntime(platform::Host& host, Collaborators collaborators)
    : host_(host), collaborators_(std::move(collaborators)) {
  snapRegistry_ = collaborators_.snapRegistry ? collaborators_.snapRegistry : makeSnapRegistry(host);
  access_ = std::make_shared<windowengine::WindowAccessibilityAccess>(host);
  environment_ = windowengine::WindowEnvironmentLive::make(access_, collaborators_.ownWindows);
  enginePort_ = std::make_shared<WindowEngineControllerPort>(
      std::shared_ptr<windowengine::WindowAccessibilityEngine>(makeEngine()), access_, collaborators_.ownWindows);

  feedback_ = std::make_unique<windowengine::WindowActionFeedbackController>(host);
  feedbackPort_ = std::make_unique<WindowResultFeedbackModelPort>(*feedback_);
  actions_ = std::make_unique<WindowActionController>(host, enginePort_, feedbackPort_.get(), true,
                                                      collaborators_.presenter);
  if (collaborators_.diagnostics) {
    trace_ = std::make_unique<DiagnosticWindowSessionTrace>(*collaborators_.diagnostics);
    actions_->diagnostics = trace_.get();
  }

  preparation_ = std::make_unique<WindowDragPreparation>(host);
  preparation_->ownWindows = collaborators_.ownWindows;
  scrubber_ = std::make_unique<WindowDragFlagScrubber>(host.eventSystem(), host.dispatch());
  drag_ = std::make_unique<WindowDragController>(preparation_->dragEnvironment(*scrubber_), &host);
  if (DiagnosticStore* store = collaborators_.diagnostics) {
    drag_->onFailure = [store](WindowDragController::Failure failure) {
      store->record(DiagnosticStage::execution, window_management_runtime::dragFailureCode(failure),
                    DiagnosticSeverity::warning, std::nullopt, std::nullopt, false, std::nullopt);
    };
  }
  WindowResizeFeedback* resizeFeedback = collaborators_.resizeFeedback;
  if (!resizeFeedback) {
    silentResizeFeedback_ = std::make_unique<window_management_runtime::SilentResizeFeedback>();
    resizeFeedback = silentResizeFeedback_.get();
  }
  resize_ = std::make_unique<WindowResizeController>(preparation_->resizeEnvironment(), *resizeFeedback, host.dispatch(),
                                                     &host);
  sessions_ = std::make_unique<WindowEventTapSessions>(*actions_, *drag_, *resize_, host);
  sessions_->trackpadOptions = collaborators_.trackpadOptions;
}

WindowManagementRuntime::~WindowManagementRuntime() {
  // The port first (it holds the controllers), then the controllers before what they use.
  sessions_.reset();
  resize_.reset();
  drag_.reset();
  scrubber_.reset();
  preparation_.reset();
  actions_.reset();
  trace_.reset();
  feedbackPort_.reset();
  feedback_.reset();
}

std::shared_ptr<WindowSnapRegistry> WindowManagementRuntime::makeSnapRegistry(platform::Host& host) {
  platform::Host* hostPointer = &host;
  return std::make_shared<WindowSnapRegistry>([hostPointer](int32_t pid) -> std::optional<std::string> {
    if (auto app = hostPointer->workspace().runningApplication(pid)) return app->bundleIdentifier;
    return std::nullopt;
  });
}

std::shared_ptr<WindowFrameTransition> WindowManagementRuntime::makeFrameTransition() const {
  platform::Host* host = &host_;
  return std::make_shared<WindowFrameTransition>([host] { return host->clock().uptime(); },
                                                 [host](double seconds) { host->dispatch().sleep(seconds); },
                                                 [host] { return host->workspace().accessibilityDisplayShouldReduceMotion(); });
}

std::unique_ptr<windowengine::WindowAccessibilityEngine> WindowManagementRuntime::makeEngine() const {
  auto engine = std::make_unique<windowengine::WindowAccessibilityEngine>(environment_, snapRegistry_);
  engine->setLiveFrameTransition(makeFrameTransition());
  return engine;
}

namespace {

// A failed slot action shows the failure HUD; one with nothing to do stays silent.
windowports::WindowSlotActionOutcome slotOutcome(ActionOutcome outcome) {
  using Slot = windowports::WindowSlotActionOutcome;
  switch (outcome) {
    case ActionOutcome::done: return Slot::done;
    case ActionOutcome::notApplicable: return Slot::notApplicable;
    case ActionOutcome::failed: return Slot::failed;
  }
  return Slot::notApplicable;
}

}  // namespace

std::unique_ptr<WindowManagementSessions> makeWindowManagement(platform::Host& host,
                                                               WindowManagementRuntime::Collaborators collaborators,
                                                               ActionExecutor* executor) {
  auto sessions =
      std::make_unique<WindowManagementSessions>(std::make_unique<WindowManagementRuntime>(host, std::move(collaborators)));
  if (executor) {
    WindowActionController& actions = sessions->runtime().actions();
    actions.performRadialSystemAction = [executor](SystemControlAction action) {
      return slotOutcome(executor->performRadialSystemAction(action));
    };
    actions.performRadialMapping = [executor](const MouseMapping& mapping) {
      return slotOutcome(executor->performRadialMapping(mapping));
    };
  }
  return sessions;
}

}  // namespace corvane
