#include "ui/windows/ResizeCornerFeedbackWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>

#include "ui/common/OverlayWindow.h"
#include "ui/windows/ResizeCornerBracket.h"

namespace corvane::ui {

ResizeCornerFeedbackWindow::ResizeCornerFeedbackWindow() {
  configureOverlayWindow(*this, OverlayWindowOptions{OverlayWindowLevel::statusBar, true});
}

void ResizeCornerFeedbackWindow::show(WindowResizeCorner corner, const Rect& frame) {
  corner_ = corner;
  update(frame);
  if (!placed_) return;
  showOverlayWindow(*this, geometry());
  QWidget::update();
}

void ResizeCornerFeedbackWindow::update(const Rect& frame) {
  const auto overlay = ResizeCornerBracket::overlayFrame(frame);
  if (!overlay) return;
  setGeometry(QRect(qRound(overlay->x), qRound(overlay->y), qRound(overlay->width), qRound(overlay->height)));
  placed_ = true;
  QWidget::update();
}

void ResizeCornerFeedbackWindow::hide() { QWidget::hide(); }

void ResizeCornerFeedbackWindow::paintEvent(QPaintEvent*) {
  const auto p = ResizeCornerBracket::path(corner_, Size{static_cast<double>(width()), static_cast<double>(height())});
  QPainterPath path(QPointF(p.horizontalEnd.x, p.horizontalEnd.y));
  // The arm runs to the corner and turns through a 22-point arc tangent to both edges.
  const double r = ResizeCornerBracket::cornerRadius;
  const double dx = p.horizontalEnd.x > p.corner.x ? r : -r;
  const double dy = p.verticalEnd.y > p.corner.y ? r : -r;
  path.lineTo(p.corner.x + dx, p.corner.y);
  path.quadTo(QPointF(p.corner.x, p.corner.y), QPointF(p.corner.x, p.corner.y + dy));
  path.lineTo(p.verticalEnd.x, p.verticalEnd.y);

  const QColor accent = palette().color(QPalette::Highlight);
  const QColor highlight = QColor::fromRgbF(accent.redF() + (1 - accent.redF()) * 0.55,
                                            accent.greenF() + (1 - accent.greenF()) * 0.55,
                                            accent.blueF() + (1 - accent.blueF()) * 0.55);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Two wide accent glows under the line, then the line in the lighter highlight.
  struct Stroke {
    QColor colour;
    double width;
    double opacity;
  };
  const Stroke strokes[] = {{accent, 3 + 2 * 22, 0.42 * 0.3}, {accent, 3 + 2 * 12, 0.65 * 0.3},
                            {accent, 3 + 2 * 3, 0.6}, {highlight, ResizeCornerBracket::lineWidth, 1.0}};
  for (const auto& s : strokes) {
    QColor c = s.colour;
    c.setAlphaF(s.opacity);
    painter.setPen(QPen(c, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
  }
}

}  // namespace corvane::ui
