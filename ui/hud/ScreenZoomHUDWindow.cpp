#include "ui/hud/ScreenZoomHUDWindow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/common/OverlayWindow.h"

namespace corvane::ui {

ScreenZoomHUDWindow::ScreenZoomHUDWindow(Published<ScreenZoomHUDModel>& model) : QWidget(nullptr) {
  configureOverlayWindow(*this, {OverlayWindowLevel::assistiveTechHigh, true});
  setObjectName("CorvaneScreenZoomHUD");
  subscription_ = model.subscribe([this](const ScreenZoomHUDModel& m) { apply(m); });
}

void ScreenZoomHUDWindow::apply(const ScreenZoomHUDModel& model) {
  model_ = model;
  setAccessibleName(QString::fromStdString(model.text));
  if (!model.visible) {
    hide();
    return;
  }
  const QRect frame(static_cast<int>(std::lround(model.frame.x)), static_cast<int>(std::lround(model.frame.y)),
                    std::max(1, static_cast<int>(std::lround(model.frame.width))),
                    std::max(1, static_cast<int>(std::lround(model.frame.height))));
  showOverlayWindow(*this, frame);
}

void ScreenZoomHUDWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintOverlayPanel(painter, rect(), model_.cornerRadius, QColor(30, 30, 32, 225));

  QFont font = this->font();
  font.setPointSizeF(std::max(1.0, model_.fontSize));
  font.setWeight(QFont::DemiBold);
  painter.setFont(font);
  painter.setPen(QColor(245, 245, 247));
  const QRectF textRect = QRectF(rect()).adjusted(model_.horizontalInset, 0, -model_.horizontalInset, 0);
  const QString text =
      QFontMetricsF(font).elidedText(QString::fromStdString(model_.text), Qt::ElideRight, textRect.width());
  painter.drawText(textRect, Qt::AlignCenter, text);
}

}  // namespace corvane::ui
