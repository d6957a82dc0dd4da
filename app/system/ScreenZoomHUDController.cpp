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

void ScreenZoomHUDController::makeHUDPanel() { hasPanel_ = true; }

void ScreenZoomHUDController::applyHUDScale(ScreenZoomHUDModel& panel, int64_t zoomStepCount) const {
  const double s = scale(zoomStepCount);
  panel.frame.width = basePanelSize.width * s;
  panel.frame.height = basePanelSize.height * s;
  panel.cornerRadius = baseCornerRadius * s;
  panel.horizontalInset = baseHorizontalInset * s;
  panel.fontSize = baseFontSize * s;
}

void ScreenZoomHUDController::refreshHUDLabel(ScreenZoomHUDModel& panel) const {
  if (!snapshot_) return;
  panel.text = labelText();
}

void ScreenZoomHUDController::positionHUDPanel(ScreenZoomHUDModel& panel) const {
  // The panel follows the pointer's screen at each step; without a screen it stays put.
  const auto& displays = host_.displays();
  if (auto screen = screenUnderPoint(displays, host_.eventSystem().cursorPosition())) {
    const Rect visible = screen->visibleFrame;
    const Rect bottomLeft{visible.midX() - panel.frame.width / 2, visible.maxY() - panel.frame.height - topMargin,
                          panel.frame.width, panel.frame.height};
    panel.frame = displays.toTopLeft(bottomLeft);
  }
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
  if (!hasPanel_) makeHUDPanel();
  applyHUDScale(next, snapshot->zoomStepCount);
  refreshHUDLabel(next);
  positionHUDPanel(next);
  next.visible = true;
  model_.set(next);

  if (snapshot->restoreDeadline) {
    countdownTimer_ = host_.dispatch().scheduleTimer(countdownInterval, true, [this] {
      ScreenZoomHUDModel current = model_.value();
      refreshHUDLabel(current);
      model_.set(current);
    });
  }
}

}  // namespace corvane
