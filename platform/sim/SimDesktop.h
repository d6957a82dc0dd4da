#pragma once
// The simulated desktop: other applications with their windows and interface elements, the
// window server's list of windows and the Spaces of each display. It serves Accessibility and
// the window server to the program, and it reacts like a real desktop:
//
// - Requests cost the application's latency on the manual clock (through `Dispatch::sleep`);
//   one whose latency is above the reference's messaging time-out fails with cannot complete
//   once the time-out has passed. Without Accessibility permission every request answers
//   `apiDisabled`. Tests can make the next requests of an element fail with any error.
// - A left-button drag that starts in a window's title strip moves the window with the pointer
//   (not one that refuses to move); one that starts within `kResizeCornerSize` of a corner
//   of a resizable window resizes it from that corner, between its minimum and maximum size.
//   A click in a window raises it and activates its application (not one that refuses to
//   become active). Control+Left/Right Arrow key-downs during a title-bar drag move the window,
//   and the display's current Space, to the neighbouring desktop; without a drag they switch
//   the current Space of the display under the pointer. At the first or last desktop nothing
//   moves. Each Space switch posts the workspace's active-Space notification.
// - "AXPosition"/"AXSize" writes move and resize windows, clamped as the real window server
//   does (at least the minimum size, at most the maximum; the top edge never above the menu
//   bar of the display it is on). Raise, close, minimise and full screen change the window and
//   post the Accessibility notifications to observers registered on the element or its
//   application. A full-screen window gets a full-screen Space of its own after the desktops.
//
// The desktop is built from data: a builder (`addApplication` with specs) or a JSON fixture
// (`SimDesktopFixture.h`). Applications also join the simulated workspace when one is given.
// Elements carry a `name` (a handle for tests and for references inside a fixture).
//
// Thread safety: every call may come from any thread; no lock is held while a callback runs
// or while a request waits out its latency.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/Date.h"
#include "platform/Accessibility.h"
#include "platform/Dispatch.h"
#include "platform/Displays.h"
#include "platform/SystemServices.h"
#include "platform/WindowServer.h"
#include "platform/Workspace.h"

namespace corvane::sim {

class EventSystem;
class SimWorkspace;

// One interface element inside a window or an application.
struct SimElementSpec {
  std::string name = {};  // handle; unique within the desktop when given
  std::string role = {};
  std::string subrole = {};
  std::string title = {};
  std::string identifier = {};
  std::string description = {};
  std::string help = {};
  // Inside a window: relative to the window's top-left corner (the element moves with it).
  // Elsewhere (menu bar, extras menu bar, application children): absolute, top-left space.
  std::optional<Rect> frame = {};
  bool enabled = true;
  std::vector<std::string> actions = {};  // "AXPress" is added to buttons without actions
  // Further attributes by name ("AXURL", "AXDOMClassList", "AXMenuItemCmdChar", …).
  std::map<std::string, platform::AXValue> attributes = {};
  // Element-valued attributes, naming another element ("AXDefaultButton": "okButton").
  std::map<std::string, std::string> elementAttributes = {};
  // Pressing the element shows or hides the named window.
  std::string togglesWindow = {};
  std::vector<SimElementSpec> children = {};
};

struct SimWindowSpec {
  std::string name = {};
  platform::WindowID number = 0;  // 0: the next free number
  std::string title = {};
  Rect frame = {};  // top-left space
  std::string role = "AXWindow";
  std::string subrole = "AXStandardWindow";
  int32_t layer = 0;
  double alpha = 1.0;
  Size minimumSize{100, 60};
  std::optional<Size> maximumSize = {};
  bool resizable = true;
  bool movable = true;  // false: drags and position writes leave it where it is
  bool fullScreen = false;
  bool minimized = false;
  bool modal = false;
  bool visible = true;               // false: not on screen (not minimised either)
  bool listedInWindows = true;       // false: an application child, not in "AXWindows" (the Dock's list)
  bool standardButtons = true;       // close, minimise and zoom buttons in the title strip
  double titleBarHeight = 28;        // the title strip: drags there move the window
  int space = 0;                     // index of its display's desktop; -1: on every Space
  std::vector<SimElementSpec> children = {};  // toolbars, tab groups, web areas, sheets ("AXSheet"), …
  // Further attributes of the window by name: an application's own ("AX.prl.pd.maximized").
  std::map<std::string, platform::AXValue> attributes = {};
};

struct SimApplicationSpec {
  int32_t pid = 0;
  std::string bundleIdentifier = {};
  std::string name = {};
  std::optional<Date> launchDate = {};
  platform::ActivationPolicy activationPolicy = platform::ActivationPolicy::regular;
  bool hidden = false;
  double latency = 0;              // seconds each request takes
  bool refusesActivation = false;  // clicks and "AXFrontmost" writes leave it in the background
  std::vector<SimWindowSpec> windows = {};  // front to back
  std::vector<SimElementSpec> menuBar = {};        // "AXMenuBarItem" children of its "AXMenuBar"
  std::vector<SimElementSpec> extrasMenuBar = {};  // status items ("AXExtrasMenuBar")
};

// A window as the window server holds it, for assertions.
struct SimWindowState {
  platform::WindowID number = 0;
  int32_t pid = 0;
  std::string name;
  std::string title;
  Rect frame;
  bool minimized = false;
  bool fullScreen = false;
  bool visible = true;
  bool closed = false;
  platform::SpaceID space = 0;  // 0: every Space
  bool operator==(const SimWindowState&) const = default;
};

class SimDesktop final : public platform::Accessibility, public platform::WindowServer {
 public:
  // How close to a corner (points) a drag must start to resize.
  static constexpr double kResizeCornerSize = 10;
  // The process of the Dock and of Notification Center's pieces, in the fixtures.
  static constexpr const char* kDockBundleIdentifier = "com.apple.dock";

