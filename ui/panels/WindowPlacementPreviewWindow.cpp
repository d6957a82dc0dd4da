#include "ui/panels/WindowPlacementPreviewWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/common/OverlayWindow.h"

namespace corvane::ui {

WindowPlacementPreviewWindow::WindowPlacementPreviewWindow() : QWidget(nullptr) {
  configureOverlayWindow(*this, {OverlayWindowLevel::floating, true});
  setAccessibleName(QString::fromStdString(localizedString("windowTiling.title")));
  // Joins every Space and stays out of window cycling: the toolkit's tool windows already do.
  setProperty("corvaneJoinsAllSpaces", true);
}

WindowPlacementPreviewWindow::~WindowPlacementPreviewWindow() = default;

Rect WindowPlacementPreviewWindow::currentFrame() const {
  QRect g = geometry();
  return {static_cast<double>(g.x()), static_cast<double>(g.y()), static_cast<double>(g.width()),
          static_cast<double>(g.height())};
}

void WindowPlacementPreviewWindow::setBorderWidth(double width) {
  borderWidth_ = width;
  update();
}

void WindowPlacementPreviewWindow::animateFrame(const Rect& frame, double duration) {
  QRect target = QRectF(frame.x, frame.y, frame.width, frame.height).toAlignedRect();
  stopAnimation();
  if (duration <= 0) {
    setGeometry(target);
    return;
  }
  glide_ = new QPropertyAnimation(this, "geometry", this);
  glide_->setDuration(static_cast<int>(duration * 1000));
  glide_->setStartValue(geometry());
  glide_->setEndValue(target);
  glide_->setEasingCurve(glideCurve());
  glide_->start(QAbstractAnimation::DeleteWhenStopped);
  connect(glide_, &QObject::destroyed, this, [this] { glide_ = nullptr; });
}

QEasingCurve WindowPlacementPreviewWindow::glideCurve() {
  QEasingCurve curve;
  curve.setCustomType([](qreal linear) { return static_cast<qreal>(panels::placementPreviewGlideProgress(linear)); });
  return curve;
}

void WindowPlacementPreviewWindow::stopAnimation() {
  if (glide_) glide_->stop();
}

void WindowPlacementPreviewWindow::orderFront() {
  if (!QWidget::isVisible()) show();
  raise();
}

void WindowPlacementPreviewWindow::orderOut() { hide(); }

void WindowPlacementPreviewWindow::close() { QWidget::close(); }

void WindowPlacementPreviewWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  Appearance look = appearance(*this);
  double inset = panels::kPlacementPreviewInset;
  QRectF region = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  QPainterPath shape;
  shape.addRoundedRect(region, 8, 8);
  QColor fill = look.accent;
  fill.setAlphaF(0.28f);
  painter.fillPath(shape, fill);
  if (borderWidth_ > 0) {
    double half = borderWidth_ / 2;
    painter.setPen(QPen(look.accent, borderWidth_));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(region.adjusted(half, half, -half, -half), 8 - half, 8 - half);
  }
}

std::unique_ptr<panels::WindowPlacementPreviews> makeWindowPlacementPreviews(std::function<bool()> reduceMotion) {
  return std::make_unique<panels::WindowPlacementPreviews>(
      [] { return std::make_unique<WindowPlacementPreviewWindow>(); }, std::move(reduceMotion));
}

}  // namespace corvane::ui
