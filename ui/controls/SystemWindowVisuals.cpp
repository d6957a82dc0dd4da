#include "ui/controls/SystemWindowVisuals.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include <QCoreApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QThread>

#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace system_window_visuals {

using settings::SystemWindowVisuals::ButtonGlyph;

void requireMainThread() {
  if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread()) {
    throw std::logic_error("window visuals are drawn on the main thread only");
  }
}

std::map<std::string, QImage>& imageCache() {
  static std::map<std::string, QImage> cache;
  return cache;
}

QColor colorOf(ButtonGlyph glyph, bool isActive, double alpha = 1) {
  auto rgb = settings::SystemWindowVisuals::glyphColor(glyph, isActive);
  QColor c = rgb ? QColor::fromRgbF(static_cast<float>(rgb->red), static_cast<float>(rgb->green),
                                    static_cast<float>(rgb->blue))
                 : QColor(142, 142, 147);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// A triangle whose corners are cut `cut` along both edges and joined by curves through the
// corner itself.
QPainterPath roundedTriangle(const std::vector<settings::SystemWindowVisuals::Point>& corners, double u, double cut,
                             double height) {
  auto at = [&](const settings::SystemWindowVisuals::Point& p) { return QPointF(p.x * u, height - p.y * u); };
  QPainterPath path;
  const size_t n = corners.size();
  for (size_t i = 0; i < n; ++i) {
    QPointF corner = at(corners[i]);
    QPointF previous = at(corners[(i + n - 1) % n]);
    QPointF next = at(corners[(i + 1) % n]);
    auto toward = [&](QPointF to) {
      QPointF d = to - corner;
      double length = std::hypot(d.x(), d.y());
      return length > 0 ? corner + d * (cut / length) : corner;
    };
    QPointF in = toward(previous);
    QPointF out = toward(next);
    if (i == 0) path.moveTo(in);
    else path.lineTo(in);
    path.cubicTo(corner, corner, out);
  }
  path.closeSubpath();
  return path;
}

}  // namespace system_window_visuals

