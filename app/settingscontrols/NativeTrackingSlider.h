#pragma once
// The decisions of the settings sliders: snapping a raw knob position to the steps, the one
// commit rule (write only a change of more than a millionth), the tracking slider that keeps
// the knob alone while the user drags it, and the sheet size sync that coalesces a burst of
// content-size requests into one resize.

#include <functional>
#include <memory>
#include <optional>

#include "app/settingscontrols/SettingBinding.h"
#include "platform/Dispatch.h"

namespace corvane::settings {

struct SliderRange {
  double lower = 0;
  double upper = 1;
  bool operator==(const SliderRange&) const = default;
};

// Snaps `value` to lower + n × step (n rounded, halves away from zero) when a step is given,
// then clamps into the range.
double snappedSliderValue(double value, SliderRange range, std::optional<double> step);
// Writes the snapped value when it differs from the binding's by more than 1e-6; returns
// whether it wrote.
bool commitSliderValue(const SettingBinding<double>& binding, double raw, SliderRange range,
                       std::optional<double> step);

// What a slider control shows and when it writes, for a slider bound to a double.
class NativeTrackingSlider {
 public:
  enum class ControlSize { mini, small, regular, large, extraLarge };

  struct Inputs {
    SettingBinding<double> value;
    SliderRange range;
    std::optional<double> step;
    int tickMarkCount = 0;
    bool isContinuous = true;
    bool isEnabled = true;
    ControlSize controlSize = ControlSize::regular;
  };

  explicit NativeTrackingSlider(Inputs inputs) : inputs_(std::move(inputs)) {}

  // A new render from the owner. Returns the knob position to show, or none while the user
  // drags (the knob stays under the pointer).
  std::optional<double> update(Inputs inputs);
  // The control's action (during a drag when continuous, at the release otherwise).
  void valueChanged(double sliderValue) { commit(sliderValue); }
  // A press begins: ignored (false) while disabled.
  bool beginTracking();
  // The press ended: commits once more and returns the snapped knob position.
  double endTracking(double sliderValue);

  double displayedValue(double value) const { return snappedSliderValue(value, inputs_.range, inputs_.step); }
  bool isTrackingPointer() const { return tracking_; }
  const Inputs& inputs() const { return inputs_; }
  // Mini, small and large are themselves; every other size is regular.
  static ControlSize effectiveControlSize(ControlSize size);

 private:
  void commit(double sliderValue) { commitSliderValue(inputs_.value, sliderValue, inputs_.range, inputs_.step); }

  Inputs inputs_;
  bool tracking_ = false;
};

// Makes a window's content follow the size its content reports; sizes requested in one turn
// of the main queue are applied once, the last one winning.
class NativeSheetSizeSync : public std::enable_shared_from_this<NativeSheetSizeSync> {
 public:
  // The window being resized, as the sync sees it.
  struct Window {
    std::function<std::pair<double, double>()> contentSize;
    std::function<void(double width, double height)> setContentSize;
    // Lays the content out at once after a resize.
    std::function<void()> layoutNow;
  };

  static std::shared_ptr<NativeSheetSizeSync> make(platform::DispatchQueue& mainQueue);

  void setWindow(std::optional<Window> window) { window_ = std::move(window); }
  // Owners clear both when their view leaves the window.
  void detach() {
    window_.reset();
    pendingSize_.reset();
  }
  void requestContentSize(double width, double height);
  void applyContentSize(double width, double height);

  bool isScheduled() const { return scheduled_; }
  std::optional<std::pair<double, double>> pendingSize() const { return pendingSize_; }

 private:
  explicit NativeSheetSizeSync(platform::DispatchQueue& mainQueue) : mainQueue_(mainQueue) {}

  platform::DispatchQueue& mainQueue_;
  std::optional<Window> window_;
  std::optional<std::pair<double, double>> pendingSize_;
  bool scheduled_ = false;
};

}  // namespace corvane::settings
