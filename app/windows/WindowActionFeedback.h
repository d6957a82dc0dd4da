#pragma once
// The small heads-up panel that tells the user a window command failed, or that there is no
// Space in the direction a window was to move. This is the model: it chooses the text, the
// form and the screen, and publishes what to show; ui/ draws it (a non-activating, click-
// through panel 40 points below the top of that screen's visible frame, centred).
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "app/windows/WindowEngineTypes.h"
#include "core/foundation/Published.h"
#include "platform/Host.h"

namespace corvane {
struct TrackpadRuntimeAction;
}  // namespace corvane

namespace corvane::windowengine {

struct WindowActionFeedbackModel {
  std::string message;
  // The compact form (plain text, shown for 2 s) for a Space boundary; otherwise the warning
  // form (a warning sign before the message, at most 360 points wide, shown for 4 s).
  bool compact = false;
  // The visible frame (bottom-left space) of the screen under the pointer, else the main
  // screen's; absent without screens (the panel then sits at the origin).
  std::optional<Rect> screenVisibleFrame;

  bool operator==(const WindowActionFeedbackModel&) const = default;
};

class WindowActionFeedbackController final {
 public:
  static constexpr double kDisplayTime = 4.0;
  static constexpr double kCompactDisplayTime = 2.0;
  static constexpr double kMaximumWidth = 360;
  static constexpr double kTopOffset = 40;

  explicit WindowActionFeedbackController(platform::Host& host);
  ~WindowActionFeedbackController();
  WindowActionFeedbackController(const WindowActionFeedbackController&) = delete;
  WindowActionFeedbackController& operator=(const WindowActionFeedbackController&) = delete;

  // The text for the result of a trackpad window action; absent means no panel.
  static std::optional<std::string> message(WindowActionResult result, const TrackpadRuntimeAction& action);

  // Replaces any panel on screen and restarts the dismissal time.
  void show(const std::string& message, std::optional<WindowActionResult> result);
  void dismiss();

  // None while nothing is shown.
  const Published<std::optional<WindowActionFeedbackModel>>& panel() const { return panel_; }
  Published<std::optional<WindowActionFeedbackModel>>& panel() { return panel_; }

 private:
  platform::Host& host_;
  Published<std::optional<WindowActionFeedbackModel>> panel_{std::nullopt};
  std::shared_ptr<platform::WorkItem> dismissal_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane::windowengine
