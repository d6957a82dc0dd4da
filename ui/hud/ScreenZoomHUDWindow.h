#pragma once
// Draws the screen-zoom HUD of ScreenZoomHUDController: a dark rounded panel with one line of
// text, shown and moved as the controller's model says.

#include <QWidget>

#include "app/system/ScreenZoomHUDController.h"

namespace corvane::ui {

class ScreenZoomHUDWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit ScreenZoomHUDWindow(Published<ScreenZoomHUDModel>& model);

  const ScreenZoomHUDModel& current() const { return model_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply(const ScreenZoomHUDModel& model);

  ScreenZoomHUDModel model_;
  Subscription subscription_;
};

}  // namespace corvane::ui
