#include "app/system/VolumeFeedbackController.h"

#include <algorithm>
#include <cmath>

#include "app/system/FrameDriver.h"

namespace corvane {

VolumeFeedbackController::VolumeFeedbackController(platform::Host& host) : host_(host) {}

VolumeFeedbackController::~VolumeFeedbackController() {
  if (dismissal_) dismissal_->cancel();
}

std::string VolumeFeedbackController::speakerSymbol(double level) {
  // Compared at the precision the level arrives in, so that a level of 0.001 reads as silent.
  if (static_cast<float>(level) <= 0.001f) return "speaker.slash.fill";
  if (level < 0.34) return "speaker.wave.1";
  if (level < 0.67) return "speaker.wave.2";
  return "speaker.wave.3";
}

std::string VolumeFeedbackController::percentText(double level) {
  return std::to_string(static_cast<int64_t>(std::round(level * 100))) + "%";
}

void VolumeFeedbackController::show(const std::string& deviceName, float value) {
  VolumeHUDModel next = model_.value();
  double level = static_cast<double>(value);
  level = std::isnan(level) || level < 0 ? 0.0 : std::min(level, 1.0);
  next.level = level;
  next.deviceName = deviceName;
  next.percentText = percentText(level);
  next.speakerSymbol = speakerSymbol(level);
  const auto& displays = host_.displays();
  if (auto screen = screenUnderPoint(displays, host_.eventSystem().cursorPosition())) {
    const Rect visible = screen->visibleFrame;
    next.frame = displays.toTopLeft(Rect{visible.midX() - panelSize.width / 2,
                                         visible.maxY() - panelSize.height - topMargin, panelSize.width,
                                         panelSize.height});
  } else if (next.frame.width == 0) {
    next.frame = Rect{0, 0, panelSize.width, panelSize.height};
  }
  next.visible = true;
  model_.set(next);

  // Each step keeps the HUD up for the full delay after it.
  if (dismissal_) dismissal_->cancel();
  dismissal_ = std::make_shared<platform::WorkItem>([this] {
    VolumeHUDModel hidden = model_.value();
    hidden.visible = false;
    model_.set(hidden);
  });
  host_.dispatch().mainQueue().asyncAfter(dismissalDelay, dismissal_);
}

}  // namespace corvane
