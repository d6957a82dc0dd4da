#include "ui/trackpad/TrackpadFeedbackPanelWindow.h"
#include "ui/titles/SymbolImages.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/common/Appearance.h"
#include "ui/common/OverlayWindow.h"
#include "ui/common/TintedImage.h"
#include "ui/controls/SystemWindowVisuals.h"
#include "ui/panels/WindowGlyphImages.h"
#include "ui/trackpad/TrackpadMoveGlyphImage.h"

namespace corvane::ui {

namespace trackpad_feedback_panel_window {
QColor colourOf(TrackpadBadgeColour colour) {
  switch (colour) {
    case TrackpadBadgeColour::blue: return QColor(0, 122, 255);
    case TrackpadBadgeColour::grey: return QColor(142, 142, 147);
    case TrackpadBadgeColour::orange: return QColor(255, 149, 0);
  }
  return QColor(0, 122, 255);
}

QRect toQRect(const Rect& r) {
  return QRect(static_cast<int>(std::lround(r.minX())), static_cast<int>(std::lround(r.minY())),
               static_cast<int>(std::lround(r.absWidth())), static_cast<int>(std::lround(r.absHeight())));
}

// A copy of a mask image in one colour wherever it is opaque. Tinted apart from the panel: the
// tint must not spread over what the panel already drew beneath.
QImage tintedCopy(const QImage& mask, const QColor& tint) {
  QImage out = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&out);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(out.rect(), tint);
  return out;
}

// A catalogued symbol, tinted and centred in `box` at `pointSize`.
void drawSymbol(QPainter& painter, const std::string& name, const QColor& tint, const QRectF& box, double pointSize) {
  auto icon = symbolImage(name);
  if (!icon) icon = symbolImage("rectangle");
  if (!icon) return;
  const double side = std::max(1.0, pointSize);
  const QImage image = icon->pixmap(QSize(static_cast<int>(side * 2), static_cast<int>(side * 2))).toImage();
  const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
  painter.drawImage(target, tintedCopy(image, tint));
}

// The badge's drawn picture filling `box`, when its content has one; false to fall back on the
// symbol.
bool drawPicture(QPainter& painter, const TrackpadBadgeContent& content, const Appearance& look, const QRectF& box,
                 double pixelRatio) {
  using P = TrackpadBadgePicture;
  const P picture = P::of(content);
  // Drawn at the glyph's own size, at the pixels it will cover, then stretched into the box.
  const double density = std::max(1.0, pixelRatio * box.width() / P::glyphWidth);
  std::optional<QImage> image;
  switch (picture.kind) {
    case P::Kind::none: return false;
    case P::Kind::layoutGlyph:
      image = WindowLayoutGlyph::image(*picture.command, look, P::glyphWidth, P::glyphHeight, P::glyphPadding, density);
      break;
    case P::Kind::snapGlyph:
      image = WindowLayoutGlyph::snapLayoutImage(*picture.snapLayout, look, P::glyphWidth, P::glyphHeight,
                                                 P::glyphPadding, density);
      break;
    case P::Kind::emptyScreen:
      image = WindowLayoutGlyph::emptyScreenImage(look, P::glyphWidth, P::glyphHeight, P::glyphPadding, density);
      break;
    case P::Kind::navigation: {
      // A template picture, in the accent colour (grey while the switch is unavailable).
      const double side = std::min(box.width(), box.height()) * 0.8;
      const auto mask = WindowNavigationGlyph::image(picture.navigationAction, side, side, pixelRatio);
      if (!mask) return false;
      const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
      const QColor tint = content.available ? colourOf(TrackpadBadgeColour::blue) : colourOf(TrackpadBadgeColour::grey);
      painter.drawImage(target, tintedCopy(*mask, tint));
      return true;
    }
  }
  if (!image) return false;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(box, *image);
  painter.restore();
  return true;
}

// One outline of a placement preview.
class PreviewOutline final : public QWidget {
 public:
  PreviewOutline() { configureOverlayWindow(*this, {OverlayWindowLevel::floating, true}); }
  double borderWidth = 4;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = borderWidth / 2;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(QColor(0, 122, 255, 40));
    painter.setPen(borderWidth > 0 ? QPen(QColor(0, 122, 255), borderWidth) : QPen(Qt::NoPen));
    painter.drawRoundedRect(r, 10, 10);
  }
};
}  // namespace trackpad_feedback_panel_window

TrackpadFeedbackPanelWindow::TrackpadFeedbackPanelWindow() {
  configureOverlayWindow(*this, {OverlayWindowLevel::statusBar, true});
  setObjectName("TrackpadFeedbackPanel");
}

void TrackpadFeedbackPanelWindow::setBadge(const TrackpadBadgeContent& content, double scale) {
  badge_ = TrackpadFeedbackBadge();
  badge_.scale = scale;
  badge_.setContent(content);
  setAccessibleName(QString::fromStdString(content.label));
  update();
}

