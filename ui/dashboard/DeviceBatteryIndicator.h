#pragma once
// One device's battery: `compact` (a battery symbol and a short text, for list rows and the top
// bar) or `detail` (a drawn gauge and the longer text). The help text is the tooltip and the
// accessible name; what is shown comes from `DeviceBatteryPresentation`.

#include "app/dashboard/DeviceBatteryPresentation.h"

#include <QWidget>

namespace corvane::ui {

class DeviceBatteryIndicator final : public QWidget {
 public:
  DeviceBatteryIndicator(DeviceBatteryState state, DeviceBatteryIndicatorStyle style, QWidget* parent = nullptr);

  void setState(const DeviceBatteryState& state);
  const DeviceBatteryState& state() const { return state_; }
  DeviceBatteryIndicatorStyle style() const { return style_; }
  QString shownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyState();
  QFont textFont() const;
  double leadingWidth() const;

  DeviceBatteryState state_;
  DeviceBatteryIndicatorStyle style_;
};

}  // namespace corvane::ui
