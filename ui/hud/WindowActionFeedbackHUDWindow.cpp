#include "ui/hud/WindowActionFeedbackHUDWindow.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/common/OverlayWindow.h"

namespace corvane::ui {

namespace WindowActionFeedbackHUDWindowDetail {

// The system font of 13 screen points (one point, one logical pixel, as every panel measures).
QFont panelFont() {
  QFont font = QApplication::font();
  font.setPixelSize(static_cast<int>(WindowActionFeedbackHUDWindow::kFontSize));
  return font;
}

// The text's box: the warning form wraps within its fixed width, the compact form is one line.
QSizeF textSize(const QString& text, bool compact) {
  const QFontMetricsF metrics(panelFont());
  const double measured = std::ceil(metrics.horizontalAdvance(text));
  if (compact) return {measured, metrics.height()};
  const double width = std::min(measured + 2, windowengine::WindowActionFeedbackController::kMaximumWidth);
  const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap | Qt::AlignLeft, text);
  return {width, std::ceil(box.height())};
}

}  // namespace WindowActionFeedbackHUDWindowDetail

WindowActionFeedbackHUDWindow::WindowActionFeedbackHUDWindow(
    Published<std::optional<windowengine::WindowActionFeedbackModel>>& model, const platform::Displays& displays)
    : QWidget(nullptr), displays_(displays) {
  configureOverlayWindow(*this, {OverlayWindowLevel::popUpMenu, true});
  setObjectName("CorvaneWindowActionFeedbackHUD");
  subscription_ =
      model.subscribe([this](const std::optional<windowengine::WindowActionFeedbackModel>& m) { apply(m); });
}

void WindowActionFeedbackHUDWindow::apply(const std::optional<windowengine::WindowActionFeedbackModel>& model) {
  using namespace WindowActionFeedbackHUDWindowDetail;
  if (!model) {
    hide();
    return;
  }
  compact_ = model->compact;
  const QString message = QString::fromStdString(model->message);
  text_ = compact_ ? message : QString::fromUtf8("\u26A0 ") + message;
  setAccessibleName(message);
  const QSizeF content = textSize(text_, compact_);
  const double w = content.width() + 2 * kInset;
  const double h = content.height() + 2 * kInset;
  Rect panel{0, 0, w, h};  // bottom-left space
  if (model->screenVisibleFrame) {
    const Rect& visible = *model->screenVisibleFrame;
    panel = Rect{visible.midX() - w / 2, visible.maxY() - h - windowengine::WindowActionFeedbackController::kTopOffset,
                 w, h};
  }
  const Rect frame = displays_.toTopLeft(panel);
  showOverlayWindow(*this, QRect(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                                 static_cast<int>(std::ceil(frame.width)), static_cast<int>(std::ceil(frame.height))));
  update();
}

void WindowActionFeedbackHUDWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintOverlayPanel(painter, rect(), kCornerRadius, QColor(28, 28, 30, 230));
  painter.setFont(WindowActionFeedbackHUDWindowDetail::panelFont());
  painter.setPen(QColor(235, 235, 240));
  const QRectF box = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
  painter.drawText(box, (compact_ ? 0 : Qt::TextWordWrap) | Qt::AlignLeft | Qt::AlignVCenter, text_);
}

}  // namespace corvane::ui
