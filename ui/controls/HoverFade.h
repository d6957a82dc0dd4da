#pragma once
// The short ease-out fade of a hover state (0.12 s): a value from 0 (not hovered) to 1
// (hovered) that its owner draws with and that repaints the owner as it moves. Tests jump the
// animation to its end (`animation()->setCurrentTime(animation()->duration())`).

#include <QObject>
#include <QVariantAnimation>

class QWidget;

namespace corvane::ui {

class HoverFade final : public QObject {
 public:
  static constexpr int kDurationMs = 120;
  explicit HoverFade(QWidget* owner, int durationMs = kDurationMs);

  void setHovered(bool hovered);
  bool isHovered() const { return hovered_; }
  double value() const { return value_; }
  QVariantAnimation* animation() { return &animation_; }

 private:
  QWidget* owner_;
  QVariantAnimation animation_;
  bool hovered_ = false;
  double value_ = 0;
};

}  // namespace corvane::ui
