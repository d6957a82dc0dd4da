#pragma once
// Other applications' windows on an X display with an EWMH window manager, served as
// Accessibility elements and as the window server's list and Spaces.
//
// - Elements: an application per process, a window per managed client window
//   (`_NET_CLIENT_LIST`), and the close, minimise, zoom and full-screen "buttons" of a window as
//   elements in its title-bar strip (the top frame extent). Frames are outer frames, decorations
//   included (`_NET_FRAME_EXTENTS`), in root coordinates, which are the program's top-left space.
// - A window's process is a local process only when the window says it runs on this machine
//   (WM_CLIENT_MACHINE): then it is the one the X server knows for its client (X-Resource), or
//   where the server cannot tell, the one the window names (`_NET_WM_PID`). Any other window
//   (another machine's, another PID namespace's, one that names none) belongs to its X client,
//   whose identifier is at or above kForeignClientBase: no local process has such a number, so
//   nothing ever signals it.
// - Writes and actions are requests to the window manager (`_NET_MOVERESIZE_WINDOW`,
//   `_NET_ACTIVE_WINDOW`, `_NET_WM_STATE`, `_NET_CLOSE_WINDOW`, the iconify request); the window
//   manager carries them out in its own time and may adjust them, so each write waits a bounded
//   while for the window to change before it answers, and callers read back what happened. A
//   window that is gone once the request was made fails it. A window on another desktop is
//   brought forward on its desktop, which becomes the current one.
// - Spaces are the window manager's desktops (`_NET_NUMBER_OF_DESKTOPS`). EWMH desktops are
//   shared by every display, so each display lists the same Spaces with the same current one;
//   Space ids are desktop index + 1. A window on every desktop lists them all. Windows move to
//   another desktop and the current desktop switches on request (the direct Space requests of
//   the window server), not through key bindings of the window manager. Desktop numbers from the
//   root window are bounded (kMaxDesktops; a current desktop past the last is the first).
// - Without an EWMH window manager, or one that lacks some hints, one log line at start says
//   which features are off.
// - Changes (windows created, gone, moved, resized, minimised, retitled, the active window, the
//   current desktop) come from property and configure notifications on the root and client
//   windows; Accessibility observers get them on their queue, the change observers on the main
//   queue.
//
// Thread safety: every call may come from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Published.h"
#include "platform/Accessibility.h"
#include "platform/Dispatch.h"
#include "platform/Displays.h"
#include "platform/Log.h"
#include "platform/WindowServer.h"

namespace corvane::live {

class X11Connection;

// One managed client window, read from its properties.
struct X11Window {
  uint32_t id = 0;
  // The local process behind the window when `localProcess`, else its X client's identifier
  // (at or above X11Desktop::kForeignClientBase).
  int32_t pid = 0;
  bool localProcess = false;
  std::string title;
  std::string instanceName;  // WM_CLASS
  std::string className;
  Rect frame;   // outer frame, decorations included
  Rect client;  // the client area
  double extentLeft = 0, extentRight = 0, extentTop = 0, extentBottom = 0;
  uint32_t desktop = 0;  // 0xFFFFFFFF: every desktop
  bool minimized = false;
  bool fullScreen = false;
  bool maximized = false;
  bool modal = false;
  bool dialog = false;
  bool desktopElement = false;  // a dock, panel or desktop window
  bool keptAbove = false;       // _NET_WM_STATE_ABOVE
  bool takesFocus = true;       // false: input hint off and no WM_TAKE_FOCUS (xclock)
  bool asksBeforeClosing = false;  // WM_DELETE_WINDOW in WM_PROTOCOLS
  bool operator==(const X11Window&) const = default;
};

// What changed, for the workspace and the displays: windows came or went, the active window,
// the current desktop, the work area (a window's own moves and changes go to the Accessibility
// observers only).
struct X11DesktopChange {
  enum class Kind { windowsChanged, activeWindowChanged, currentDesktopChanged, workAreaChanged };
  Kind kind = Kind::windowsChanged;
};

class X11Desktop final : public platform::Accessibility, public platform::WindowServer {
 public:
  static constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
  // No window manager offers more desktops than this; a larger count is taken as this.
  static constexpr int kMaxDesktops = 1024;
  // Identifiers of windows' X clients, for windows of no known local process: above every
  // process number the kernel gives out (at most 2^22).
  static constexpr int32_t kForeignClientBase = 0x40000000;
  // How long a write waits for the window manager to act (seconds).
  static constexpr double kRequestSettleTime = 0.5;

