#include "ui/profile/MousePictureView.h"

#include <algorithm>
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

namespace {

// Whether a test stands in for the program's image, and with what.
struct ThumbWheelImageSlot {
  bool replaced = false;
  QSvgRenderer* image = nullptr;
};

ThumbWheelImageSlot& thumbWheelImageSlot() {
  static ThumbWheelImageSlot slot;
  return slot;
}

}  // namespace

std::unique_ptr<QSvgRenderer> readThumbWheelImage(const std::filesystem::path& path) {
  auto image = std::make_unique<QSvgRenderer>(QString::fromStdString(path.string()));
  if (!image->isValid()) return nullptr;
  return image;
}

QSvgRenderer* thumbWheelImage() {
  if (thumbWheelImageSlot().replaced) return thumbWheelImageSlot().image;
  // Kept to the end of the process, past the application object.
  static QSvgRenderer* image =
      readThumbWheelImage(Localization::resourceFolder() / "ThumbWheelMousePreview.svg").release();
  return image;
}

ScopedThumbWheelImage::ScopedThumbWheelImage(std::unique_ptr<QSvgRenderer> image)
    : image_(std::move(image)),
      previousReplaced_(thumbWheelImageSlot().replaced),
      previous_(thumbWheelImageSlot().image) {
  thumbWheelImageSlot() = {true, image_.get()};
}

ScopedThumbWheelImage::~ScopedThumbWheelImage() { thumbWheelImageSlot() = {previousReplaced_, previous_}; }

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

namespace {

// A colour at `opacity` of its own opacity.
QColor faded(const QColor& colour, double opacity) { return withAlpha(colour, colour.alphaF() * opacity); }

// A rectangle of `width` × `height` centred `dx`, `dy` from the origin.
QRectF centredAt(double dx, double dy, double width, double height) {
  return QRectF(dx - width / 2, dy - height / 2, width, height);
}

QPainterPath capsulePath(const QRectF& r) {
  QPainterPath p;
  const double radius = std::min(r.width(), r.height()) / 2;
  p.addRoundedRect(r, radius, radius);
  return p;
}

}  // namespace

