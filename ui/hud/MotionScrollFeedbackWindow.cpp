#include "ui/hud/MotionScrollFeedbackWindow.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "core/foundation/Localization.h"
#include "ui/common/OverlayWindow.h"
#include "ui/common/TintedImage.h"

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

std::optional<QImage> MotionScrollFeedbackWindow::iconImage(MotionScrollFeedbackModel::Icon icon, QSize pixels) {
  const char* name = icon == MotionScrollFeedbackModel::Icon::free ? "MotionScrollFree.svg" : "MotionScrollAxis.svg";
  QSvgRenderer drawing(QString::fromStdString((Localization::resourceFolder() / name).string()));
  if (!drawing.isValid() || pixels.isEmpty()) return std::nullopt;
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (icon == MotionScrollFeedbackModel::Icon::axisVertical) {
    painter.translate(pixels.width() / 2.0, pixels.height() / 2.0);
    painter.rotate(90);
    painter.translate(-pixels.height() / 2.0, -pixels.width() / 2.0);
    drawing.render(&painter, QRectF(0, 0, pixels.height(), pixels.width()));
  } else {
    drawing.render(&painter, QRectF(0, 0, pixels.width(), pixels.height()));
  }
  return image;
}

void MotionScrollFeedbackWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The icon: 28 × 28 inset by 2, in the system accent blue.
  const qreal scale = devicePixelRatioF();
  const QRectF target(2, 2, 28, 28);
  auto image = iconImage(model_.icon, QSize(static_cast<int>(28 * scale), static_cast<int>(28 * scale)));
  if (!image) return;
  QImage tinted(image->size(), QImage::Format_ARGB32_Premultiplied);
  tinted.fill(Qt::transparent);
  {
    QPainter tint(&tinted);
    drawTintedImage(tint, *image, false, QColor(10, 132, 255), QSizeF(tinted.size()), QRectF(tinted.rect()));
  }
  painter.drawImage(target, tinted);
}

}  // namespace corvane::ui
