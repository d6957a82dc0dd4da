#include "ui/trackpad/TrackpadMoveGlyphImage.h"

#include <QPainterPath>

namespace corvane::ui {

QColor trackpadMoveGlyphAccent() { return QColor::fromRgbF(0.231373f, 0.525490f, 0.968627f, 1.0f); }

void drawTrackpadMoveGlyph(QPainter& painter, const QRectF& rect, const TrackpadMoveGlyph& glyph, bool dark) {
  using G = TrackpadMoveGlyphGeometry;
  const auto g = G::of(glyph);
  if (!(g.imageSize.width > 0 && g.imageSize.height > 0)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The geometry's drawing area has y growing upward inside a 5-point margin.
  painter.translate(rect.topLeft());
  painter.scale(rect.width() / g.imageSize.width, rect.height() / g.imageSize.height);
  const double areaHeight = g.imageSize.height - 2 * G::margin;
  auto toPainter = [&](Point p) { return QPointF(G::margin + p.x, G::margin + areaHeight - p.y); };
  auto plate = [&](Point origin) {
    QPainterPath path;
    const QPointF topLeft = toPainter({origin.x, origin.y + G::plateHeight});
    path.addRoundedRect(QRectF(topLeft, QSizeF(G::plateWidth, G::plateHeight)), G::plateRadius, G::plateRadius);
    return path;
  };
  const QPainterPath back = plate(g.backPlate);
  const QPainterPath front = plate(g.frontPlate);
  // One shared shadow under both plates, one point down.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.22 * 255)));
  painter.drawPath(back.united(front).translated(0, 1));
  painter.setBrush(dark ? QColor(0x46, 0x46, 0x46) : QColor(Qt::white));
  painter.drawPath(back);
  painter.setBrush(trackpadMoveGlyphAccent());
  painter.drawPath(front);

  const Point tip = g.arrowTip();
  const Point start = g.arrowStart();
  const double b = G::barb;
  Point barb1, barb2;
  switch (g.arrow) {
    case TrackpadDirection::left: barb1 = {tip.x + b, tip.y - b}; barb2 = {tip.x + b, tip.y + b}; break;
    case TrackpadDirection::right: barb1 = {tip.x - b, tip.y + b}; barb2 = {tip.x - b, tip.y - b}; break;
    case TrackpadDirection::up: barb1 = {tip.x - b, tip.y - b}; barb2 = {tip.x + b, tip.y - b}; break;
    case TrackpadDirection::down: barb1 = {tip.x + b, tip.y + b}; barb2 = {tip.x - b, tip.y + b}; break;
  }
  QPainterPath arrow;
  arrow.moveTo(toPainter(start));
  arrow.lineTo(toPainter(tip));
  arrow.moveTo(toPainter(barb1));
  arrow.lineTo(toPainter(tip));
  arrow.lineTo(toPainter(barb2));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(arrow);
  painter.restore();
}

QImage trackpadMoveGlyphImage(const TrackpadMoveGlyph& glyph, bool dark, double scale, double pixelRatio) {
  const auto g = TrackpadMoveGlyphGeometry::of(glyph);
  const QSizeF size(g.imageSize.width * scale, g.imageSize.height * scale);
  QImage image((size * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  image.setDevicePixelRatio(pixelRatio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  drawTrackpadMoveGlyph(painter, QRectF(QPointF(0, 0), size), glyph, dark);
  return image;
}

}  // namespace corvane::ui
