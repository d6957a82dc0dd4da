#include "ui/dashboard/DeviceBatteryIndicator.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/dashboard/DashboardStyle.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {
namespace battery_indicator {

constexpr double kCompactSymbolWidth = 17;
constexpr double kCompactSpacing = 3;
constexpr double kDetailSpacing = 6;
constexpr double kGaugeTerminalWidth = 3;

// The bolt of a charging battery, in a box of `size` centred on `centre`.
QPainterPath boltPath(QPointF centre, double size) {
  const double w = size * 0.6;
  const double h = size;
  const QPointF o(centre.x() - w / 2, centre.y() - h / 2);
  QPainterPath path;
  path.moveTo(o + QPointF(w * 0.62, 0));
  path.lineTo(o + QPointF(0, h * 0.58));
  path.lineTo(o + QPointF(w * 0.45, h * 0.58));
  path.lineTo(o + QPointF(w * 0.35, h));
  path.lineTo(o + QPointF(w, h * 0.40));
  path.lineTo(o + QPointF(w * 0.55, h * 0.40));
  path.closeSubpath();
  return path;
}

// The symbol of the compact style, in a square as wide as its column, centred on the row; an
// outlined battery filled to the symbol's quarter when the symbol is missing.
void drawSymbol(QPainter& painter, const QRectF& box, const std::string& symbol, const QColor& color) {
  const QRectF square(box.left(), box.center().y() - box.width() / 2, box.width(), box.width());
  const int pixels = static_cast<int>(std::ceil(box.width() * painter.device()->devicePixelRatioF()));
  if (const auto image = tintedSymbolImage(symbol, QSize(pixels, pixels), color)) {
    painter.drawImage(square, *image);
    return;
  }
  double level = 0;
  if (symbol == "battery.100percent") level = 1;
  else if (symbol == "battery.75percent") level = 0.75;
  else if (symbol == "battery.50percent") level = 0.5;
  else if (symbol == "battery.25percent") level = 0.25;
  const QRectF body(box.left() + 0.5, box.center().y() - 4, 14, 8);
  painter.setPen(QPen(color, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(body, 2, 2);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawRoundedRect(QRectF(body.right() + 0.8, body.center().y() - 1.5, 1.5, 3), 0.7, 0.7);
  if (level > 0) painter.drawRoundedRect(QRectF(body.left() + 1.5, body.top() + 1.5, (body.width() - 3) * level, body.height() - 3), 1, 1);
}

void drawGauge(QPainter& painter, const QRectF& body, const DeviceBatteryState& state, const QColor& color,
               const Appearance& appearance) {
  QColor back = appearance.secondaryLabel;
  back.setAlphaF(0.12f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(back);
  painter.drawRoundedRect(body, 4, 4);
  const double fill = DeviceBatteryPresentation::gaugeFillWidth(state, body.width());
  if (fill > 0) {
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(body.left() + 2, body.top() + 2, fill, body.height() - 4), 2.5, 2.5);
  }
  QColor outline = appearance.secondaryLabel;
  outline.setAlphaF(0.48f);
  painter.setPen(QPen(outline, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  QColor terminal = appearance.secondaryLabel;
  terminal.setAlphaF(0.52f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(terminal);
  painter.drawRoundedRect(QRectF(body.right() + 2, body.center().y() - 4, kGaugeTerminalWidth, 8), 1.5, 1.5);
  if (DeviceBatteryPresentation::showsChargingBolt(state)) {
    const QPainterPath bolt = boltPath(body.center(), 11);
    painter.setBrush(QColor(0, 0, 0, 51));
    painter.drawPath(bolt.translated(0, 0.5));
    painter.setBrush(Qt::white);
    painter.drawPath(bolt);
  } else if (const auto badge = DeviceBatteryPresentation::gaugeBadgeText(state); !badge.empty()) {
    painter.setPen(appearance.secondaryLabel);
    painter.setFont(controlFont(9, QFont::Bold));
    painter.drawText(body, Qt::AlignCenter, qtText(badge));
  }
}

}  // namespace battery_indicator

DeviceBatteryIndicator::DeviceBatteryIndicator(DeviceBatteryState state, DeviceBatteryIndicatorStyle style, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), style_(style) {
  applyState();
}

void DeviceBatteryIndicator::setState(const DeviceBatteryState& state) {
  if (state == state_) return;
  state_ = state;
  applyState();
  updateGeometry();
  update();
}

void DeviceBatteryIndicator::applyState() {
  const QString help = qtText(DeviceBatteryPresentation::helpText(state_));
  setToolTip(help);
  setAccessibleName(help);
}

QString DeviceBatteryIndicator::shownText() const { return qtText(DeviceBatteryPresentation::text(state_, style_)); }

QFont DeviceBatteryIndicator::textFont() const {
  return style_ == DeviceBatteryIndicatorStyle::compact ? controlFont(10.2, QFont::DemiBold) : controlFont(13, QFont::Normal);
}

double DeviceBatteryIndicator::leadingWidth() const {
  using namespace battery_indicator;
  return style_ == DeviceBatteryIndicatorStyle::compact
             ? kCompactSymbolWidth + kCompactSpacing
             : DeviceBatteryPresentation::kGaugeBodyWidth + 5 + kDetailSpacing;
}

QSize DeviceBatteryIndicator::sizeHint() const {
  const QFontMetricsF metrics(textFont());
  const double height = style_ == DeviceBatteryIndicatorStyle::compact ? std::max(12.0, metrics.height())
                                                                       : std::max(DeviceBatteryPresentation::kGaugeBodyHeight, metrics.height());
  return QSize(static_cast<int>(std::ceil(leadingWidth() + metrics.horizontalAdvance(shownText()))),
               static_cast<int>(std::ceil(height)));
}

void DeviceBatteryIndicator::paintEvent(QPaintEvent*) {
  using namespace battery_indicator;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Appearance look = appearance(*this);
  const QColor color = batteryColor(DeviceBatteryPresentation::color(state_), look);
  const QRectF area = rect();
  if (style_ == DeviceBatteryIndicatorStyle::compact) {
    const QRectF box(0, 0, kCompactSymbolWidth, area.height());
    drawSymbol(painter, box, DeviceBatteryPresentation::symbolName(state_), color);
    if (DeviceBatteryPresentation::showsChargingBolt(state_)) {
      const QPainterPath bolt = boltPath(QPointF(7.5, box.center().y()), 7);
      painter.setPen(QPen(palette().color(QPalette::Window), 1));
      painter.setBrush(color);
      painter.drawPath(bolt);
    }
  } else {
    const QRectF body(0, (area.height() - DeviceBatteryPresentation::kGaugeBodyHeight) / 2,
                      DeviceBatteryPresentation::kGaugeBodyWidth, DeviceBatteryPresentation::kGaugeBodyHeight);
    drawGauge(painter, body, state_, color, look);
  }
  painter.setPen(color);
  painter.setFont(textFont());
  painter.drawText(QRectF(leadingWidth(), 0, area.width() - leadingWidth(), area.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

}  // namespace corvane::ui
