#pragma once
// The one object through which mapped actions move, resize, arrange, minimise or close other
// applications' windows. What is in front is read on the caller's thread at the moment of the
// trigger; the command then runs on the worker queue through the window engine, animated, and
// is dropped silently when newer work made it stale:
// - `epoch` is raised by every panel-session cancel: work queued before it is dropped;
// - `placementGeneration` is raised by every direct command: an older animated command stops
//   at its next frame and its result is not reported.
// Failures show the result HUD; windows the engine remembered are watched for destruction so
// their remembered frames are forgotten.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/WindowControllerPorts.h"
#include "core/foundation/Published.h"
#include "core/windows/WindowPanelCommand.h"
#include "platform/Host.h"

namespace corvane {

class WindowActionController final {
 public:
  static constexpr std::size_t maximumObservedWindows = 128;
  static constexpr std::size_t maximumCapturedWindows = 32;

  // The front window of the frontmost application when a trigger fired (bottom-left frames).
  struct InputWindow {
    uint32_t number = 0;
    Rect frame;
    std::optional<std::vector<windowports::WindowCapturedWindow>> stack;
    bool operator==(const InputWindow&) const = default;
  };
  using CaptureInputWindow = std::function<std::optional<InputWindow>(int32_t pid)>;

  WindowActionController(platform::Host& host, std::shared_ptr<windowports::WindowEnginePort> engine,
                         windowports::WindowResultFeedbackPort* resultFeedback, bool showsPanels);
  ~WindowActionController();
  WindowActionController(const WindowActionController&) = delete;
  WindowActionController& operator=(const WindowActionController&) = delete;

  // A mapped window command on the frontmost window; duration in seconds (0: no animation).
  void perform(const WindowPanelCommand& command, double duration);

  // Shared with the panel sessions (worker queue unless noted).
  std::optional<windowports::WindowTarget> resolveTarget(int32_t pid, const std::optional<InputWindow>& input);
  bool targetMatchesInputWindow(const std::optional<InputWindow>& input, const windowports::WindowTarget& target,
                                const CaptureInputWindow& capture);
  void reportResult(windowports::WindowActionResult result);
  void observeDestruction(const windowports::WindowTarget& target);  // main thread
  void removeObserver(int32_t pid);                                   // main thread
  // A destroyed window: forget what the engine remembers of it (main thread).
  void handleDestroyedElement(const platform::AXUIElementRef& element);
  // The program's own window `number` is closing (main thread; called by ui/).
  void ownWindowWillClose(int64_t number);

  // Ends a running panel session; raises `epoch` so that queued work is dropped. Answers
  // whether a session ran.
  bool cancelSession();
  int64_t currentEpoch() const;
  bool isCurrentPlacement(int64_t epoch, int64_t generation, double duration) const;

  // The on-screen layer-0 windows of a process, front to back, at most 32 (bottom-left frames).
  static std::optional<InputWindow> captureFrontWindows(platform::Host& host, int32_t pid);

  std::function<void(windowports::WindowActionResult)> onResult;
  std::function<std::optional<int32_t>()> frontmostPID;
  std::function<std::vector<windowports::WindowDisplay>()> displaySnapshot;
  CaptureInputWindow captureInputWindow;
  std::function<void()> onTrackingChange;

  platform::DispatchQueue& worker() { return *worker_; }
  std::size_t observedWindowCount() const { return observedWindows.size(); }

 private:
  void executeCommand(int64_t epoch, int32_t pid, const std::optional<InputWindow>& input,
                      const CaptureInputWindow& capture, double duration, int64_t generation,
                      const WindowPanelCommand& command, const std::vector<windowports::WindowDisplay>& displays);
  void showResult(windowports::WindowActionResult result);
  std::vector<windowports::WindowTarget> ownWindowTargets();

  platform::Host& host_;
  std::shared_ptr<windowports::WindowEnginePort> engine_;
  windowports::WindowResultFeedbackPort* resultFeedback_;
  bool showsPanels_;
  std::shared_ptr<platform::DispatchQueue> worker_;
  // Held weakly by everything queued, so that work left behind a destroyed controller is a no-op.
  std::shared_ptr<WindowActionController*> self_;

  mutable std::mutex lock;
  bool sessionActive = false;
  std::optional<windowports::WindowTarget> sessionTarget;
  int64_t epoch = 0;
  int64_t placementGeneration = 0;

  // Main thread only.
  std::map<int32_t, std::shared_ptr<platform::AXObserver>> observers;
  std::map<windowports::WindowTargetID, platform::AXUIElementRef> observedWindows;
  std::vector<windowports::WindowTargetID> observedOrder;  // oldest first
  std::vector<Subscription> notifications;
};

}  // namespace corvane
