#include "ui/profile/MousePictureView.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ApplicationProfileScopeDecoration.h"
#include "ui/profile/ProfileControls.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace corvane::ui {

namespace mouse_picture_view {

// The SVG of the thumb-wheel picture, loaded once; null when it cannot be read.
QSvgRenderer* thumbWheelRenderer() {
  static QSvgRenderer* renderer = [] {
    auto path = Localization::resourceFolder() / "ThumbWheelMousePreview.svg";
    auto* r = new QSvgRenderer(QString::fromStdString(path.string()));
    if (!r->isValid()) {
      delete r;
      return static_cast<QSvgRenderer*>(nullptr);
    }
    return r;
  }();
  return renderer;
}

// Button 1's and button 2's outlines in image coordinates.
QPainterPath mainButtonOutline(int64_t button) {
  QPainterPath p;
  if (button == 1) {
    p.moveTo(187, 18);
    p.lineTo(187, 94);
    p.quadTo(173, 94, 173, 108);
    p.lineTo(173, 188);
    p.lineTo(101, 188);
    p.lineTo(101, 166);
    p.quadTo(101, 154, 95, 154);
    p.lineTo(54, 160);
    p.cubicTo(55, 78, 108, 18, 187, 18);
  } else {
    p.moveTo(195, 18);
    p.cubicTo(266, 18, 315, 73, 315, 151);
    p.lineTo(315, 174);
    p.quadTo(315, 188, 301, 188);
    p.lineTo(208, 188);
    p.lineTo(208, 110);
    p.quadTo(208, 94, 195, 94);
  }
  p.closeSubpath();
  return p;
}

// One pass of a box blur of `radius` over the alpha of `image` (premultiplied), along rows or
// columns.
void boxBlurPass(QImage& image, int radius, bool alongRows) {
  const int w = image.width();
  const int h = image.height();
  const int lines = alongRows ? h : w;
  const int length = alongRows ? w : h;
  std::vector<int> source(static_cast<size_t>(length));
  for (int line = 0; line < lines; ++line) {
    auto pixel = [&](int i) -> QRgb& {
      return reinterpret_cast<QRgb*>(image.scanLine(alongRows ? line : i))[alongRows ? i : line];
    };
    for (int i = 0; i < length; ++i) source[size_t(i)] = qAlpha(pixel(i));
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? source[size_t(i)] : 0;
    const int window = 2 * radius + 1;
    for (int i = 0; i < length; ++i) {
      const int a = sum / window;
      pixel(i) = qRgba(0, 0, 0, a);
      const int out = i - radius;
      const int in = i + radius + 1;
      if (out >= 0) sum -= source[size_t(out)];
      if (in < length) sum += source[size_t(in)];
    }
  }
}

// The soft shadow (no offset) of what `draw` paints, in `colour` at `opacity`, with the blur
// radius of a shadow of `radius` points: three box passes of about half the radius, which come
// close to the Gaussian of that shadow. Drawn under the painter's current transform.
void paintShadow(QPainter& painter, const QRectF& bounds, double radius, const QColor& colour, double opacity,
                 const std::function<void(QPainter&)>& draw) {
  const QTransform transform = painter.transform();
  const QRect area = transform.mapRect(bounds).toAlignedRect().adjusted(-int(2 * radius), -int(2 * radius),
                                                                        int(2 * radius), int(2 * radius));
  if (area.isEmpty()) return;
  QImage shadow(area.size(), QImage::Format_ARGB32_Premultiplied);
  shadow.fill(Qt::transparent);
  {
    QPainter sp(&shadow);
    sp.setRenderHint(QPainter::Antialiasing);
    sp.translate(-area.topLeft());
    sp.setTransform(transform, true);
    draw(sp);
  }
  const int box = std::max(1, int(std::lround(radius / 2)));
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurPass(shadow, box, true);
    boxBlurPass(shadow, box, false);
  }
  {
    QPainter tint(&shadow);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(shadow.rect(), withAlpha(colour, opacity * colour.alphaF()));
  }
  painter.save();
  painter.resetTransform();
  painter.drawImage(area.topLeft(), shadow);
  painter.restore();
}

}  // namespace mouse_picture_view

