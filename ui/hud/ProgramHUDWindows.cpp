// The application model's headers before Qt's (its models have members named `slots`).
#include "app/actions/ActionExecutor.h"
#include "app/shell/AppModel.h"
#include "app/system/MotionScrollFeedback.h"
#include "app/system/ScreenZoomHUDController.h"
#include "app/windows/WindowManagementRuntime.h"

#include "ui/hud/ProgramHUDWindows.h"

#include "ui/hud/MotionScrollFeedbackWindow.h"
#include "ui/hud/ScreenZoomHUDWindow.h"
#include "ui/hud/VolumeHUDWindow.h"
#include "ui/hud/WindowActionFeedbackHUDWindow.h"

namespace corvane::ui {

ProgramHUDWindows::ProgramHUDWindows(AppModel& model, const platform::Displays& displays)
    : screenZoom_(std::make_unique<ScreenZoomHUDWindow>(model.screenZoomHUD().model())),
      volume_(std::make_unique<VolumeHUDWindow>(model.executor().volumeHUD(), displays)),
      trackpadVolume_(std::make_unique<VolumeHUDWindow>(model.trackpadExecutor().volumeHUD(), displays)),
      motionScroll_(std::make_unique<MotionScrollFeedbackWindow>(model.motionScrollFeedback().model())) {
  if (WindowManagementSessions* windows = model.windowManagement()) {
    windowActionResult_ =
        std::make_unique<WindowActionFeedbackHUDWindow>(windows->runtime().resultFeedback().panel(), displays);
  }
}

ProgramHUDWindows::~ProgramHUDWindows() = default;

}  // namespace corvane::ui
