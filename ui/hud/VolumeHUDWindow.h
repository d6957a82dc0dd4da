#pragma once
// Draws the volume HUD of VolumeFeedbackController: a dark rounded panel with a speaker, a
// level bar and a speaker whose waves follow the level.

#include <QWidget>

#include "app/system/VolumeFeedbackController.h"

namespace corvane::ui {

class VolumeHUDWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit VolumeHUDWindow(Published<VolumeHUDModel>& model);

  const VolumeHUDModel& current() const { return model_; }
  // The bar's frame inside the window.
  QRectF levelBarRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply(const VolumeHUDModel& model);

  VolumeHUDModel model_;
  Subscription subscription_;
};

}  // namespace corvane::ui