void TrackpadFeedbackPanelWindow::setFrame(const Rect& frame) {
  frame_ = frame;
  setGeometry(trackpad_feedback_panel_window::toQRect(frame));
  update();
}

void TrackpadFeedbackPanelWindow::setOrigin(Point origin) {
  frame_ = Rect(origin, frame_.size());
  move(static_cast<int>(std::lround(origin.x)), static_cast<int>(std::lround(origin.y)));
}

void TrackpadFeedbackPanelWindow::orderFront() { showOverlayWindow(*this, trackpad_feedback_panel_window::toQRect(frame_)); }

void TrackpadFeedbackPanelWindow::orderOut() { hide(); }

void TrackpadFeedbackPanelWindow::paintEvent(QPaintEvent*) {
  using namespace trackpad_feedback_panel_window;
  using K = TrackpadBadgeContent::Kind;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto& c = badge_.content();
  const Rect b = badge_.buttonFrame({static_cast<double>(width()), static_cast<double>(height())});
  if (b.absWidth() <= 0) return;
  const QRectF box(b.minX(), b.minY(), b.absWidth(), b.absHeight());
  const bool dark = palette().color(QPalette::Window).lightness() < 128;
  switch (c.kind) {
    case K::none: return;
    case K::moveGlyph:
      if (c.moveGlyph) {
        // The glyph's picture at the badge's scale, scaled proportionally into the button; asked
        // at the pixel ratio that makes it as many pixels as it covers, so it stays sharp.
        const auto g = TrackpadMoveGlyphGeometry::of(*c.moveGlyph);
        const QSizeF size(g.imageSize.width * badge_.scale, g.imageSize.height * badge_.scale);
        if (!(size.width() > 0 && size.height() > 0)) return;
        const QSizeF fitted = fittedImageRect(size, box.size()).size();
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        const double ratio = devicePixelRatioF() * fitted.width() / size.width();
        painter.drawImage(target, trackpadMoveGlyphImage(*c.moveGlyph, dark, badge_.scale, ratio));
      }
      return;
    case K::symbol: {
      // The round bordered button.
      const double side = std::min(box.width(), box.height());
      const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
      painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
      painter.setBrush(dark ? QColor(60, 60, 60, 240) : QColor(255, 255, 255, 240));
      painter.drawEllipse(circle);
      drawSymbol(painter, c.symbolName, colourOf(c.colour), circle, c.symbolPointSize);
      return;
    }
    case K::layoutGlyph:
    case K::tripleLayout:
    case K::snapLayout:
    case K::visual:
    case K::dockSwitch: {
      // A rounded plate with the drawn picture or window-action visual, else the action's symbol.
      painter.setPen(Qt::NoPen);
      painter.setBrush(dark ? QColor(50, 50, 50, 235) : QColor(255, 255, 255, 235));
      painter.drawRoundedRect(box, 8, 8);
      const Appearance look = appearance(*this);
      if (drawPicture(painter, c, look, box, devicePixelRatioF())) return;
      if (c.kind == K::visual) {
        if (auto image = SystemWindowVisualImages::actionImage(c.visualAction, c.visualRegion, look)) {
          // The visual at its own size times the badge's scale, centred, never scaled to fit.
          const QSizeF size = image->deviceIndependentSize() * badge_.scale;
          painter.save();
          painter.setRenderHint(QPainter::SmoothPixmapTransform);
          painter.drawImage(QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                                   size.width(), size.height()),
                            *image);
          painter.restore();
          return;
        }
      }
      std::string name = c.symbolName;
      if (name.empty()) name = c.kind == K::visual || c.kind == K::dockSwitch ? trackpadActionSymbolName(c.visualAction) : "rectangle";
      const QColor tint = c.kind == K::dockSwitch && !c.available ? colourOf(TrackpadBadgeColour::grey)
                                                                   : colourOf(c.colour);
      drawSymbol(painter, name, tint, box, std::min(box.width(), box.height()) * 0.7);
      return;
    }
  }
}

void TrackpadPlacementPreviewWindows::show(const std::vector<Rect>& frames, double borderWidth) {
  while (windows_.size() < frames.size()) {
    windows_.push_back(std::make_unique<trackpad_feedback_panel_window::PreviewOutline>());
  }
  for (size_t i = 0; i < windows_.size(); ++i) {
    auto& w = *windows_[i];
    if (i >= frames.size()) {
      w.hide();
      continue;
    }
    const Rect topLeft = displays_.toBottomLeft(frames[i]);  // the flip is its own inverse
    static_cast<trackpad_feedback_panel_window::PreviewOutline&>(w).borderWidth = borderWidth;
    showOverlayWindow(w, trackpad_feedback_panel_window::toQRect(topLeft));
  }
}

void TrackpadPlacementPreviewWindows::orderOutAll() {
  for (auto& w : windows_) {
    if (w->isVisible()) w->hide();
  }
}

}  // namespace corvane::ui
