#pragma once
// The program's heads-up windows, made once over the application model and kept for its life:
// the screen-zoom HUD, the volume HUD of each action executor (the mouse's and the trackpad's),
// the motion-scroll icon at the pointer and the window action result panel. Each window follows
// the model it draws and shows itself when that model says so; none takes focus.

#include <memory>

namespace corvane {
class AppModel;
namespace platform {
class Displays;
}
}  // namespace corvane

namespace corvane::ui {

class MotionScrollFeedbackWindow;
class ScreenZoomHUDWindow;
class VolumeHUDWindow;
class WindowActionFeedbackHUDWindow;

class ProgramHUDWindows final {
 public:
  // `model` and `displays` must outlive the windows.
  ProgramHUDWindows(AppModel& model, const platform::Displays& displays);
  ~ProgramHUDWindows();
  ProgramHUDWindows(const ProgramHUDWindows&) = delete;
  ProgramHUDWindows& operator=(const ProgramHUDWindows&) = delete;

  ScreenZoomHUDWindow& screenZoom() { return *screenZoom_; }
  VolumeHUDWindow& volume() { return *volume_; }
  VolumeHUDWindow& trackpadVolume() { return *trackpadVolume_; }
  MotionScrollFeedbackWindow& motionScroll() { return *motionScroll_; }
  // None when the model runs without its own window management.
  WindowActionFeedbackHUDWindow* windowActionResult() { return windowActionResult_.get(); }

 private:
  std::unique_ptr<ScreenZoomHUDWindow> screenZoom_;
  std::unique_ptr<VolumeHUDWindow> volume_;
  std::unique_ptr<VolumeHUDWindow> trackpadVolume_;
  std::unique_ptr<MotionScrollFeedbackWindow> motionScroll_;
  std::unique_ptr<WindowActionFeedbackHUDWindow> windowActionResult_;
};

}  // namespace corvane::ui
