#pragma once
// A left or right click on a window of another, inactive application acts on that window: the
// press is held back, the application and its window are brought forward, and once the
// window is focused the press is posted again, followed by the drags and the release that came
// meanwhile. Main thread only; the event tap engine calls it from its tap callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/diagnostics/MouseClickTrace.h"
#include "core/foundation/Uuid.h"
#include "platform/Accessibility.h"
#include "platform/EventSystem.h"
#include "platform/WindowServer.h"

namespace corvane::platform {
class Host;
}

namespace corvane {

class BackgroundWindowClickThrough final {
 public:
  struct Target {
    int32_t processIdentifier = 0;
    uint32_t windowID = 0;
    platform::AXUIElementRef window;  // the window's Accessibility element, held
    bool operator==(const Target&) const = default;
  };
  // What touches the system. `findTarget`, `activate` and `isReady` go through Accessibility
  // and the window list (another area's port); `post` and `schedule` come from the host.
  struct Environment {
    std::function<std::optional<Target>(Point)> findTarget;
    std::function<bool(const Target&)> activate;
    std::function<bool(const Target&)> isReady;
    std::function<void(const platform::Event&)> post;
    std::function<void(std::function<void()>)> schedule;
  };
  static constexpr double kRetryInterval = 0.015;
  static constexpr int kMaximumActivationAttempts = 7;

  // `post` tags a copy with the synthetic-event marker and posts it at the HID tap;
  // `schedule` runs the step on the main queue 0.015 s later.
  static Environment hostEnvironment(platform::Host& host, std::function<std::optional<Target>(Point)> findTarget,
                                     std::function<bool(const Target&)> activate,
                                     std::function<bool(const Target&)> isReady);
  // The live environment: the three look-ups below over the host's window list, Accessibility
  // and workspace, and the host's posting and main queue.
  static Environment liveEnvironment(platform::Host& host);

  // The live look-ups. Each Accessibility element gets a messaging time-out of 0.02 s; the menu
  // test has 0.008 s (0.003 s a request) and the window search 0.06 s, so that the search fits
  // in the event tap's callback.
  static constexpr double kMessagingTimeout = 0.02;
  static constexpr double kMenuTestBudget = 0.008;
  static constexpr double kMenuTestRequestTimeout = 0.003;
  static constexpr int kMenuTestMaximumElements = 32;
  static constexpr double kWindowSearchBudget = 0.06;
  static constexpr int32_t kPopUpMenuWindowLevel = 101;
  // The window of another, inactive application under the point that a click should act on;
  // none when the click needs no help or must pass untouched (menus, own windows, a window in
  // front, an application that is not a regular one).
  static std::optional<Target> findBackgroundClickTarget(platform::Host& host, Point point);
  // The window-list half: the front normal window at the point, when it belongs to the hit
  // element's process and no pop-up menu is open. Gives (process, window number, bounds).
  struct ListedWindow {
    int32_t processIdentifier = 0;
    platform::WindowID number = 0;
    Rect bounds;
    bool operator==(const ListedWindow&) const = default;
  };
  static std::optional<ListedWindow> windowListClickTarget(const std::vector<platform::WindowInfo>& windows,
                                                           Point point, int32_t ownPID, int32_t hitPID);
  // Activates the application and raises its window; true when the raise succeeded.
  static bool activateClickTarget(platform::Host& host, const Target& target);
  // The application is active and the window is its focused window.
  static bool isClickTargetReady(platform::Host& host, const Target& target);

  // The click tracer, attached by the event tap engine with the diagnostics; each step of a
  // held-back click is recorded with the layer `clickThrough` while it exists.
  std::weak_ptr<MouseClickTrace> mouseClickTrace;

  explicit BackgroundWindowClickThrough(Environment environment) : environment_(std::move(environment)) {}
  BackgroundWindowClickThrough(const BackgroundWindowClickThrough&) = delete;
  BackgroundWindowClickThrough& operator=(const BackgroundWindowClickThrough&) = delete;

  // True when the down was taken (the engine swallows it).
  bool handleMouseDown(int64_t button, const platform::Event& down);
  // True when the up or drag belongs to the pending click and was taken.
  bool handleMouseEvent(platform::EventType type, const platform::Event& event);
  void cancelPendingClick();
  bool hasPendingClick() const { return pending_.has_value(); }

 private:
  struct PendingClick {
    Uuid id;
    int64_t button = 1;
    Target target;
    platform::Event downEvent;
    std::optional<MouseClickTrace::Context> traceContext;
    Point lastLocation;
    std::vector<platform::Event> followUpEvents;
    bool receivedMouseUp = false;
    bool postedMouseDown = false;
    bool deliveryScheduled = false;
    int activationAttempts = 0;
    bool deliveryAbandoned = false;
  };
  void scheduleDelivery();
  void deliver();
  void record(const std::optional<MouseClickTrace::Context>& context, MouseClickTrace::Outcome outcome);
  // Posts through the environment, recorded as the click-through's output; the output context
  // is the one the tracer registers for the event, else `context`.
  void postTraced(const platform::Event& event, const std::optional<MouseClickTrace::Context>& context);

  Environment environment_;
  std::optional<PendingClick> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane
