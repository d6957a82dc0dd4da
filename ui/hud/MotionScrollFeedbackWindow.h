#pragma once
// Draws the motion-scroll feedback of MotionScrollFeedbackController: a 32 × 32 icon centred on
// the pointer, arrows on one axis (turned a quarter for vertical-only scrolling) or on both.

#include <QWidget>

#include "app/system/MotionScrollFeedback.h"

namespace corvane::ui {

class MotionScrollFeedbackWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit MotionScrollFeedbackWindow(Published<MotionScrollFeedbackModel>& model);
  const MotionScrollFeedbackModel& current() const { return model_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply(const MotionScrollFeedbackModel& model);
  MotionScrollFeedbackModel model_;
  Subscription subscription_;
};

}  // namespace corvane::ui
