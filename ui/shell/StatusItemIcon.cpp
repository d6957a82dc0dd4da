#include "ui/shell/StatusItemIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {

namespace status_item_icon {

QPainterPath mouseBodyPath() {
  QPainterPath p;
  p.moveTo(0.1112808, 4.2346287);
  p.cubicTo(0.152764, 1.8839157, 2.0702248, 0, 4.4213037, 0);
  p.cubicTo(6.772383, 0, 8.6898439, 1.8839192, 8.7313271, 4.2346325);
  p.lineTo(8.8419046, 10.5007057);
  p.cubicTo(8.8855272, 12.9726539, 6.8936367, 15, 4.4213037, 15);
  p.cubicTo(1.9489708, 15, -0.0429195, 12.9726491, 0.0007031, 10.500701);
  p.closeSubpath();
  return p;
}

}  // namespace status_item_icon

QImage drawStatusItemGlyph(const StatusItemPresentation::Glyph& glyph, qreal scale) {
  const int side = static_cast<int>(18 * scale);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The drawing runs from the top left of the mouse downwards.
  painter.translate(4.57869625, 1.5);
  const QPainterPath body = status_item_icon::mouseBodyPath();
  using Inside = StatusItemPresentation::Glyph::Inside;
  if (glyph.inside == Inside::level) {
    const double height = StatusItemPresentation::levelFillHeight(glyph.percent);
    if (height > 0) {
      painter.save();
      painter.setClipPath(body);
      QPainterPath level;
      level.addRoundedRect(QRectF(1, 14.0 - height, 6.8426075, height), 1, 1);
      QColor black(Qt::black);
      black.setAlphaF(static_cast<float>(glyph.opacity));
      painter.fillPath(level, black);
      painter.restore();
    }
  } else if (glyph.inside == Inside::bolt) {
    QPainterPath bolt;
    bolt.moveTo(5.35, 5.2);
    bolt.lineTo(2.75, 9.35);
    bolt.lineTo(4.15, 9.35);
    bolt.lineTo(3.55, 12.15);
    bolt.lineTo(6.25, 7.95);
    bolt.lineTo(4.85, 7.95);
    bolt.closeSubpath();
    painter.fillPath(bolt, Qt::black);
  }
  painter.setPen(QPen(Qt::black, 1));
  painter.drawPath(body);
  QPainterPath wheel;
  wheel.addRoundedRect(QRectF(3.9212646, 2.0, 1.0, 2.8), 0.5, 0.5);
  painter.fillPath(wheel, Qt::black);
  return image;
}

}  // namespace corvane::ui
