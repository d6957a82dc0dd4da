#include "ui/titles/WindowNavigationGlyph.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>

#include "ui/titles/SymbolImages.h"

namespace corvane::ui::WindowNavigationGlyph {

namespace {
constexpr int kNavigationGlyphPixels = 80;

// The six pictures, drawn once at 4× their 20-point design size; a key whose symbols are
// missing has none.
const std::map<NavigationGlyphKey, QImage>& navigationGlyphs() {
  static const std::map<NavigationGlyphKey, QImage> glyphs = [] {
    using S = NavigationGlyphSubject;
    using D = NavigationGlyphDirection;
    std::map<NavigationGlyphKey, QImage> out;
    double unit = kNavigationGlyphPixels / 20.0;
    for (S subject : {S::window, S::desktop, S::application}) {
      for (D direction : {D::left, D::right}) {
        auto base = tintedSymbolImage(navigationBaseSymbol(subject), QSize(kNavigationGlyphPixels, kNavigationGlyphPixels), Qt::black);
        auto arrow = tintedSymbolImage(navigationArrowSymbol(direction), QSize(40, 40), Qt::black);
        if (!base || !arrow) continue;
        QImage image(kNavigationGlyphPixels, kNavigationGlyphPixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The design square's y grows upward.
        Rect box = navigationArrowBox(subject);
        QRectF arrowBox(box.x * unit, (20 - box.y - box.height) * unit, box.width * unit, box.height * unit);
        QRectF whole(0, 0, kNavigationGlyphPixels, kNavigationGlyphPixels);
        if (subject != S::desktop) {
          // Leave a clear margin around the arrow.
          QPainterPath clip;
          clip.addRect(whole);
          clip.addRect(arrowBox.adjusted(-0.5 * unit, -0.5 * unit, 0.5 * unit, 0.5 * unit));
          clip.setFillRule(Qt::OddEvenFill);
          painter.save();
          painter.setClipPath(clip);
          painter.drawImage(whole, *base);
          painter.restore();
        } else {
          painter.drawImage(whole, *base);
        }
        double factor = std::min(arrowBox.height() / arrow->height(), arrowBox.width() / arrow->width());
        QSizeF drawn(arrow->width() * factor, arrow->height() * factor);
        painter.drawImage(QRectF(arrowBox.center().x() - drawn.width() / 2, arrowBox.center().y() - drawn.height() / 2,
                                 drawn.width(), drawn.height()),
                          *arrow);
        painter.end();
        out.emplace(NavigationGlyphKey{subject, direction}, image);
      }
    }
    return out;
  }();
  return glyphs;
}

const QImage* cached(NavigationGlyphKey key) {
  const auto& glyphs = navigationGlyphs();
  auto found = glyphs.find(key);
  return found == glyphs.end() ? nullptr : &found->second;
}
}  // namespace

std::optional<QImage> image(const MappingAction& action, double width, double height, double scale) {
  auto key = navigationGlyphKey(action);
  if (!key) return std::nullopt;
  const QImage* glyph = cached(*key);
  if (!glyph) return std::nullopt;
  auto side = navigationGlyphSide(width, height);
  if (!side) return std::nullopt;
  int pixels = std::max(1, static_cast<int>(std::ceil(*side * scale)));
  // A copy: resizing it never touches the cached picture.
  QImage copy = glyph->scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  copy.setDevicePixelRatio(pixels / *side);
  return copy;
}

std::optional<QImage> picture(NavigationGlyphKey key, QSize pixelSize) {
  const QImage* glyph = cached(key);
  if (!glyph || pixelSize.isEmpty()) return std::nullopt;
  const int side = std::min(pixelSize.width(), pixelSize.height());
  QImage canvas(pixelSize, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.drawImage(QPoint((pixelSize.width() - side) / 2, (pixelSize.height() - side) / 2),
                    glyph->scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  painter.end();
  return canvas;
}

}  // namespace corvane::ui::WindowNavigationGlyph