void paintDrawnThumbWheelMouse(QPainter& painter, const QRectF& area, std::optional<int64_t> activeButton,
                               const Appearance& look, const QFont& font) {
  const auto layout = mouse_picture::drawnThumbWheelLayout(Size{area.width(), area.height()});
  if (layout.scale <= 0) return;
  const Rect& frame = layout.shapeRect;
  // The 136 × 193 drawing scaled about its centre, its content a further 0.86 of that; every
  // layer below is placed from that centre, y down, in the drawing's own points.
  const double k = layout.scale * mouse_picture::kDrawnThumbWheelContentScale;
  auto isActive = [&](int64_t n) { return activeButton && *activeButton == n; };
  auto glow = [&](const QRectF& bounds, double radius, const std::function<void(QPainter&)>& draw) {
    paintShadow(painter, bounds, radius * k, look.accent, 0.75, draw);
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(area.left() + frame.x + frame.width / 2, area.top() + frame.y + frame.height / 2);
  painter.scale(k, k);
  painter.setPen(Qt::NoPen);

  // Thumb rest: 126 × 155, 22 left of and 20 below the centre, secondary at 0.24 to label at 0.18.
  const QRectF rest = centredAt(-22, 20, 126, 155);
  QLinearGradient restFill(rest.topLeft(), rest.bottomRight());
  restFill.setColorAt(0, faded(look.secondaryLabel, 0.24));
  restFill.setColorAt(1, faded(look.label, 0.18));
  painter.fillPath(roundedPanelPath(rest, 52, 24, 18, 34), restFill);

  // Body: 114 × 202 with corners of 48, control background to label at 0.16, over a black
  // shadow at 0.14 of radius 10, 5 down.
  const QRectF bodyRect = centredAt(0, 0, 114, 202);
  const QPainterPath body = roundedPanelPath(bodyRect, 48, 48, 48, 48);
  QLinearGradient bodyFill(bodyRect.topLeft(), bodyRect.bottomRight());
  bodyFill.setColorAt(0, look.controlBackground);
  bodyFill.setColorAt(1, faded(look.label, 0.16));
  paintShadow(painter, bodyRect.translated(0, 5), 10 * k, Qt::black, 0.14,
              [&](QPainter& p) {
                p.translate(0, 5);
                p.fillPath(body, bodyFill);
              });
  painter.fillPath(body, bodyFill);

  // Main buttons: 1 and 2 side by side (1 apart) at the top of the body's frame, 61 high.
  QFont numbers = font;
  numbers.setPixelSize(8);
  numbers.setBold(true);
  painter.setFont(numbers);
  const double half = (bodyRect.width() - 1) / 2;
  for (int64_t n : {1, 2}) {
    const QRectF r(n == 1 ? bodyRect.left() : bodyRect.left() + half + 1, bodyRect.top(), half, 61);
    const QPainterPath button = n == 1 ? roundedPanelPath(r, 38, 4, 5, 5) : roundedPanelPath(r, 4, 38, 5, 5);
    painter.fillPath(button, isActive(n) ? withAlpha(look.accent, 0.85) : withAlpha(Qt::white, 0.09));
    painter.setPen(look.secondaryLabel);
    painter.drawText(r, Qt::AlignCenter, QString::number(n));
    painter.setPen(Qt::NoPen);
  }

  // Wheel: 10 × 34, 47 above the centre; its press and both directions light it.
  const bool wheelActive = isActive(3) || isActive(101) || isActive(102);
  painter.fillPath(capsulePath(centredAt(0, -47, 10, 34)),
                   wheelActive ? look.accent : faded(look.secondaryLabel, 0.48));

  // Shift button: 24 × 26 with corners of 5, 6 above the centre.
  {
    const QRectF r = centredAt(0, -6, 24, 26);
    const QPainterPath shift = roundedPanelPath(r, 5, 5, 5, 5);
    const QColor fill = isActive(18) ? look.accent : faded(look.secondaryLabel, 0.28);
    if (isActive(18)) glow(r, 8, [&](QPainter& p) { p.fillPath(shift, fill); });
    painter.fillPath(shift, fill);
  }

  // Thumb wheel: left (31) and right (32) halves 1 apart, 40 × 11 together, turned 8 degrees
  // anticlockwise, 60 left of and 45 above the centre.
  {
    painter.save();
    painter.translate(-60, -45);
    painter.rotate(-8);
    const QRectF row = centredAt(0, 0, 40, 11);
    const double width = (row.width() - 1) / 2;
    auto halves = [&](QPainter& p) {
      for (int64_t n : {31, 32}) {
        const QRectF r(n == 31 ? row.left() : row.left() + width + 1, row.top(), width, row.height());
        p.fillPath(capsulePath(r), isActive(n) ? look.accent : faded(look.secondaryLabel, 0.35));
      }
    };
    if (isActive(31) || isActive(32)) glow(row, 8, halves);
    halves(painter);
    painter.restore();
  }

  // Side buttons 4 and 5 (9 × 28, 75 left of the centre, 22 above and 11 below it) and the
  // gesture button (22 across, 42 left and 58 below), each glowing when lit.
  struct Control {
    int64_t button;
    QRectF rect;
    double idleOpacity;
    double glowRadius;
  };
  for (const Control& c : {Control{4, centredAt(-75, -22, 9, 28), 0.34, 8},
                           Control{5, centredAt(-75, 11, 9, 28), 0.34, 8},
                           Control{17, centredAt(-42, 58, 22, 22), 0.28, 10}}) {
    const QPainterPath shape = capsulePath(c.rect);
    const QColor fill = isActive(c.button) ? look.accent : faded(look.secondaryLabel, c.idleOpacity);
    if (isActive(c.button)) glow(c.rect, c.glowRadius, [&](QPainter& p) { p.fillPath(shape, fill); });
    painter.fillPath(shape, fill);
  }
  painter.restore();
}

}  // namespace mouse_picture_view

MousePictureView::MousePictureView(QWidget* parent) : QWidget(parent) { setFixedSize(kWidth, kHeight); }

MousePictureSource MousePictureView::source() const {
  // The image is read only once a thumb-wheel mouse is shown.
  const bool thumbWheel = kind_ == MousePictureKind::thumbWheel;
  return mouse_picture::source(kind_, thumbWheel && mouse_picture_view::thumbWheelImage());
}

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
  switch (source()) {
    case MousePictureSource::thumbWheelImage:
      paintThumbWheelPicture(painter, pictureArea, look.dark);
      break;
    case MousePictureSource::thumbWheelDrawing:
      mouse_picture_view::paintDrawnThumbWheelMouse(painter, pictureArea, activeButton_, look, font());
      break;
    case MousePictureSource::genericDrawing:
      paintGenericPicture(painter, pictureArea);
      break;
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
    mouse_picture_view::thumbWheelImage()->render(&ip, QRectF(QPointF(0, 0), target.size()));
    if (dark) {
      // The dark appearance multiplies the picture by a dim blue-grey.
      ip.setCompositionMode(QPainter::CompositionMode_Multiply);
      ip.fillRect(image.rect(), QColor::fromRgbF(0.36f, 0.39f, 0.43f));
      ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
      mask.fill(Qt::transparent);
      QPainter mp(&mask);
      mouse_picture_view::thumbWheelImage()->render(&mp, QRectF(QPointF(0, 0), target.size()));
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
