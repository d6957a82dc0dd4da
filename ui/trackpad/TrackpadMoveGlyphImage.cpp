#include "ui/trackpad/TrackpadMoveGlyphImage.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane::ui {

namespace trackpad_move_glyph_image {

// One pass of a box blur of the given radius over the alpha of a black shadow, along rows
// (`horizontal`) or columns.
void boxBlurPass(QImage& image, int radius, bool horizontal) {
  const int w = image.width();
  const int h = image.height();
  const int lines = horizontal ? h : w;
  const int length = horizontal ? w : h;
  std::vector<int> alpha(static_cast<size_t>(length));
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int i) -> QRgb* {
      return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(line)) + i
                        : reinterpret_cast<QRgb*>(image.scanLine(i)) + line;
    };
    for (int i = 0; i < length; ++i) alpha[static_cast<size_t>(i)] = qAlpha(*at(i));
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) {
      if (i >= 0 && i < length) sum += alpha[static_cast<size_t>(i)];
    }
    const int window = 2 * radius + 1;
    for (int i = 0; i < length; ++i) {
      *at(i) = qRgba(0, 0, 0, (sum + window / 2) / window);
      const int leaving = i - radius;
      const int entering = i + radius + 1;
      if (leaving >= 0) sum -= alpha[static_cast<size_t>(leaving)];
      if (entering < length) sum += alpha[static_cast<size_t>(entering)];
    }
  }
}

// Fills `shape` with the alpha of `color` in black, blurred by `blurPoints`.
void drawBlurredShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double blurPoints) {
  // Device pixels per point of the painter, so the blur keeps its size at every scale.
  const double pixels = std::sqrt(std::abs(painter.deviceTransform().determinant()));
  if (!(pixels > 0)) return;
  const QRectF area = shape.boundingRect().adjusted(-2 * blurPoints, -2 * blurPoints, 2 * blurPoints, 2 * blurPoints);
  const QSize size(static_cast<int>(std::ceil(area.width() * pixels)), static_cast<int>(std::ceil(area.height() * pixels)));
  if (size.isEmpty()) return;
  QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
  shadow.fill(Qt::transparent);
  {
    QPainter shadowPainter(&shadow);
    shadowPainter.setRenderHint(QPainter::Antialiasing);
    shadowPainter.scale(size.width() / area.width(), size.height() / area.height());
    shadowPainter.translate(-area.topLeft());
    shadowPainter.fillPath(shape, QColor(0, 0, 0, color.alpha()));
  }
  // Three box passes each way come close to a Gaussian; a blur of b points spreads like one of
  // standard deviation b / 2.
  const double sigma = blurPoints / 2 * pixels;
  const int radius = std::max(1, static_cast<int>(std::lround(std::sqrt(sigma * sigma + 0.25) - 0.5)));
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurPass(shadow, radius, true);
    boxBlurPass(shadow, radius, false);
  }
  painter.drawImage(area, shadow);
}

}  // namespace trackpad_move_glyph_image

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
  // One shared shadow under both plates: black at 22 %, one point down, blurred by 3 points.
  trackpad_move_glyph_image::drawBlurredShadow(painter, back.united(front).translated(0, 1), QColor(0, 0, 0, static_cast<int>(0.22 * 255)), 3);
  painter.setPen(Qt::NoPen);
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
