#pragma once
// Draws the action executor's volume HUD (`ActionExecutor::volumeHUD()`): a dark rounded panel
// with a speaker, a level bar and a speaker whose waves follow the level. Shown while the model
// has a value, at the panel origin it names (bottom-left space, converted through the displays);
// a model without an origin keeps the last place.

#include <QWidget>
#include <optional>

#include "app/actions/VolumeFeedback.h"
#include "platform/Displays.h"

namespace corvane::ui {

class VolumeHUDWindow final : public QWidget {
  Q_OBJECT
 public:
  // `displays` must outlive the window.
  VolumeHUDWindow(Published<std::optional<VolumeHUDModel>>& model, const platform::Displays& displays);

  const VolumeHUDModel& current() const { return model_; }
  // The bar's frame inside the window.
  QRectF levelBarRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply(const std::optional<VolumeHUDModel>& model);

  const platform::Displays& displays_;
  VolumeHUDModel model_;
  Rect frame_{0, 0, VolumeFeedbackController::kPanelWidth, VolumeFeedbackController::kPanelHeight};  // top-left
  Subscription subscription_;
};

}  // namespace corvane::ui
