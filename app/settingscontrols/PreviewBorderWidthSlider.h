#pragma once
// The stepped slider of the window-layout settings: snapping to the steps, keyboard and
// accessibility steps of one step, the tick-mark rule, and a knob left alone while dragged.

#include <optional>
#include <string>

#include "app/settingscontrols/NativeTrackingSlider.h"
#include "app/settingscontrols/SettingBinding.h"

namespace corvane::settings {

class PreviewBorderWidthSlider {
 public:
  static constexpr int kTickMarkCount = 11;

  struct Inputs {
    SettingBinding<double> value;
    SliderRange range;
    double step = 1;  // greater than 0
    std::string titleKey;
  };

  explicit PreviewBorderWidthSlider(Inputs inputs) : inputs_(std::move(inputs)) {}

  // A new render; the knob position to show, or none while the knob is dragged.
  std::optional<double> update(Inputs inputs);
  // Values are limited to the tick marks exactly when the ten gaps between them are one step.
  bool allowsOnlyTickMarkValues() const;
  // The control's action: commits the slider's value.
  void changed(double sliderValue) { commitSliderValue(inputs_.value, sliderValue, inputs_.range, inputs_.step); }
  // Arrow keys and accessibility increments: the new slider value, or none when disabled. The
  // caller shows it; the step is committed here.
  std::optional<double> stepBy(int direction, double sliderValue, bool isEnabled);
  void beginDrag() { dragging_ = true; }
  // The press ended: commits once more and returns the snapped knob position.
  double endDrag(double sliderValue);

  double snapped(double value) const { return snappedSliderValue(value, inputs_.range, inputs_.step); }
  bool isDraggingThumb() const { return dragging_; }
  const Inputs& inputs() const { return inputs_; }
  double adjustmentStep() const { return inputs_.step; }

 private:
  Inputs inputs_;
  bool dragging_ = false;
};

// The transition duration, kept in seconds by its owner, shown and edited in milliseconds and
// always written within the 0 to 0.3 seconds the window engine accepts.
namespace WindowTransitionControl {
inline constexpr double kMaximumSeconds = 0.3;
// The milliseconds shown for a stored duration (clamped; negative or not finite shows 0).
double milliseconds(double durationSeconds);
// The seconds stored for a slider position in milliseconds.
double secondsForMilliseconds(double milliseconds);
SettingBinding<double> millisecondsBinding(SettingBinding<double> duration);
// The caption's value text ("trackpad.options.milliseconds" with the rounded milliseconds).
std::string valueText(double durationSeconds);
PreviewBorderWidthSlider::Inputs sliderInputs(SettingBinding<double> duration);
}  // namespace WindowTransitionControl

}  // namespace corvane::settings
