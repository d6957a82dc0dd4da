#include "ui/common/OverlayWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariant>

namespace corvane::ui {

void configureOverlayWindow(QWidget& window, const OverlayWindowOptions& options) {
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus;
  // A window manager that frames its windows puts a frame window of its own under each one,
  // and that frame takes the clicks the window's empty input region lets through (a resize's
  // corner bracket would take the press meant for the corner's grip). So a click-through overlay
  // is left to no window manager: on X it is an override-redirect window, which no frame wraps.
  if (options.clickThrough) flags |= Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint;
  window.setWindowFlags(flags);
  window.setAttribute(Qt::WA_TranslucentBackground);
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  window.setAttribute(Qt::WA_TransparentForMouseEvents, options.clickThrough);
  window.setFocusPolicy(Qt::NoFocus);
  window.setProperty("corvaneWindowLevel", static_cast<int>(options.level));
}

OverlayWindowLevel overlayWindowLevel(const QWidget& window) {
  return static_cast<OverlayWindowLevel>(window.property("corvaneWindowLevel").toInt());
}

void showOverlayWindow(QWidget& window, const QRect& frame) {
  window.setGeometry(frame);
  if (!window.isVisible()) window.show();
  window.raise();
  window.update();
}

void paintOverlayPanel(QPainter& painter, const QRect& rect, double cornerRadius, const QColor& color) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect, Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect), cornerRadius, cornerRadius);
  painter.fillPath(shape, color);
}

}  // namespace corvane::ui
