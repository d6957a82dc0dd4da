#include "ui/editor/SequenceGlyphs.h"

#include "ui/titles/SymbolImages.h"

#include <QPainterPath>

#include <cmath>
#include <utility>

namespace corvane::ui {

void drawSequenceGlyph(QPainter& painter, const QRectF& r, SequenceGlyph glyph, QColor tint, double opacity) {
  tint.setAlphaF(tint.alphaF() * opacity);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double unit = std::min(r.width(), r.height());
  const QPointF c = r.center();
  QPen pen(tint, std::max(1.0, unit * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // A catalogued symbol, filling `scale` of the rectangle around its centre.
  auto symbol = [&](const char* name, double scale = 1) {
    const QRectF area(QPointF(c.x() - r.width() * scale / 2, c.y() - r.height() * scale / 2),
                      QSizeF(r.width() * scale, r.height() * scale));
    const QSize pixels(static_cast<int>(std::ceil(area.width() * 2)), static_cast<int>(std::ceil(area.height() * 2)));
    if (auto image = tintedSymbolImage(name, pixels, tint)) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(area, *image);
      return true;
    }
    return false;
  };
  switch (glyph) {
    case SequenceGlyph::ellipsis:
      if (symbol("ellipsis")) break;
      painter.setPen(Qt::NoPen);
      painter.setBrush(tint);
      for (int i = -1; i <= 1; ++i) painter.drawEllipse(QPointF(c.x() + i * unit * 0.3, c.y()), unit * 0.08, unit * 0.08);
      break;
    case SequenceGlyph::chevronRight:
    case SequenceGlyph::chevronDown: {
      if (symbol(glyph == SequenceGlyph::chevronRight ? "chevron.right" : "chevron.down")) break;
      painter.setPen(pen);
      const double s = unit * 0.2;
      QPainterPath path;
      if (glyph == SequenceGlyph::chevronRight) {
        path.moveTo(c.x() - s * 0.5, c.y() - s);
        path.lineTo(c.x() + s * 0.5, c.y());
        path.lineTo(c.x() - s * 0.5, c.y() + s);
      } else {
        path.moveTo(c.x() - s, c.y() - s * 0.5);
        path.lineTo(c.x(), c.y() + s * 0.5);
        path.lineTo(c.x() + s, c.y() - s * 0.5);
      }
      painter.drawPath(path);
      break;
    }
    case SequenceGlyph::record:
    case SequenceGlyph::recordFilled:
    case SequenceGlyph::pause: {
      // The recording control's symbol is 12 points in its 14-point frame.
      const char* name = glyph == SequenceGlyph::record         ? "record.circle"
                         : glyph == SequenceGlyph::recordFilled ? "record.circle.fill"
                                                                : "pause.circle";
      if (symbol(name, 12.0 / 14.0)) break;
      pen.setWidthF(std::max(1.0, unit * 0.09));
      painter.setPen(pen);
      const double radius = unit * 0.42;
      painter.drawEllipse(c, radius, radius);
      painter.setPen(Qt::NoPen);
      painter.setBrush(tint);
      if (glyph == SequenceGlyph::pause) {
        const double w = unit * 0.1;
        const double h = unit * 0.36;
        painter.drawRect(QRectF(c.x() - w * 1.6, c.y() - h / 2, w, h));
        painter.drawRect(QRectF(c.x() + w * 0.6, c.y() - h / 2, w, h));
      } else {
        const double inner = glyph == SequenceGlyph::recordFilled ? radius * 0.95 : radius * 0.55;
        painter.drawEllipse(c, inner, inner);
      }
      break;
    }
  }
  painter.restore();
}

QImage sequenceGlyphImage(SequenceGlyph glyph, QSize pixelSize, QColor tint, double opacity) {
  QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  drawSequenceGlyph(painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)), glyph, tint, opacity);
  return image;
}

const std::map<editor::SequenceDraftMode, QIcon>& sequenceDraftModeImages() {
  static const std::map<editor::SequenceDraftMode, QIcon> table = [] {
    std::map<editor::SequenceDraftMode, QIcon> images;
    for (auto [mode, name] : {std::pair(editor::SequenceDraftMode::key, "SequenceShortcut"),
                              std::pair(editor::SequenceDraftMode::click, "SequenceClick")}) {
      if (auto image = scalableBundleTemplateImage(name)) images.emplace(mode, *image);
    }
    return images;
  }();
  return table;
}

void drawSequenceStepIcon(QPainter& painter, const QRectF& r, editor::SequenceDraftMode mode, QColor tint,
                          double opacity) {
  tint.setAlphaF(tint.alphaF() * opacity);
  const auto& images = sequenceDraftModeImages();
  if (auto found = images.find(mode); found != images.end()) {
    // A template: only the drawing's shape counts, filled with the tint.
    const QSize pixels(static_cast<int>(std::ceil(r.width() * 2)), static_cast<int>(std::ceil(r.height() * 2)));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(r, tintedDrawing(found->second.pixmap(pixels).toImage(), tint));
    painter.restore();
    return;
  }
  // The symbol is 12 points in the icon's 14-point frame.
  const double scale = 12.0 / 14.0;
  const QSizeF side(r.width() * scale, r.height() * scale);
  const QRectF clock(QPointF(r.center().x() - side.width() / 2, r.center().y() - side.height() / 2), side);
  const QSize pixels(static_cast<int>(std::ceil(clock.width() * 2)), static_cast<int>(std::ceil(clock.height() * 2)));
  if (auto image = tintedSymbolImage("clock", pixels, tint)) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(clock, *image);
    painter.restore();
  }
}

std::optional<QImage> sequenceListClearImage(QSize pixelSize, QColor tint, double opacity) {
  const auto& image = loadedBundleTemplateImage("SequenceListClear");
  if (!image || pixelSize.isEmpty()) return std::nullopt;
  tint.setAlphaF(tint.alphaF() * opacity);
  return tintedDrawing(image->pixmap(pixelSize).toImage(), tint);
}

}  // namespace corvane::ui
