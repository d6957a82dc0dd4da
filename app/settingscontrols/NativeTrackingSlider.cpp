#include "app/settingscontrols/NativeTrackingSlider.h"

#include <algorithm>
#include <cmath>

namespace corvane::settings {

double snappedSliderValue(double value, SliderRange range, std::optional<double> step) {
  double v = value;
  if (step && *step > 0) {
    // std::round takes halves away from zero.
    double n = std::round((v - range.lower) / *step);
    v = range.lower + *step * n;
  }
  return std::min(range.upper, std::max(range.lower, v));
}

bool commitSliderValue(const SettingBinding<double>& binding, double raw, SliderRange range,
                       std::optional<double> step) {
  double v = snappedSliderValue(raw, range, step);
  // A NaN binding value compares false; it is replaced.
  if (!(std::abs(binding.value() - v) <= 1e-6)) {
    binding.write(v);
    return true;
  }
  return false;
}

std::optional<double> NativeTrackingSlider::update(Inputs inputs) {
  inputs_ = std::move(inputs);
  if (tracking_) return std::nullopt;
  return displayedValue(inputs_.value.value());
}

bool NativeTrackingSlider::beginTracking() {
  if (!inputs_.isEnabled) return false;
  tracking_ = true;
  return true;
}

double NativeTrackingSlider::endTracking(double sliderValue) {
  commit(sliderValue);
  tracking_ = false;
  return displayedValue(sliderValue);
}

NativeTrackingSlider::ControlSize NativeTrackingSlider::effectiveControlSize(ControlSize size) {
  switch (size) {
    case ControlSize::mini:
    case ControlSize::small:
    case ControlSize::large: return size;
    case ControlSize::regular:
    case ControlSize::extraLarge: return ControlSize::regular;
  }
  return ControlSize::regular;
}

std::shared_ptr<NativeSheetSizeSync> NativeSheetSizeSync::make(platform::DispatchQueue& mainQueue) {
  return std::shared_ptr<NativeSheetSizeSync>(new NativeSheetSizeSync(mainQueue));
}

void NativeSheetSizeSync::requestContentSize(double width, double height) {
  pendingSize_ = {width, height};
  if (scheduled_) return;
  scheduled_ = true;
  std::weak_ptr<NativeSheetSizeSync> weak = weak_from_this();
  mainQueue_.async([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->scheduled_ = false;
    if (auto size = self->pendingSize_) self->applyContentSize(size->first, size->second);
  });
}

void NativeSheetSizeSync::applyContentSize(double width, double height) {
  pendingSize_.reset();
  if (!window_) return;
  double w = std::ceil(width);
  double h = std::max(std::ceil(height), 1.0);
  if (window_->contentSize && window_->contentSize() == std::pair{w, h}) return;
  if (window_->setContentSize) window_->setContentSize(w, h);
  if (window_->layoutNow) window_->layoutNow();
}

}  // namespace corvane::settings
