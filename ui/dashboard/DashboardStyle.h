#pragma once
// Colours and card drawing shared by the dashboard, the device center and the battery
// indicator, from the palette's appearance; fonts are the controls' (`controlFont`).

#include <string>
#include <string_view>

#include "app/dashboard/DeviceBatteryPresentation.h"
#include "app/dashboard/DeviceCenterModel.h"
#include "ui/common/LocalizedText.h"

#include <QColor>
#include <QString>

class QPainter;
class QRectF;
class QWidget;

namespace corvane::ui {

struct Appearance;

QColor dashboardSystemGreen(const Appearance& appearance);
QColor dashboardSystemOrange(const Appearance& appearance);
QColor dashboardSystemRed(const Appearance& appearance);
QColor batteryColor(DeviceBatteryColor color, const Appearance& appearance);
QColor deviceCenterTextColor(DeviceCenterTextColor color, const Appearance& appearance);
// A rounded card: `fillOpacity` and `strokeOpacity` of the label colour.
void drawDashboardCard(QPainter& painter, const QRectF& rect, const Appearance& appearance, double radius,
                       double fillOpacity, double strokeOpacity, double lineWidth);

}  // namespace corvane::ui