  // Logs once when the window manager lacks EWMH hints the features need.
  X11Desktop(std::shared_ptr<X11Connection> connection, platform::Dispatch& dispatch, platform::Displays& displays,
             platform::Logger logger);
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  // --- the desktop as the window manager reports it
  std::vector<uint32_t> clientsFrontToBack() const;
  std::optional<X11Window> window(uint32_t id) const;
  // Every window costs no round trip of its own: the list and the readings are asked at once.
  std::vector<X11Window> windowsFrontToBack() const;
  // The windows of one process, front to back, read without reading the others.
  std::vector<X11Window> windowsOf(int32_t pid) const;
  std::optional<uint32_t> activeWindow() const;
  int desktopCount() const;
  int currentDesktop() const;
  // The work area of the current desktop (root coordinates); none when not reported.
  std::optional<Rect> workArea() const;
  Size rootSize() const;
  // The features the window manager's hints (`_NET_SUPPORTED`) leave off, as read at start;
  // all of them without an EWMH window manager.
  const std::vector<std::string>& missingFeatures() const { return missingFeatures_; }

  // --- requests (each waits a bounded while for the window manager; true when it acted)
  // Brings the window forward (switching to its desktop first): true once it is the active
  // window, or for a window that takes no focus, once it is raised.
  bool activate(uint32_t window);
  bool minimize(uint32_t window);
  bool setFullScreen(uint32_t window, bool fullScreen);
  bool toggleMaximized(uint32_t window);
  bool close(uint32_t window);
  // Asks the window's client to close it (WM_DELETE_WINDOW), without waiting; false when the
  // window does not take that request.
  bool askToClose(uint32_t window);
  bool setFrame(uint32_t window, std::optional<Point> origin, std::optional<Size> size);
  bool moveToDesktop(uint32_t window, int desktop);
  bool switchToDesktop(int desktop);

  // Change notifications, on the main queue.
  [[nodiscard]] Subscription addChangeObserver(std::function<void(const X11DesktopChange&)> observer);

  // --- platform::Accessibility
  platform::AXUIElementRef createSystemWide() override;
  platform::AXUIElementRef createApplication(int32_t pid) override;
  platform::AXResult<std::vector<std::string>> copyAttributeNames(const platform::AXUIElementRef& element) override;
  platform::AXResult<platform::AXValue> copyAttributeValue(const platform::AXUIElementRef& element,
                                                           std::string_view attribute) override;
  platform::AXResult<bool> isAttributeSettable(const platform::AXUIElementRef& element,
                                               std::string_view attribute) override;
  platform::AXError setAttributeValue(const platform::AXUIElementRef& element, std::string_view attribute,
                                      const platform::AXValue& value) override;
  platform::AXResult<std::vector<std::string>> copyActionNames(const platform::AXUIElementRef& element) override;
  platform::AXError performAction(const platform::AXUIElementRef& element, std::string_view action) override;
  platform::AXResult<platform::AXUIElementRef> copyElementAtPosition(const platform::AXUIElementRef& element, float x,
                                                                     float y) override;
  platform::AXError setMessagingTimeout(const platform::AXUIElementRef& element, float seconds) override;
  platform::AXResult<int32_t> getPid(const platform::AXUIElementRef& element) override;
  platform::AXResult<uint32_t> getWindow(const platform::AXUIElementRef& element) override;
  platform::AXResult<std::shared_ptr<platform::AXObserver>> createObserver(
      int32_t pid, platform::DispatchQueue& queue, platform::AXObserverCallback callback) override;

  // --- platform::WindowServer
  std::optional<std::vector<platform::WindowInfo>> copyWindowInfo(uint32_t options,
                                                                  platform::WindowID relativeToWindow) const override;
  std::optional<std::vector<platform::ManagedDisplaySpaces>> copyManagedDisplaySpaces() const override;
  std::optional<std::vector<platform::SpaceID>> copySpacesForWindows(
      uint32_t mask, const std::vector<platform::WindowID>& windows) const override;
  platform::SpaceID activeSpace() const override;
  // Desktops change on request here: a window moves by `_NET_WM_DESKTOP`, the current desktop
  // by `_NET_CURRENT_DESKTOP` (every display's, as they share the desktops).
  platform::SpaceRequest moveWindowToSpace(platform::WindowID window, platform::SpaceID space) override;
  platform::SpaceRequest switchToSpace(platform::SpaceID space) override;
  // `_NET_SHOWING_DESKTOP` (X11ShowDesktop.h).
  platform::SpaceRequest toggleShowingDesktop() override;
  // The X server lists the program's own windows with the others.
  void publishOwnWindows(int32_t, const std::vector<platform::OwnWindowRecord>&) override {}

  struct State;

 private:
  void handleEvent(const void* event);
  platform::AXUIElementRef ref(uint64_t element);

  std::shared_ptr<X11Connection> connection_;
  platform::Dispatch& dispatch_;
  platform::Displays& displays_;
  std::shared_ptr<State> state_;
  std::vector<std::string> missingFeatures_;
};

}  // namespace corvane::live
