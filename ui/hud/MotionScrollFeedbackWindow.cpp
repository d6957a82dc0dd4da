#include "ui/hud/MotionScrollFeedbackWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/common/OverlayWindow.h"

namespace corvane::ui {

MotionScrollFeedbackWindow::MotionScrollFeedbackWindow(Published<MotionScrollFeedbackModel>& model)
    : QWidget(nullptr) {
  configureOverlayWindow(*this, {OverlayWindowLevel::popUpMenu, true});
  setObjectName("CorvaneMotionScrollFeedback");
  subscription_ = model.subscribe([this](const MotionScrollFeedbackModel& m) { apply(m); });
}

void MotionScrollFeedbackWindow::apply(const MotionScrollFeedbackModel& model) {
  model_ = model;
  if (!model.visible) {
    hide();
    return;
  }
  showOverlayWindow(*this, QRect(static_cast<int>(std::lround(model.frame.x)),
                                 static_cast<int>(std::lround(model.frame.y)), 32, 32));
}

void MotionScrollFeedbackWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The icon: 28 × 28 inset by 2, in the system accent blue.
  const QColor tint(10, 132, 255);
  painter.translate(16, 16);
  if (model_.icon == MotionScrollFeedbackModel::Icon::axisVertical) painter.rotate(90);
  auto arrowHead = [&](double angle) {
    painter.save();
    painter.rotate(angle);
    QPainterPath head;
    head.moveTo(13, 0);
    head.lineTo(7, -5);
    head.lineTo(7, 5);
    head.closeSubpath();
    painter.fillPath(head, tint);
    painter.restore();
  };
  painter.setPen(QPen(tint, 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(-8, 0), QPointF(8, 0));
  arrowHead(0);
  arrowHead(180);
  if (model_.icon == MotionScrollFeedbackModel::Icon::free) {
    painter.drawLine(QPointF(0, -8), QPointF(0, 8));
    arrowHead(90);
    arrowHead(270);
  }
  painter.setBrush(tint);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(0, 0), 2.5, 2.5);
}

}  // namespace corvane::ui