  // `workspace` (may be null) learns of applications, activations and Space changes; an
  // application it activates becomes the desktop's frontmost one too.
  SimDesktop(platform::Dispatch& dispatch, platform::Displays& displays, platform::Permissions& permissions,
             SimWorkspace* workspace);
  ~SimDesktop() override;
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  // Follows the input that reaches applications (drags, clicks, Control+Arrow keys).
  void attach(EventSystem& events);

  // --- building
  // The desktops of a display (at least 1); every display has 1 until set.
  void setDesktopCount(platform::DisplayID display, int count);
  void addApplication(const SimApplicationSpec& application);
  // Adds a window to a running application (posts "AXWindowCreated"); answers its number.
  platform::WindowID addWindow(int32_t pid, const SimWindowSpec& window);
  // Attaches a sheet ("AXSheet" element) to a window (posts "AXSheetCreated").
  void addSheet(platform::WindowID window, const SimElementSpec& sheet);
  // The application quits: its elements become invalid, its windows leave the list.
  void quitApplication(int32_t pid);

  // --- what the system does on its own
  void setLatency(int32_t pid, double seconds);
  // Every request to the application fails with cannot complete at the time-out.
  void setNotResponding(int32_t pid, bool notResponding);
  // The next `count` requests naming `attributeOrAction` on the named element fail with
  // `error` ("*": any request on it). Hit tests are named "hitTest".
  void failNext(const std::string& elementName, const std::string& attributeOrAction, platform::AXError error,
                int count = 1);
  void closeWindow(platform::WindowID window);
  // The application posts a notification about a named element (e.g. "AXLayoutChanged").
  void postNotification(const std::string& elementName, const std::string& notification);
  void setCurrentSpace(platform::DisplayID display, int desktopIndex);
  void setWindowListFails(bool fails);

  // --- inspection
  // A fresh reference to a named element (null when unknown).
  platform::AXUIElementRef element(const std::string& name);
  // The name of the element a reference names ("" when it has none; "systemWide").
  std::string nameOf(const platform::AXUIElementRef& element) const;
  platform::AXUIElementRef windowElement(platform::WindowID window);
  std::optional<platform::WindowID> windowNumber(const std::string& windowName) const;
  std::optional<SimWindowState> window(platform::WindowID window) const;
  std::optional<SimWindowState> window(const std::string& windowName) const;
  // The absolute frame of a named element.
  std::optional<Rect> frameOf(const std::string& elementName) const;
  std::optional<int32_t> frontmostApplication() const;
  std::vector<platform::WindowID> windowOrder() const;  // front to back, on screen or not
  // The ids of a display's desktops, left to right.
  std::vector<platform::SpaceID> desktops(platform::DisplayID display) const;
  platform::SpaceID currentSpace(platform::DisplayID display) const;
  // Names of pressed elements, in order.
  std::vector<std::string> presses() const;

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
  void publishOwnWindows(int32_t pid, const std::vector<platform::OwnWindowRecord>& windows) override;

  struct State;

 private:
  platform::Dispatch& dispatch_;
  platform::Displays& displays_;
  platform::Permissions& permissions_;
  SimWorkspace* workspace_;
  std::shared_ptr<State> state_;
  Subscription eventSubscription_;
  Subscription displaysSubscription_;
  Subscription workspaceSubscription_;
};

}  // namespace corvane::sim
