#include "ui/controls/HoverFade.h"

#include <QWidget>

namespace corvane::ui {

HoverFade::HoverFade(QWidget* owner, int durationMs) : QObject(owner), owner_(owner) {
  animation_.setDuration(durationMs);
  animation_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    value_ = value.toDouble();
    owner_->update();
  });
}

void HoverFade::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  // From wherever the fade is now, so a quick in-and-out never jumps.
  animation_.stop();
  animation_.setStartValue(value_);
  animation_.setEndValue(hovered ? 1.0 : 0.0);
  animation_.start();
}

}  // namespace corvane::ui
