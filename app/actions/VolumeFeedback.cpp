#include "app/actions/VolumeFeedback.h"

#include <cmath>

namespace corvane {

std::string VolumeHUDModel::symbolForLevel(double level) {
  if (level <= 0.001) return "speaker.slash.fill";
  if (level < 0.34) return "speaker.wave.1";
  if (level < 0.67) return "speaker.wave.2";
  return "speaker.wave.3";
}

std::string VolumeHUDModel::percentForLevel(double level) {
  return std::to_string(static_cast<long long>(std::round(level * 100))) + "%";
}

VolumeFeedbackController::~VolumeFeedbackController() {
  if (dismissalWorkItem_) dismissalWorkItem_->cancel();
}

void VolumeFeedbackController::show(const std::string& deviceName, float level, std::optional<Point> panelOrigin) {
  double clamped = static_cast<double>(level);
  if (!(clamped >= 0)) clamped = 0;
  if (clamped > 1) clamped = 1;
  VolumeHUDModel m;
  m.deviceName = deviceName;
  m.level = clamped;
  m.percentText = VolumeHUDModel::percentForLevel(clamped);
  m.speakerSymbol = VolumeHUDModel::symbolForLevel(clamped);
  m.showCount = ++shows_;
  m.panelOrigin = panelOrigin;
  model_.set(m);
  // A hide scheduled by an earlier step never hides a later one.
  if (dismissalWorkItem_) dismissalWorkItem_->cancel();
  dismissalWorkItem_ = std::make_shared<platform::WorkItem>([this] { dismiss(); });
  mainQueue_.asyncAfter(kDismissDelay, dismissalWorkItem_);
}

void VolumeFeedbackController::dismiss() { model_.set(std::nullopt); }

}  // namespace corvane