namespace SystemWindowVisualImages {

QImage buttonImage(settings::SystemWindowVisuals::ButtonGlyph glyph, const Appearance& appearance, bool isActive) {
  using namespace system_window_visuals;
  requireMainThread();
  const std::string key = settings::SystemWindowVisuals::buttonCacheKey(appearance.name(), glyph, isActive);
  auto& cache = imageCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  const double side = 25.2;
  QImage image(26, 26, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double u = side / 21;
  const QColor color = colorOf(glyph, isActive);
  QRectF circle(0.4 * u, 0.4 * u, side - 0.8 * u, side - 0.8 * u);
  if (glyph == ButtonGlyph::quit) {
    p.setBrush(color);
  } else {
    // From the top-left to the bottom-right (−45 degrees).
    QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
    gradient.setColorAt(0, colorOf(glyph, isActive, appearance.dark ? 0.6 : 0.55));
    gradient.setColorAt(1, colorOf(glyph, isActive, appearance.dark ? 0.45 : 0.4));
    p.setBrush(gradient);
  }
  p.setPen(QPen(color, 0.65 * u));
  p.drawEllipse(circle);

  QPen stroke(glyph == ButtonGlyph::quit ? QColor(Qt::white) : color, 2.1 * u, Qt::SolidLine, Qt::RoundCap,
              Qt::RoundJoin);
  p.setPen(stroke);
  p.setBrush(Qt::NoBrush);
  // The units are unflipped (y up); the image is drawn top down.
  for (const auto& line : settings::SystemWindowVisuals::glyphStrokes(glyph)) {
    QPainterPath path;
    for (size_t i = 0; i < line.size(); ++i) {
      QPointF point(line[i].x * u, side - line[i].y * u);
      if (i == 0) path.moveTo(point);
      else path.lineTo(point);
    }
    p.drawPath(path);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  for (const auto& triangle : settings::SystemWindowVisuals::glyphFills(glyph)) {
    p.drawPath(roundedTriangle(triangle, u, 1.3 * u, side));
  }
  if (glyph == ButtonGlyph::closeTab) {
    QSize size(static_cast<int>(12 * u), static_cast<int>(9 * u));
    if (auto symbol = tintedSymbolImage("xmark.rectangle", size, color)) {
      p.drawImage(QPointF(4.5 * u, side - (6 + 9) * u), *symbol);
    } else {
      // Without the drawing: a small cross in a frame.
      p.setPen(QPen(color, 1.2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      QRectF frame(4.5 * u, side - 15 * u, 12 * u, 9 * u);
      p.drawRoundedRect(frame, 1.5 * u, 1.5 * u);
      QPointF c = frame.center();
      p.drawLine(c + QPointF(-2 * u, -2 * u), c + QPointF(2 * u, 2 * u));
      p.drawLine(c + QPointF(-2 * u, 2 * u), c + QPointF(2 * u, -2 * u));
    }
  }
  p.end();
  cache[key] = image;
  return image;
}

QImage centerImage(const Appearance& appearance) {
  using namespace system_window_visuals;
  requireMainThread();
  const std::string key = settings::SystemWindowVisuals::centerCacheKey(appearance.name());
  auto& cache = imageCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = 35.2;
  QRectF circle(5.09, 5.09, side - 10.18, side - 10.18);
  // A soft shadow one point below, then the white disc and the blue dot.
  for (int i = 3; i >= 1; --i) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, static_cast<int>(0.22 * 255 / (i + 1))));
    p.drawEllipse(circle.translated(0, 1).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5));
  }
  p.setBrush(Qt::white);
  p.drawEllipse(circle);
  double dot = circle.width() * 8 / 30;
  p.setBrush(QColor::fromRgbF(0.0f, 0.48f, 1.0f));
  p.drawEllipse(QRectF(circle.center().x() - dot / 2, circle.center().y() - dot / 2, dot, dot));
  p.end();
  cache[key] = image;
  return image;
}

std::optional<QImage> actionImage(const MappingAction& action, TrackpadRegion region, const Appearance& appearance) {
  auto choice = settings::SystemWindowVisuals::actionImage(action, region);
  if (!choice) return std::nullopt;
  if (!choice->glyph) return centerImage(appearance);
  return buttonImage(*choice->glyph, appearance, true);
}

std::optional<Contour> contour(const Appearance&, double, double) {
  system_window_visuals::requireMainThread();
  // No window here offers its corner mask; callers fall back to their own drawing.
  return std::nullopt;
}

}  // namespace SystemWindowVisualImages

SystemSymbolTextView::SystemSymbolTextView(const QString& text, std::string_view systemImage, int spacing,
                                           std::optional<int> iconWidth, std::optional<QFont> iconFont,
                                           Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent) {
  using Style = settings::SystemSymbolText::InlineStyle;
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(spacing);
  text_ = new QLabel(this);
  const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
  switch (settings::SystemSymbolText::inlineStyle(systemImage)) {
    case Style::information: {
      // The outline information symbol (also for the filled name) in the text's line, a
      // space's width from it.
      text_->setText(text);
      if (auto icon = symbolImage("info.circle")) {
        auto* inlineSymbol = new QLabel(this);
        inlineSymbol->setObjectName("info.circle");
        inlineSymbol->setPixmap(icon->pixmap(QSize(12, 12)));
        line->setSpacing(4);
        line->addWidget(inlineSymbol, 0, vertical);
      } else {
        text_->setText(QString::fromUtf8("\u24D8 ") + text);
      }
      break;
    }
    case Style::warning:
      text_->setText(QString::fromStdString(settings::SystemSymbolText::warningText(text.toStdString())));
      break;
    case Style::separateSymbol: {
      symbol_ = new QLabel(this);
      // The symbol takes the icon font's size when one is given, else the 13-point default, in
      // the text's colour.
      const int points = iconFont ? std::max(1, QFontInfo(*iconFont).pixelSize()) : 13;
      if (auto image = tintedSymbolImage(systemImage, QSize(points, points), palette().color(QPalette::WindowText))) {
        symbol_->setPixmap(QPixmap::fromImage(*image));
      }
      if (iconWidth) symbol_->setFixedWidth(*iconWidth);
      symbol_->setAlignment(Qt::AlignCenter);
      line->addWidget(symbol_, 0, vertical);
      text_->setText(text);
      break;
    }
  }
  line->addWidget(text_, 0, vertical);
  line->addStretch(1);
}

}  // namespace corvane::ui
