#pragma once
// Switches among the windows of the application under the pointer for the previous- and
// next-application-window actions. The target is captured on a serial queue when the button
// goes down, while the press is still being classified; the switch uses it when the action
// fires, provided the capture is still current (same generation, not cancelled, under 0.45 s).
//
// The pointer-target capture and the window cycling belong to the pointer-target runtime and
// the trackpad engine (wired by the application model): they are reached through the narrow
// `Environment` and `WindowCycling` ports, so that this area depends on neither, with
// `WindowSwitchTarget` and `WindowSwitchResult` standing for their target and result types.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/foundation/Geometry.h"
#include "core/input/ButtonPolicies.h"
#include "platform/Dispatch.h"

namespace corvane {

struct WindowSwitchTarget {
  int32_t processIdentifier = 0;
  std::optional<uint64_t> windowNumber;
  bool ownWindow = false;  // one of the program's own windows
  bool operator==(const WindowSwitchTarget&) const = default;
};

enum class WindowSwitchResult { switched, unavailable, failed };

class MouseApplicationWindowSwitcher;

class WindowCycling {
 public:
  virtual ~WindowCycling() = default;
  // The window to bring forward, if any; `isCurrent` may be consulted while working.
  virtual std::optional<uint64_t> beginSession(const WindowSwitchTarget& target, int direction,
                                               ApplicationWindowSwitchScope scope,
                                               const std::function<bool()>& isCurrent) = 0;
  virtual WindowSwitchResult switchForMouse(uint64_t window, const WindowSwitchTarget& target,
                                            ApplicationWindowSwitchScope scope,
                                            const std::function<bool()>& isCurrent) = 0;
};

class MouseApplicationWindowSwitcher final : public std::enable_shared_from_this<MouseApplicationWindowSwitcher> {
 public:
  static constexpr double captureLifetime = 0.45;

  struct Environment {
    // Captures the target at a point (top-left space); `isCurrent` tells whether to go on.
    std::function<std::optional<WindowSwitchTarget>(Point, const std::function<bool()>& isCurrent)> capture;
    std::function<double()> now;
  };

  class Context {
   public:
    Context(uint64_t generation, Point point, double capturedAt)
        : generation(generation), point(point), capturedAt(capturedAt) {}
    void cancel() {
      std::scoped_lock guard(lock_);
      cancelled_ = true;
    }
    bool isCancelled() const {
      std::scoped_lock guard(lock_);
      return cancelled_;
    }
    const uint64_t generation;
    const Point point;
    const double capturedAt;
    std::optional<WindowSwitchTarget> target;  // written and read on the switcher's queue only

   private:
    mutable std::mutex lock_;
    bool cancelled_ = false;
  };

  MouseApplicationWindowSwitcher(std::shared_ptr<platform::DispatchQueue> queue, Environment environment,
                                 std::shared_ptr<WindowCycling> windows);

  std::shared_ptr<Context> beginCapture(Point point);
  // Runs on the queue (the caller dispatches it); direction −1 previous, +1 next.
  static void perform(const std::weak_ptr<MouseApplicationWindowSwitcher>& switcher,
                      const std::shared_ptr<Context>& context, int direction, ApplicationWindowSwitchScope scope);

  bool isCurrent(const Context& context) const;
  bool isCurrentCapture(const Context& context) const;
  // A capture that is still valid but older than `captureLifetime` (a long press, or a click
  // that waited out the double-click interval) is taken again at the press point, so such
  // mappings can switch at all; any other context is returned as it is.
  std::shared_ptr<Context> renewedIfAged(const std::shared_ptr<Context>& context);
  // Makes every earlier context stale.
  void invalidateContexts();

  std::function<void(WindowSwitchResult)> onResult;

  // Where captures and switches run; callers queue `perform` here.
  const std::shared_ptr<platform::DispatchQueue>& queue() const { return queue_; }

 private:
  void report(WindowSwitchResult result) const {
    if (onResult) onResult(result);
  }

  std::shared_ptr<platform::DispatchQueue> queue_;
  Environment environment_;
  std::shared_ptr<WindowCycling> windows_;
  mutable std::mutex lock_;
  uint64_t generation_ = 0;
};

}  // namespace corvane
