#include "app/system/ScreenZoomHUDController.h"

#include <algorithm>
#include <cmath>

#include "app/system/FrameDriver.h"
#include "core/foundation/Localization.h"

namespace corvane {

ScreenZoomHUDController::ScreenZoomHUDController(platform::Host& host) : host_(host) {}

ScreenZoomHUDController::~ScreenZoomHUDController() {
  if (countdownTimer_) countdownTimer_->invalidate();
}

double ScreenZoomHUDController::scale(int64_t zoomStepCount) {
  return 1.0 / std::max(1.0 + systemMagnificationPerStep * static_cast<double>(zoomStepCount), 1.0);
}

std::string ScreenZoomHUDController::labelText() const {
  if (!snapshot_) return {};
  if (!snapshot_->restoreDeadline) return localizedString("zoom.hud.manual");
  const double remaining = std::ceil(*snapshot_->restoreDeadline - host_.clock().uptime());
  const auto seconds = static_cast<int64_t>(std::max(std::isfinite(remaining) ? remaining : 1.0, 1.0));
  return formatLocalized(localizedString("zoom.hud.timedFormat"), {seconds});
}

void ScreenZoomHUDController::show(std::optional<ScreenZoomSessionSnapshot> snapshot) {
  snapshot_ = snapshot;
  if (countdownTimer_) {
    countdownTimer_->invalidate();
    countdownTimer_.reset();
  }
  ScreenZoomHUDModel next = model_.value();
  if (!snapshot) {
    if (hasPanel_ && next.visible) {
      next.visible = false;
      model_.set(next);
    }
    return;
  }
  hasPanel_ = true;
  const double s = scale(snapshot->zoomStepCount);
  const Size size{basePanelSize.width * s, basePanelSize.height * s};
  next.cornerRadius = baseCornerRadius * s;
  next.horizontalInset = baseHorizontalInset * s;
  next.fontSize = baseFontSize * s;
  next.text = labelText();
  // The panel follows the pointer's screen at each step; without a screen it stays put.
  const auto& displays = host_.displays();
  if (auto screen = screenUnderPoint(displays, host_.eventSystem().cursorPosition())) {
    const Rect visible = screen->visibleFrame;
    const Rect bottomLeft{visible.midX() - size.width / 2, visible.maxY() - size.height - topMargin, size.width,
                          size.height};
    next.frame = displays.toTopLeft(bottomLeft);
  } else {
    next.frame = Rect{next.frame.x, next.frame.y, size.width, size.height};
  }
  next.visible = true;
  model_.set(next);

  if (snapshot->restoreDeadline) {
    countdownTimer_ = host_.dispatch().scheduleTimer(countdownInterval, true, [this] {
      ScreenZoomHUDModel current = model_.value();
      current.text = labelText();
      model_.set(current);
    });
  }
}

}  // namespace corvane
