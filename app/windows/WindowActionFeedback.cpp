#include "app/windows/WindowActionFeedback.h"

#include "core/foundation/Localization.h"
#include "core/trackpad/TrackpadRuntimeRule.h"

namespace corvane::windowengine {

WindowActionFeedbackController::WindowActionFeedbackController(platform::Host& host) : host_(host) {}

WindowActionFeedbackController::~WindowActionFeedbackController() {
  *alive_ = false;
  if (dismissal_) dismissal_->cancel();
}

std::optional<std::string> WindowActionFeedbackController::message(WindowActionResult result,
                                                                   const TrackpadRuntimeAction& action) {
  std::optional<SystemControlAction> spaceMove;
  if (const auto* mapping = action.getIf<TrackpadRuntimeAction::Mapping>()) {
    const auto* control = mapping->value.action.getIf<MappingAction::SystemControl>();
    if (!control || (control->value != SystemControlAction::moveWindowLeftSpace &&
                     control->value != SystemControlAction::moveWindowRightSpace)) {
      return std::nullopt;
    }
    spaceMove = control->value;
  } else if (!action.getIf<TrackpadRuntimeAction::ArrangeThree>() && !action.getIf<TrackpadRuntimeAction::Snap>()) {
    return std::nullopt;
  }
  if (result == WindowActionResult::failed) return localizedString("windowManagement.result.failed");
  if (result == WindowActionResult::spaceBoundary && spaceMove) {
    return localizedString(*spaceMove == SystemControlAction::moveWindowLeftSpace ? "trackpad.spaceBoundary.left"
                                                                                  : "trackpad.spaceBoundary.right");
  }
  return std::nullopt;
}

void WindowActionFeedbackController::show(const std::string& message, std::optional<WindowActionResult> result) {
  dismiss();
  const bool compact = result == WindowActionResult::spaceBoundary;
  auto& displays = host_.displays();
  const Point pointer = displays.toBottomLeft(host_.eventSystem().cursorPosition());
  std::optional<Rect> visible;
  for (const auto& screen : displays.screens()) {
    if (screen.frame.contains(pointer)) {
      visible = screen.visibleFrame;
      break;
    }
  }
  if (!visible) {
    if (const auto main = displays.mainScreen()) visible = main->visibleFrame;
  }
  panel_.set(WindowActionFeedbackModel{message, compact, visible});
  std::weak_ptr<bool> alive = alive_;
  dismissal_ = std::make_shared<platform::WorkItem>([this, alive] {
    if (auto still = alive.lock(); still && *still) dismiss();
  });
  host_.dispatch().mainQueue().asyncAfter(compact ? kCompactDisplayTime : kDisplayTime, dismissal_);
}

void WindowActionFeedbackController::dismiss() {
  if (dismissal_) {
    dismissal_->cancel();
    dismissal_.reset();
  }
  if (panel_.value()) panel_.set(std::nullopt);
}

}  // namespace corvane::windowengine
