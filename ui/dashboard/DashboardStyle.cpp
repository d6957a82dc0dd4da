#include "ui/dashboard/DashboardStyle.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/common/Appearance.h"

namespace corvane::ui {

QColor dashboardSystemGreen(const Appearance& appearance) {
  return appearance.dark ? QColor(48, 209, 88) : QColor(40, 167, 69);
}

QColor dashboardSystemOrange(const Appearance& appearance) {
  return appearance.dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

QColor dashboardSystemRed(const Appearance& appearance) {
  return appearance.dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

QColor batteryColor(DeviceBatteryColor color, const Appearance& appearance) {
  switch (color) {
    case DeviceBatteryColor::secondaryLabel:
      return appearance.secondaryLabel;
    case DeviceBatteryColor::green:
      return dashboardSystemGreen(appearance);
    case DeviceBatteryColor::orange:
      return dashboardSystemOrange(appearance);
    case DeviceBatteryColor::red:
      return dashboardSystemRed(appearance);
  }
  return appearance.secondaryLabel;
}

QColor deviceCenterTextColor(DeviceCenterTextColor color, const Appearance& appearance) {
  switch (color) {
    case DeviceCenterTextColor::label:
      return appearance.label;
    case DeviceCenterTextColor::secondaryLabel:
      return appearance.secondaryLabel;
    case DeviceCenterTextColor::green:
      return dashboardSystemGreen(appearance);
    case DeviceCenterTextColor::orange:
      return dashboardSystemOrange(appearance);
  }
  return appearance.label;
}

void drawDashboardCard(QPainter& painter, const QRectF& rect, const Appearance& appearance, double radius,
                       double fillOpacity, double strokeOpacity, double lineWidth) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = appearance.label;
  fill.setAlphaF(static_cast<float>(fillOpacity));
  QColor stroke = appearance.label;
  stroke.setAlphaF(static_cast<float>(strokeOpacity));
  const double inset = lineWidth / 2;
  painter.setPen(QPen(stroke, lineWidth));
  painter.setBrush(fill);
  painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
  painter.restore();
}

}  // namespace corvane::ui
