#pragma once
// The Accessibility and window-list work behind the live window environment: bounded reads
// with one retry, the standard-window test, frame changes in verified stages, finding windows
// again from what a trigger captured, the front-to-back windows of a display, moves between
// displays and the maximised state of guest windows of a virtual machine.
//
// Rectangles in and out are bottom-left origin, y upward; Accessibility positions are
// top-left, converted with the main display's maximum y read at the time. Requests to
// elements of this very process run on the main queue (the caller waits), so no caller may
// use this from a thread the main thread is waiting for. No state besides the host.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/windows/WindowEngineTypes.h"
#include "core/trackpad/TrackpadTargetRules.h"
#include "platform/Host.h"

namespace corvane::windowengine {

class WindowAccessibilityAccess final {
 public:
  static constexpr double kMessagingTimeout = 0.06;
  static constexpr double kWindowNumberTimeout = 0.04;
  // The captured-window resolvers look at no more windows and give up after this time.
  static constexpr size_t kCapturedWindowLimit = 32;
  static constexpr double kCapturedBudget = 0.45;
  static constexpr double kSettleDelay = 0.12;
  static constexpr const char* kGuestMaximizedAttribute = "AX.prl.pd.maximized";

  // One window under consideration when matching a captured window.
  using Candidate = TrackpadWindowLookup::Candidate;
  enum class StackDecision { accept, skip, stop };

  explicit WindowAccessibilityAccess(platform::Host& host);
  WindowAccessibilityAccess(const WindowAccessibilityAccess&) = delete;
  WindowAccessibilityAccess& operator=(const WindowAccessibilityAccess&) = delete;

  platform::Host& host() const { return host_; }

  // --- reads
  std::optional<platform::AXValue> axCopyAttribute(const platform::AXUIElementRef& element, std::string_view name);
  bool axAttributeIsSettable(const platform::AXUIElementRef& element, std::string_view name);
  std::optional<bool> readBool(const platform::AXUIElementRef& element, std::string_view name);
  std::optional<std::string> readText(const platform::AXUIElementRef& element, std::string_view name);
  std::optional<uint32_t> windowNumber(const platform::AXUIElementRef& element);
  // The window-server number of an Accessibility window, asked with the 0.04 s time-out; none
  // for a failure or 0. The pointer-target runtime's look-up too.
  static std::optional<uint32_t> windowNumber(platform::Accessibility& ax, const platform::AXUIElementRef& element);
  // "AXFrame", else "AXPosition" with "AXSize"; Accessibility (top-left) space.
  std::optional<Rect> axWindowFrame(const platform::AXUIElementRef& element);
  // The window's frame, bottom-left space, only when usable.
  std::optional<Rect> windowFrame(const WindowTarget& target);
  double mainDisplayMaxY() const;

  // --- targets
  WindowTarget makeTarget(int32_t pid, platform::AXUIElementRef element) const;
  std::optional<WindowTarget> focusedWindow(int32_t pid);
  bool isStandardWindow(const WindowTarget& target);

  // --- buttons and state
  platform::AXUIElementRef axMinimizeButton(const WindowTarget& target);
  platform::AXUIElementRef axZoomButton(const WindowTarget& target);
  platform::AXUIElementRef closeButton(const WindowTarget& target);
  bool axPressAttributeElement(const WindowTarget& target, std::string_view name);
  bool axMinimize(const WindowTarget& target);
  bool axToggleFullScreen(const WindowTarget& target);
  bool raiseWindow(const WindowTarget& target);
  bool withEnhancedUserInterfaceDisabled(const WindowTarget& target, const std::function<bool()>& body);

  // --- frames
  bool axSetFrame(const WindowTarget& target, const Rect& frame);
  bool axApplyFrame(const WindowTarget& target, const Rect& frame);
  // Shrink, move to an interim origin inside the union of old and new frame, grow, correct the
  // origin. All in one space; exact comparisons. Without readFrame: size, position, size.
  static bool stagedFrameChange(const Rect& wanted, const std::function<bool(Size)>& setSize,
                                const std::function<bool(Point)>& setPosition,
                                const std::function<std::optional<Rect>()>& readFrame);

  // --- resolving
  // Every window of the application; the two that follow look at no more than 32 windows
  // within 0.45 s.
  std::optional<WindowTarget> axResolveCaptured(int32_t pid, const Rect& frame);
  std::optional<WindowTarget> axResolveCapturedWindow(int32_t pid, uint32_t number, const Rect& frame);
  std::optional<WindowTarget> axResolveCapturedWindows(int32_t pid, const std::vector<WindowCapturedWindow>& stack);
  StackDecision capturedStackDecision(const WindowTarget& target, double deadline);
  // Other processes' windows whose centre lies in the display's work area, front to back.
  std::vector<WindowTarget> axOrderedWindows(const WindowTarget& anchor, const WindowDisplay& display, bool excludeSelf,
                                           size_t limit);

  // --- displays
  static Point centerPosition(Size size, const Rect& visible);
  bool axPrepareDisplay(const WindowTarget& target, const WindowDisplay& display);
  bool axTransferFrame(const WindowTarget& target, const Rect& current, const Rect& destination,
                     const WindowDisplay& display, const WindowIsCurrent& isCurrent);
  // isCurrent may be null: waits without asking.
  bool waitUntilOnDisplay(const WindowTarget& target, const WindowDisplay& display, const WindowIsCurrent* isCurrent);
  bool axMoveOntoDisplay(const WindowTarget& target, const WindowDisplay& display, const WindowIsCurrent& isCurrent);
  bool animatedPositionMove(const WindowTarget& target, Point from, Point to, Size size, bool reduceMotion,
                            const WindowIsCurrent& isCurrent, double mainMaxY);

  // --- guest windows
  std::optional<bool> axGuestMaximized(const WindowTarget& target);
  bool axCanPrepareGuestLayout(const WindowTarget& target);
  bool axSetGuestMaximized(const WindowTarget& target, bool maximized, const WindowIsCurrent& allowed);

  void pause(double seconds);
  double now() const;

 private:
  // Runs on the main queue for an element of this process called from another thread.
  void onMainIfOwn(const platform::AXUIElementRef& element, const std::function<void()>& work);
  std::optional<std::string> bundleIdentifier(int32_t pid) const;
  bool isGuestProcess(int32_t pid) const;
  bool setPositionBottomLeft(const WindowTarget& target, Point origin, double height, double mainMaxY);
  std::vector<platform::AXUIElementRef> applicationWindows(int32_t pid, size_t limit);

  platform::Host& host_;
  int32_t ownPid_;
};

}  // namespace corvane::windowengine
