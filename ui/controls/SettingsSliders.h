#pragma once
// The sliders of the settings pages over QSlider's integer positions: `DoubleSlider` maps a
// double range onto them; `TrackingSlider` commits during the drag or at the release and
// leaves the knob alone while dragged; `StepSlider` is the tick-marked slider of the window
// layout settings (arrow keys and accessibility steps of one step); `WindowTransitionControl`
// is a caption with the duration in milliseconds over a step slider.

#include <optional>

#include <QLabel>
#include <QSlider>
#include <QWidget>

#include "app/settingscontrols/NativeTrackingSlider.h"
#include "app/settingscontrols/PreviewBorderWidthSlider.h"

namespace corvane::ui {

class DoubleSlider : public QSlider {
  Q_OBJECT

 public:
  explicit DoubleSlider(QWidget* parent = nullptr);
  // `positions` + 1 integer positions cover the range.
  void setDoubleRange(double lower, double upper, int positions);
  double doubleValue() const;
  int positionFor(double value) const;
  // Without sending any signal.
  void showDoubleValue(double value);
  double lower() const { return lower_; }
  double upper() const { return upper_; }

 protected:
  double valueAt(int position) const;

 private:
  double lower_ = 0;
  double upper_ = 1;
};

class TrackingSlider : public DoubleSlider {
  Q_OBJECT

 public:
  explicit TrackingSlider(settings::NativeTrackingSlider::Inputs inputs, QWidget* parent = nullptr);
  void update(settings::NativeTrackingSlider::Inputs inputs);
  const settings::NativeTrackingSlider& model() const { return model_; }

 private:
  settings::NativeTrackingSlider model_;
};

class StepSlider : public DoubleSlider {
  Q_OBJECT

 public:
  explicit StepSlider(settings::PreviewBorderWidthSlider::Inputs inputs, QWidget* parent = nullptr);
  void update(settings::PreviewBorderWidthSlider::Inputs inputs);
  // One step up or down, as the arrow keys and the accessibility actions do; false while
  // disabled.
  bool stepBy(int direction);
  const settings::PreviewBorderWidthSlider& model() const { return model_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void applyRange();
  settings::PreviewBorderWidthSlider model_;
};

// The window record of a sheet size sync for a Qt window: its content is the widget itself.
settings::NativeSheetSizeSync::Window sheetSizeSyncWindow(QWidget* window);

class WindowTransitionControl : public QWidget {
  Q_OBJECT

 public:
  // The control's width; it reports it as its size hint, so that whoever places it gives it that.
  static constexpr int kWidth = 160;

  explicit WindowTransitionControl(settings::SettingBinding<double> duration, QWidget* parent = nullptr);
  void update(settings::SettingBinding<double> duration);
  QSize sizeHint() const override;
  StepSlider* slider() const { return slider_; }
  QLabel* valueLabel() const { return value_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshColors();
  settings::SettingBinding<double> duration_;
  QLabel* title_;
  QLabel* value_;
  StepSlider* slider_;
};

}  // namespace corvane::ui
