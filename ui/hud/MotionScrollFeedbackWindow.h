#pragma once
// Draws the motion-scroll feedback of MotionScrollFeedbackController: a 32 × 32 panel centred on
// the pointer holding a 28 × 28 icon inset by 2, the resource bundle's "MotionScrollFree" or
// "MotionScrollAxis" drawing (turned a quarter for vertical-only scrolling) tinted in the system
// blue. A drawing that cannot be read leaves the panel empty.

#include <QImage>
#include <QWidget>

#include <optional>

#include "app/system/MotionScrollFeedback.h"

namespace corvane::ui {

class MotionScrollFeedbackWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit MotionScrollFeedbackWindow(Published<MotionScrollFeedbackModel>& model);
  const MotionScrollFeedbackModel& current() const { return model_; }
  // The icon's drawing at `pixels` in its own (template) colours, turned for vertical-only
  // scrolling; none when the drawing is missing or unreadable.
  static std::optional<QImage> iconImage(MotionScrollFeedbackModel::Icon icon, QSize pixels);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply(const MotionScrollFeedbackModel& model);
  MotionScrollFeedbackModel model_;
  Subscription subscription_;
};

}  // namespace corvane::ui