MousePictureView::MousePictureView(QWidget* parent) : QWidget(parent) { setFixedSize(kWidth, kHeight); }

void MousePictureView::setDevice(const DeviceIdentity& device) {
  kind_ = mouse_picture::kind(device);
  update();
}

void MousePictureView::setActiveButton(std::optional<int64_t> button) {
  if (button == activeButton_) return;
  activeButton_ = button;
  update();
}

void MousePictureView::setShowsLiveInputFeedback(bool shows) {
  showsLiveInputFeedback_ = shows;
  update();
}

void MousePictureView::setFlatTopTrailingCorner(bool flat) {
  flatTopTrailing_ = flat;
  update();
}

void MousePictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Appearance look = appearance(*this);
  const QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
  QPainterPath shape =
      applicationProfileScopePath(bounds, ApplicationProfileScopePanelShape{flatTopTrailing_, false, 0});
  painter.setClipPath(shape);
  const QRectF content(10, 0, width() - 20, height());
  const QRectF pictureArea(content.left(), 0, content.width(),
                           content.height() - mouse_picture::kCaptionHeight - mouse_picture::kCaptionBottomGap);
  const bool thumbWheel = kind_ == MousePictureKind::thumbWheel && mouse_picture_view::thumbWheelRenderer();
  if (thumbWheel) {
    paintThumbWheelPicture(painter, pictureArea, look.dark);
  } else {
    paintGenericPicture(painter, pictureArea);
  }
  if (auto caption = mouse_picture::caption(showsLiveInputFeedback_, activeButton_)) {
    QFont font = this->font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(look.secondaryLabel);
    QRectF captionRect(content.left(), pictureArea.bottom(), content.width(), mouse_picture::kCaptionHeight);
    painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
                     QString::fromStdString(*caption));
  }
  painter.setClipping(false);
  // The square corner marks an application profile's panel: its glow and border go with it.
  if (flatTopTrailing_) paintApplicationProfileScope(painter, bounds, shape, look);
  painter.setPen(QPen(profileHairline(look.dark), 0.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(shape);
}

void MousePictureView::paintThumbWheelPicture(QPainter& painter, const QRectF& area, bool dark) {
  const auto layout = mouse_picture::imageLayout(Size{area.width(), area.height()});
  const Rect& r = layout.imageRect;
  QRectF target(area.left() + r.x, area.top() + r.y, r.width, r.height);
  if (target.width() < 1) return;
  QImage image(target.size().toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter ip(&image);
    ip.setRenderHint(QPainter::Antialiasing);
    mouse_picture_view::thumbWheelRenderer()->render(&ip, QRectF(QPointF(0, 0), target.size()));
    if (dark) {
      // The dark appearance multiplies the picture by a dim blue-grey.
      ip.setCompositionMode(QPainter::CompositionMode_Multiply);
      ip.fillRect(image.rect(), QColor::fromRgbF(0.36f, 0.39f, 0.43f));
      ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
      mask.fill(Qt::transparent);
      QPainter mp(&mask);
      mouse_picture_view::thumbWheelRenderer()->render(&mp, QRectF(QPointF(0, 0), target.size()));
      mp.end();
      ip.drawImage(0, 0, mask);
    }
  }
  painter.drawImage(target.topLeft(), image);
  auto hotspot = mouse_picture::thumbWheelHighlight(activeButton_);
  if (!hotspot) return;
  const Rect f = mouse_picture::hotspotFrame(layout, *hotspot);
  QRectF frame(area.left() + f.x, area.top() + f.y, f.width, f.height);
  QPainterPath path;
  if (hotspot->button == 1 || hotspot->button == 2) {
    QTransform map;
    map.translate(frame.left(), frame.top());
    map.scale(frame.width() / hotspot->rect.width, frame.height() / hotspot->rect.height);
    map.translate(-hotspot->rect.x, -hotspot->rect.y);
    path = map.map(mouse_picture_view::mainButtonOutline(hotspot->button));
  } else {
    const double radius = hotspot->corner * frame.width() / hotspot->rect.width;
    path.addRoundedRect(frame, radius, radius);
  }
  const QColor accent = appearance(*this).accent;
  painter.save();
  painter.translate(frame.center());
  painter.rotate(hotspot->rotation);
  painter.translate(-frame.center());
  // Filled at 0.24, outlined at 0.74 (2 points, mitred up to 10), over its accent glow at 0.45
  // of radius 14.
  auto highlight = [&](QPainter& p) {
    p.fillPath(path, withAlpha(accent, 0.24));
    QPen outline(withAlpha(accent, 0.74), 2);
    outline.setJoinStyle(Qt::MiterJoin);
    outline.setMiterLimit(10);
    p.strokePath(path, outline);
  };
  mouse_picture_view::paintShadow(painter, path.boundingRect(), 14, accent, 0.45, highlight);
  highlight(painter);
  painter.restore();
}

void MousePictureView::paintGenericPicture(QPainter& painter, const QRectF& area) {
  const auto layout = mouse_picture::genericLayout(Size{area.width(), area.height()});
  const double s = layout.scale;
  if (s <= 0) return;
  const Appearance look = appearance(*this);
  painter.save();
  painter.translate(area.left() + layout.shapeRect.x, area.top() + layout.shapeRect.y);
  painter.scale(s, s);
  const QRectF frame(0, 0, mouse_picture::kGenericWidth, mouse_picture::kGenericHeight);
  // Body with a soft shadow below: black at 0.12, radius 10, 5 points down.
  QPainterPath body;
  body.addRoundedRect(frame, 42, 42);
  mouse_picture_view::paintShadow(painter, frame.translated(0, 5), 10 * s, Qt::black, 0.12,
                                  [&](QPainter& p) { p.fillPath(body.translated(0, 5), Qt::black); });
  QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
  gradient.setColorAt(0, look.controlBackground);
  gradient.setColorAt(1, withAlpha(look.label, 0.12).toRgb());
  QColor bottom = look.controlBackground;
  bottom = QColor::fromRgbF(bottom.redF() * 0.88f + look.label.redF() * 0.12f,
                            bottom.greenF() * 0.88f + look.label.greenF() * 0.12f,
                            bottom.blueF() * 0.88f + look.label.blueF() * 0.12f);
  gradient.setColorAt(1, bottom);
  painter.fillPath(body, gradient);
  const auto active = activeButton_;
  auto isActive = [&](int64_t n) { return active && *active == n; };
  QFont numbers = font();
  numbers.setPixelSize(8);
  numbers.setBold(true);
  painter.setFont(numbers);
  for (int64_t n : {1, 2}) {
    QRectF r = n == 1 ? QRectF(0, 0, 51.5, 58) : QRectF(52.5, 0, 51.5, 58);
    QPainterPath button = n == 1 ? roundedPanelPath(r, 40, 3, 5, 5)
                                 : roundedPanelPath(r, 3, 40, 5, 5);
    painter.fillPath(button, isActive(n) ? withAlpha(look.accent, 0.85) : QColor(255, 255, 255, 23));
    painter.setPen(look.secondaryLabel);
    painter.drawText(r, Qt::AlignCenter, QString::number(n));
  }
  painter.setPen(Qt::NoPen);
  for (const auto& h : mouse_picture::genericHotspots()) {
    if (h.button == 1 || h.button == 2) continue;
    const bool wheel = h.button == 101 || h.button == 102;
    QRectF r(h.rect.x, h.rect.y, h.rect.width, h.rect.height);
    QColor fill = isActive(h.button) ? look.accent : withAlpha(look.secondaryLabel, wheel ? 0.45 : 0.35);
    auto capsule = [&](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawRoundedRect(r, h.rect.width / 2, h.rect.width / 2);
    };
    // An active wheel half glows in the accent at 0.7, radius 7.
    if (wheel && isActive(h.button)) mouse_picture_view::paintShadow(painter, r, 7 * s, look.accent, 0.7, capsule);
    capsule(painter);
  }
  painter.restore();
}

}  // namespace corvane::ui
