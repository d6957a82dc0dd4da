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
#include "app/windows/WindowPanelSession.h"
#include "app/windows/WindowSessionSlot.h"
#include "core/config/MouseMapping.h"
#include "core/config/SystemControlPayloads.h"
#include "core/foundation/Published.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "core/windows/LiveWindowLayoutExecutor.h"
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
                         windowports::WindowResultFeedbackPort* resultFeedback, bool showsPanels,
                         windowports::WindowPanelPresenter* presenter = nullptr);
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
  // The program's own window `number` closed (main thread; the application model passes on
  // the interface's report).
  void ownWindowWillClose(int64_t number);

  // --- Panel sessions: a held button or a trackpad gesture opens a radial or grid panel, the
  // pointer (or the finger displacement) selects a cell, the release commits its command.
  using OptionsResolver =
      std::function<std::optional<TrackpadGestureOptions>(const std::optional<std::string>& bundleID)>;
  // `anchor` in screen coordinates (y up); none: the current pointer.
  void beginSession(const WindowManagementConfirmation& confirmation, const std::optional<std::string>& deviceID,
                    bool showsAllDisplays, std::optional<WindowLayoutPanelStyle> style,
                    std::optional<bool> liveLayouts, std::optional<Point> anchor,
                    std::optional<uint64_t> interactionID, OptionsResolver resolver);
  // false: a session took the event's pointer motion (pass it on); none: not the session's.
  std::optional<bool> handleEvent(platform::EventType type, const platform::Event& event,
                                  const std::optional<std::string>& deviceID);
  // `point` in event coordinates; with a touch offset the selection point is anchor + offset.
  bool updatePointer(std::optional<Size> touchOffset, Point point);
  // `point` in screen coordinates.
  void releaseSession(std::optional<int64_t> button, const std::optional<std::string>& deviceID,
                      std::optional<Point> point);
  // Ends a running panel session without a command; raises `epoch` so that queued work is
  // dropped. Answers whether a session ran.
  bool cancelSession(bool async = false, bool animated = true, int line = 0);
  void commitSession(const WindowPanelCommand& command, const Uuid& sessionID);
  bool hasSession() const { return session.runs(); }
  // A copy of the running session, for the owner's checks and tests.
  std::optional<WindowPanelSession> sessionSnapshot() const;
  int64_t currentEpoch() const;
  bool isCurrentPlacement(int64_t epoch, int64_t generation, double duration) const;

  // The on-screen layer-0 windows of a process, front to back, at most 32 (bottom-left frames).
  static std::optional<InputWindow> captureFrontWindows(platform::Host& host, int32_t pid);

  std::function<void(windowports::WindowActionResult)> onResult;
  std::function<std::optional<int32_t>()> frontmostPID;
  std::function<std::vector<windowports::WindowDisplay>()> displaySnapshot;
  CaptureInputWindow captureInputWindow;
  std::function<void()> onTrackingChange;
  std::function<void()> onReady;
  // Trackpad sessions trace their presentation into a running capture through it (optional).
  windowports::WindowSessionTracePort* diagnostics = nullptr;
  std::function<windowports::WindowSlotActionOutcome(SystemControlAction)> performRadialSystemAction;
  std::function<windowports::WindowSlotActionOutcome(const MouseMapping&)> performRadialMapping;
  // Event coordinates (y down).
  std::function<void(Point)> warpPointer;
  std::function<void()> performRadialHaptic;
  // The pointer in screen coordinates (y up).
  std::function<Point()> mouseLocation;

  platform::DispatchQueue& worker() { return *worker_; }
  std::size_t observedWindowCount() const { return observedWindows.size(); }

 private:
  void executeCommand(int64_t epoch, int32_t pid, const std::optional<InputWindow>& input,
                      const CaptureInputWindow& capture, double duration, int64_t generation,
                      const WindowPanelCommand& command, const std::vector<windowports::WindowDisplay>& displays);
  void showResult(windowports::WindowActionResult result);
  std::vector<windowports::WindowTarget> ownWindowTargets();

  struct Preparation {
    int64_t epoch = 0;
    int32_t pid = 0;
    bool hasCapture = false;
    std::optional<InputWindow> input;
    Point anchor;
    Uuid sessionID;
    OptionsResolver resolver;
    std::optional<WindowLayoutPanelStyle> style;
    WindowManagementConfirmation confirmation;
    bool showsAllDisplays = false;
    std::vector<windowports::WindowDisplay> displays;
    std::optional<bool> liveLayouts;
  };
  struct Prepared {
    Uuid sessionID;
    std::vector<windowports::WindowDisplay> displays;
    Point anchor;
    std::optional<windowports::WindowTarget> target;
    std::optional<Rect> sourceFrame;
    bool canResize = false;
    WindowLayoutPanelStyle style = WindowLayoutPanelStyle::grid;
    bool showsAllDisplays = false;
    std::optional<bool> liveLayouts;
    std::optional<TrackpadGestureOptions> options;
    std::vector<WindowPanelCommand> radialCommands;
    std::optional<RadialWheelConfiguration> radialConfiguration;
    WindowGridConfiguration gridConfiguration;
    std::set<WindowPanelCommand> available;
  };
  void prepareSession(const Preparation& preparation);
  void presentSession(const Prepared& prepared);
  void cancelSessionIfCurrent(const Uuid& id, int line);
  void notifyTrackingChange();
  void recordSessionTrace(TrackpadRadialTraceDetail::Phase phase, const WindowPanelSession& session,
                          std::optional<int> line);
  void submitLiveLayout(const WindowPanelSession& session);
  void pushSelection(const Uuid& id);
  void hidePanels(bool animated);
  void hidePanelsIfIdle(bool animated);
  void finishCommit(const WindowPanelCommand& command);
  void performSlotAction(int64_t seenEpoch, const WindowPanelCommand& command,
                         const std::function<windowports::WindowSlotActionOutcome()>& action);
  void onMain(std::function<void()> work);
  LiveWindowLayoutExecutor<WindowPanelSelection>& liveLayouts();

  platform::Host& host_;
  std::shared_ptr<windowports::WindowEnginePort> engine_;
  windowports::WindowResultFeedbackPort* resultFeedback_;
  windowports::WindowPanelPresenter* presenter_;
  bool showsPanels_;
  std::unique_ptr<LiveWindowLayoutExecutor<WindowPanelSelection>> liveLayouts_;
  std::shared_ptr<platform::DispatchQueue> worker_;
  // Held weakly by everything queued, so that work left behind a destroyed controller is a no-op.
  std::shared_ptr<WindowActionController*> self_;

  mutable std::mutex lock;
  WindowSessionSlot<WindowPanelSession> session;
  int64_t epoch = 0;
  int64_t placementGeneration = 0;

  // Main thread only.
  bool panelShown_ = false;
  bool sessionEnded_ = false;
  std::map<int32_t, std::shared_ptr<platform::AXObserver>> observers;
  std::map<windowports::WindowTargetID, platform::AXUIElementRef> observedWindows;
  std::vector<windowports::WindowTargetID> observedOrder;  // oldest first
  std::vector<Subscription> notifications;
};

}  // namespace corvane
