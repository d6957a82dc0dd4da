#include "app/settingscontrols/PreviewBorderWidthSlider.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/Localization.h"

namespace corvane::settings {

std::optional<double> PreviewBorderWidthSlider::update(Inputs inputs) {
  inputs_ = std::move(inputs);
  if (dragging_) return std::nullopt;
  return inputs_.value.value();
}

bool PreviewBorderWidthSlider::allowsOnlyTickMarkValues() const {
  return (inputs_.range.upper - inputs_.range.lower) / 10 == inputs_.step;
}

std::optional<double> PreviewBorderWidthSlider::stepBy(int direction, double sliderValue, bool isEnabled) {
  if (!isEnabled) return std::nullopt;
  double v = sliderValue + direction * inputs_.step;
  v = std::min(inputs_.range.upper, std::max(inputs_.range.lower, v));
  changed(v);
  return v;
}

double PreviewBorderWidthSlider::endDrag(double sliderValue) {
  changed(sliderValue);
  dragging_ = false;
  return snapped(sliderValue);
}

namespace WindowTransitionControl {

double milliseconds(double durationSeconds) {
  if (!std::isfinite(durationSeconds) || durationSeconds < 0) return 0;
  return std::min(durationSeconds, kMaximumSeconds) * 1000;
}

double secondsForMilliseconds(double milliseconds) {
  double s = milliseconds / 1000;
  if (!std::isfinite(s)) return 0;
  return std::clamp(s, 0.0, kMaximumSeconds);
}

SettingBinding<double> millisecondsBinding(SettingBinding<double> duration) {
  return {[duration] { return milliseconds(duration.value()); },
          [duration](const double& ms) { duration.write(secondsForMilliseconds(ms)); }};
}

std::string valueText(double durationSeconds) {
  return formatLocalized(localizedString("trackpad.options.milliseconds"),
                         {static_cast<int64_t>(std::round(milliseconds(durationSeconds)))});
}

PreviewBorderWidthSlider::Inputs sliderInputs(SettingBinding<double> duration) {
  return {millisecondsBinding(std::move(duration)), {0, 300}, 10, "windowTransition.title"};
}

}  // namespace WindowTransitionControl

}  // namespace corvane::settings
