#pragma once
// The resize controller's corner bracket: a click-through overlay at the status-bar level laid
// over the window being resized, drawing a glowing L at the dragged corner in the accent colour.
// Created hidden; shown, moved and hidden by the controller on the main thread, and reused for
// every resize.

#include <QWidget>

#include "app/windows/WindowResizeController.h"

namespace corvane::ui {

class ResizeCornerFeedbackWindow final : public QWidget, public WindowResizeFeedback {
  Q_OBJECT
 public:
  ResizeCornerFeedbackWindow();

  void show(WindowResizeCorner corner, const Rect& frame) override;
  void update(const Rect& frame) override;
  void hide() override;

  WindowResizeCorner corner() const { return corner_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  WindowResizeCorner corner_ = WindowResizeCorner::topLeft;
  bool placed_ = false;
};

}  // namespace corvane::ui
