#include "ui/panels/WindowGlyphImages.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "app/panels/WindowGlyphModels.h"
#include "ui/panels/PanelPainting.h"

namespace corvane::ui {

namespace {

QRectF glyphQRect(const Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }

// The square's y grows upward; the image's downward.
QRectF glyphMapped(const Rect& square, const Rect& screen) {
  Rect mapped = panels::mapGlyphRect(square, screen);
  double flippedY = screen.minY() + screen.maxY() - mapped.maxY();
  return QRectF(mapped.x, flippedY, mapped.width, mapped.height);
}

QImage glyphCanvas(double width, double height, double scale) {
  QImage image(std::max(1, static_cast<int>(std::ceil(width * scale))),
               std::max(1, static_cast<int>(std::ceil(height * scale))), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  return image;
}

// The masked style: a white (or dark) rounded screen with the region in blue, frames outlined
// and a separator rim, all casting one soft shadow.
void drawMaskedGlyph(QPainter& painter, const Rect& drawing, double inset, const Appearance& look,
                     const panels::WindowGlyphGeometry& geometry) {
  Rect screen = panels::glyphScreenRect(drawing, inset);
  QRectF screenRect = glyphQRect(screen);
  double radius = panels::glyphCornerRadius(screen);
  QPainterPath shape;
  shape.addRoundedRect(screenRect, radius, radius);
  // One shadow for the whole glyph: offset one point down, soft.
  QPainterPath shadow = shape.translated(0, 1);
  painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, 0.22f * 0.5f));
  painter.save();
  painter.setClipPath(shape);
  painter.fillPath(shape, look.dark ? look.unemphasizedSelection : QColor(Qt::white));
  QRectF region = glyphMapped(geometry.region, screen);
  if (geometry.roundedRegion) {
    double r = std::min(region.width(), region.height()) / 3;
    QPainterPath rounded;
    rounded.addRoundedRect(region, r, r);
    painter.fillPath(rounded, look.systemBlue);
  } else {
    painter.fillRect(region, look.systemBlue);
  }
  painter.setPen(QPen(look.separator, 0.5));
  painter.setBrush(Qt::NoBrush);
  for (const Rect& frame : geometry.frames) painter.drawRect(glyphMapped(frame, screen));
  painter.restore();
  painter.setPen(QPen(look.separator, 1.0 / std::max(painter.device()->devicePixelRatioF(), 1.0)));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(shape);
}

// The outline style: a blue outlined screen, its region in blue.
void drawOutlineGlyph(QPainter& painter, const Rect& drawing, double inset, const Appearance& look,
                      const std::optional<panels::WindowGlyphGeometry>& geometry, double lineFactor) {
  Rect screen = panels::glyphScreenRect(drawing, inset);
  double lw = panels::glyphOutlineLineWidth(screen.width, lineFactor);
  Rect outline = screen.insetBy(lw / 2, lw / 2);
  QRectF outlineRect = glyphQRect(outline);
  double radius = std::min(outlineRect.width(), outlineRect.height()) / 3;
  QPainterPath path;
  path.addRoundedRect(outlineRect, radius, radius);
  painter.save();
  painter.setClipPath(path);
  if (geometry) {
    painter.fillRect(outlineRect, look.controlBackground);
    QRectF region = glyphMapped(geometry->region, outline);
    if (geometry->roundedRegion) {
      double r = std::min(region.width(), region.height()) / 3;
      QPainterPath rounded;
      rounded.addRoundedRect(region, r, r);
      painter.fillPath(rounded, look.systemBlue);
    } else {
      painter.fillRect(region, look.systemBlue);
    }
    painter.setPen(QPen(look.systemBlue, lw));
    for (const Rect& frame : geometry->frames) painter.drawRect(glyphMapped(frame, outline));
  }
  painter.restore();
  painter.setPen(QPen(look.systemBlue, lw));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

std::optional<QImage> glyphImageOf(const std::optional<panels::WindowGlyphGeometry>& geometry, const Appearance& look,
                                   double width, double height, double inset, double scale) {
  if (!geometry) return std::nullopt;
  QImage image = glyphCanvas(width, height, scale);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  Rect drawing{0, 0, width, height};
  Rect screen = panels::glyphScreenRect(drawing, inset);
  // A screen too small to shape is drawn in the outline style instead.
  if (screen.height > 0 && std::isfinite(screen.height)) {
    drawMaskedGlyph(painter, drawing, inset, look, *geometry);
  } else {
    drawOutlineGlyph(painter, drawing, inset, look, geometry, 1.0 / 30);
  }
  return image;
}

}  // namespace

namespace WindowLayoutGlyph {

std::optional<QImage> symbolImage(const WindowPanelCommand& command, double width, double height, double scale) {
  double points = std::min(height, 13.0);
  if (!(points > 0) || !(width > 0)) return std::nullopt;
  // Only ever shrunk to fit, never enlarged.
  double side = std::min({points, width, height});
  auto image = panelSymbolImage(command.symbolName(), side, scale, Qt::black);
  if (!image) return std::nullopt;
  image->setDevicePixelRatio(image->width() / side);
  return image;
}

std::optional<QImage> image(const WindowPanelCommand& command, const Appearance& look, double width, double height,
                            double inset, double scale) {
  return glyphImageOf(panels::windowGlyphGeometry(command), look, width, height, inset, scale);
}

std::optional<QImage> snapLayoutImage(const TrackpadSnapLayout& layout, const Appearance& look, double width,
                                      double height, double inset, double scale) {
  return glyphImageOf(panels::snapLayoutGlyphGeometry(layout), look, width, height, inset, scale);
}

QImage emptyScreenImage(const Appearance& look, double width, double height, double inset, double scale) {
  QImage image = glyphCanvas(width, height, scale);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  drawOutlineGlyph(painter, Rect{0, 0, width, height}, inset, look, std::nullopt, 1.0 / 15);
  return image;
}

}  // namespace WindowLayoutGlyph

}  // namespace corvane::ui
