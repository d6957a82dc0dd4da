#include "ui/common/OverlayWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariant>

namespace corvane::ui {

void configureOverlayWindow(QWidget& window, const OverlayWindowOptions& options) {
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus;
  if (options.clickThrough) flags |= Qt::WindowTransparentForInput;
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
