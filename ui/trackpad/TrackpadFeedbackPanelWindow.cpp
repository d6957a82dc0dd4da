#include "ui/trackpad/TrackpadFeedbackPanelWindow.h"
#include "ui/titles/SymbolImages.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/common/OverlayWindow.h"
#include "ui/common/TintedImage.h"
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

// A catalogued symbol, tinted and centred in `box` at `pointSize`.
void drawSymbol(QPainter& painter, const std::string& name, const QColor& tint, const QRectF& box, double pointSize) {
  auto icon = symbolImage(name);
  if (!icon) icon = symbolImage("rectangle");
  if (!icon) return;
  const double side = std::max(1.0, pointSize);
  const QImage image = icon->pixmap(QSize(static_cast<int>(side * 2), static_cast<int>(side * 2))).toImage();
  const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
  drawTintedImage(painter, image, false, tint, target.size(), target);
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
        const auto g = TrackpadMoveGlyphGeometry::of(*c.moveGlyph);
        const QSizeF fitted = fittedImageRect(QSizeF(g.imageSize.width, g.imageSize.height), box.size()).size();
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        drawTrackpadMoveGlyph(painter, target, *c.moveGlyph, dark);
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
      // A rounded plate with the action's symbol (the drawn layout glyphs and window visuals
      // come with the window panels).
      painter.setPen(Qt::NoPen);
      painter.setBrush(dark ? QColor(50, 50, 50, 235) : QColor(255, 255, 255, 235));
      painter.drawRoundedRect(box, 8, 8);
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
