#include "ui/panels/PanelPainting.h"

#include <QApplication>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

QFont panelFont(const QPaintDevice& device, double points, QFont::Weight weight) {
  QFont font = QApplication::font();
  double dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 72;
  // A typographic point is 1/72 inch; the panels measure in screen points, 1/dpi inch here.
  font.setPointSizeF(std::max(points * 72.0 / dpi, 0.5));
  font.setWeight(weight);
  return font;
}

std::optional<QImage> selectionBackgroundImage(const Appearance& appearance) {
  QImage image(64, 128, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return std::nullopt;
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(QRectF(0, 0, 64, 128), accentGradient(appearance.accent, QRectF(0, 0, 64, 128)));
  return image;
}

void paintDiscShadow(QPainter& painter, const QRectF& disc, double opacity, double radius) {
  if (opacity <= 0 || disc.isEmpty()) return;
  painter.save();
  QPainterPath outside;
  outside.addRect(disc.adjusted(-radius * 2, -radius * 2, radius * 2, radius * 2));
  outside.addEllipse(disc);
  outside.setFillRule(Qt::OddEvenFill);
  painter.setClipPath(outside);
  double r = disc.width() / 2;
  QRadialGradient gradient(disc.center(), r + radius);
  double edge = r / (r + radius);
  gradient.setColorAt(0, QColor(0, 0, 0, 0));
  gradient.setColorAt(std::max(edge - 0.001, 0.0), QColor(0, 0, 0, 0));
  gradient.setColorAt(edge, QColor::fromRgbF(0, 0, 0, static_cast<float>(0.2 * opacity)));
  gradient.setColorAt(1, QColor(0, 0, 0, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawEllipse(disc.adjusted(-radius, -radius, radius, radius));
  painter.restore();
}

std::optional<QImage> panelSymbolImage(std::string_view symbol, double points, double scale, const QColor& tint) {
  int side = std::max(1, static_cast<int>(std::ceil(points * std::max(scale, 1.0))));
  return tintedSymbolImage(symbol, QSize(side, side), tint);
}

}  // namespace corvane::ui
