#include "ui/common/TintedImage.h"

#include <algorithm>

namespace corvane::ui {

QRectF fittedImageRect(QSizeF imageSize, QSizeF target) {
  const double w = imageSize.width();
  const double h = imageSize.height();
  const double scale = std::min(target.width() / std::max(w, 1.0), target.height() / std::max(h, 1.0));
  return QRectF((target.width() - w * scale) / 2, (target.height() - h * scale) / 2, w * scale, h * scale);
}

void drawTintedImage(QPainter& painter, const QImage& image, bool fitInOwnColours, const QColor& tint,
                     QSizeF targetSize, const QRectF& targetRect) {
  const QRectF drawRect = fitInOwnColours ? fittedImageRect(image.size(), targetSize) : targetRect;
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setOpacity(1.0);
  painter.drawImage(drawRect, image);
  if (!fitInOwnColours) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(targetRect, tint);
  }
  painter.restore();
}

}  // namespace corvane::ui
