#pragma once
// The live side of the modifier drags: before a synthetic press goes out, the target window is
// measured for its title inset, brought forward (and its application activated when asked) and
// waited for until the press point really shows that window. All of it runs on the shared
// ".window-drag" queue with short Accessibility time-outs and deadlines; completions come back
// on the main queue. Also builds the live environments of the drag and resize controllers.

#include <functional>
#include <memory>
#include <optional>

#include "app/windows/WindowDragController.h"
#include "app/windows/WindowDragFlagScrubber.h"
#include "app/windows/WindowEngineOwnWindows.h"
#include "app/windows/WindowResizeController.h"
#include "platform/Accessibility.h"

namespace corvane {
namespace platform {
class Host;
}

class WindowDragPreparation final {
 public:
  static constexpr double messagingTimeout = 0.05;
  static constexpr double probeBudget = 0.35;
  static constexpr double activationBudget = 0.3;
  static constexpr double readyBudget = 0.25;
  static constexpr std::size_t maximumWindows = 20;

  explicit WindowDragPreparation(platform::Host& host);
  WindowDragPreparation(const WindowDragPreparation&) = delete;
  WindowDragPreparation& operator=(const WindowDragPreparation&) = delete;

  struct ProbeResult {
    double titleInset = 0;
    bool activatesApplication = true;
  };
  // Blocking; run on the drag queue.
  ProbeResult probeTitle(const WindowDragTarget& target, const std::function<bool()>& shouldContinue, Point pointer);
  bool activateTarget(const WindowDragTarget& target, bool activateApplication,
                      const std::function<bool()>& shouldContinue);
  bool waitUntilReady(const WindowDragTarget& target, const std::function<bool()>& shouldContinue, Point point);

  // Asynchronous; completions on the main queue, exactly once.
  void prepareTarget(const WindowDragTarget& target, Point pointer, std::function<bool()> shouldContinue,
                     std::function<void(std::optional<WindowDragTranslation>)> completion);
  void prepareForResize(const WindowDragTarget& target, std::function<bool()> shouldContinue,
                        std::function<void(bool)> completion);

  std::shared_ptr<platform::DispatchQueue> queue() const { return queue_; }

  // The program's own windows, asked about a target of this very process (on the main thread);
  // without them such a target is probed and activated like any other application's.
  std::shared_ptr<windowengine::WindowEngineOwnWindows> ownWindows;

  // The live environments. The scrubber must outlive the drag environment.
  WindowDragController::Environment dragEnvironment(WindowDragFlagScrubber& scrubber);
  WindowResizeController::Environment resizeEnvironment();

  // The read-back interval of a window's screen: 1 / its refresh rate within 60…120 Hz.
  static double readInterval(std::optional<double> framesPerSecond);
  // The frame of a window in the window list (top-left space); none when gone or unusable.
  static std::optional<Rect> readFrame(platform::Host& host, const WindowDragTarget& target);

 private:
  std::optional<Rect> axFrame(const platform::AXUIElementRef& element);
  bool isOwnTarget(const WindowDragTarget& target) const;
  // The style of an own window, read on the main thread.
  std::optional<windowengine::WindowEngineOwnWindows::DragStyle> ownDragStyle(const WindowDragTarget& target);
  platform::Host& host_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  std::shared_ptr<platform::DispatchQueue> feedbackQueue_;
};

}  // namespace corvane
