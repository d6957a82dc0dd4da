#pragma once
// Accessibility of other applications: interface elements, their attributes and actions, hit
// tests, messaging time-outs and observers with notifications.
//
// Conventions:
// - An `AXUIElementRef` is a reference to one interface element. Two references to the same
//   element compare equal (`sameElement`), but each reference carries its own messaging
//   time-out: setting it on one reference changes no other. Every call that answers an element
//   answers a fresh reference (with no time-out of its own).
// - Attributes, actions and notifications are named by the system's texts ("AXPosition",
//   "AXPress", "AXWindowMoved"); the constants below spell the common ones.
// - Geometry is in the top-left space of Displays.h: points, origin at the top-left corner of
//   the main display, y growing downwards.
// - Every call can fail with an `AXError`: not trusted (`apiDisabled`), cannot complete (the
//   application did not answer within the messaging time-out), attribute unsupported, invalid
//   element (the element or its process is gone), no value, and the rest of the system's codes.
// - A request waits for the application's answer, at most for the reference's messaging
//   time-out; a reference without one uses the system-wide element's, else the system's
//   default of 6 s. A time-out of 0 restores the default.
// - Observer callbacks run on the queue given when the observer was created.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/foundation/Geometry.h"

namespace corvane::platform {

class DispatchQueue;

// The system's error codes.
enum class AXError : int32_t {
  success = 0,
  failure = -25200,
  illegalArgument = -25201,
  invalidUIElement = -25202,
  invalidUIElementObserver = -25203,
  cannotComplete = -25204,
  attributeUnsupported = -25205,
  actionUnsupported = -25206,
  notificationUnsupported = -25207,
  notImplemented = -25208,
  notificationAlreadyRegistered = -25209,
  notificationNotRegistered = -25210,
  apiDisabled = -25211,
  noValue = -25212,
  parameterizedAttributeUnsupported = -25213,
  notEnoughPrecision = -25214,
};
constexpr int32_t rawValue(AXError e) { return static_cast<int32_t>(e); }

// The system's default messaging time-out, in seconds.
inline constexpr double kAXDefaultMessagingTimeout = 6.0;

// One reference to an interface element. Made only by an Accessibility service.
class AXUIElement {
 public:
  AXUIElement(uint64_t element, const void* owner) : element_(element), owner_(owner) {}
  AXUIElement(const AXUIElement&) = delete;
  AXUIElement& operator=(const AXUIElement&) = delete;

  // Identifies the element within its service (the same for every reference to it).
  uint64_t element() const { return element_; }
  const void* owner() const { return owner_; }
  // This reference's messaging time-out; 0: none of its own.
  double messagingTimeout() const { return timeout_; }
  void setMessagingTimeoutValue(double seconds) { timeout_ = seconds; }

 private:
  uint64_t element_;
  const void* owner_;
  double timeout_ = 0;
};
using AXUIElementRef = std::shared_ptr<AXUIElement>;

// Whether two references name the same element (the system's CFEqual on elements).
inline bool sameElement(const AXUIElementRef& a, const AXUIElementRef& b) {
  return a && b && a->owner() == b->owner() && a->element() == b->element();
}

// A URL attribute value ("AXURL"), as text.
struct AXURLValue {
  std::string url;
  bool operator==(const AXURLValue&) const = default;
};

// An attribute value: none, a boolean, an integer, a double, a string, a URL, a point, size or
// rectangle (`AXValue` kinds), an element, or an array of values. Readers narrow it to the kind
// they expect; any other kind counts as unreadable.
struct AXValue {
  using Array = std::vector<AXValue>;
  std::variant<std::monostate, bool, int64_t, double, std::string, AXURLValue, Point, Size, Rect, AXUIElementRef, Array>
      value;

  AXValue() = default;
  template <class T>
    requires(!std::is_same_v<std::decay_t<T>, AXValue>)
  AXValue(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit on purpose
  AXValue(const char* text) : value(std::string(text)) {}  // NOLINT
  AXValue(int v) : value(int64_t{v}) {}                     // NOLINT

  bool isEmpty() const { return std::holds_alternative<std::monostate>(value); }
  std::optional<bool> boolValue() const;
  std::optional<int64_t> integerValue() const;  // an integer, or a double with an integral value
  std::optional<double> doubleValue() const;    // a double or an integer
  std::optional<std::string> stringValue() const;
  std::optional<std::string> urlValue() const;
  std::optional<Point> pointValue() const;
  std::optional<Size> sizeValue() const;
  std::optional<Rect> rectValue() const;
  AXUIElementRef elementValue() const;  // null unless an element
  std::optional<Array> arrayValue() const;
  // An array of elements, entries of other kinds skipped; none unless an array.
  std::optional<std::vector<AXUIElementRef>> elementsValue() const;
  // An array of strings, entries of other kinds skipped; none unless an array.
  std::optional<std::vector<std::string>> stringsValue() const;
};

// The answer of a request: an error, or success with a value.
template <class T>
struct AXResult {
  AXError error = AXError::success;
  T value{};
  bool ok() const { return error == AXError::success; }
};

// Attribute names.
inline constexpr const char* kAXRoleAttribute = "AXRole";
inline constexpr const char* kAXSubroleAttribute = "AXSubrole";
inline constexpr const char* kAXRoleDescriptionAttribute = "AXRoleDescription";
inline constexpr const char* kAXTitleAttribute = "AXTitle";
inline constexpr const char* kAXIdentifierAttribute = "AXIdentifier";
inline constexpr const char* kAXDescriptionAttribute = "AXDescription";
inline constexpr const char* kAXHelpAttribute = "AXHelp";
inline constexpr const char* kAXValueAttribute = "AXValue";
inline constexpr const char* kAXChildrenAttribute = "AXChildren";
inline constexpr const char* kAXParentAttribute = "AXParent";
inline constexpr const char* kAXWindowAttribute = "AXWindow";
inline constexpr const char* kAXWindowsAttribute = "AXWindows";
inline constexpr const char* kAXFocusedWindowAttribute = "AXFocusedWindow";
inline constexpr const char* kAXMainWindowAttribute = "AXMainWindow";
inline constexpr const char* kAXFocusedApplicationAttribute = "AXFocusedApplication";
inline constexpr const char* kAXFocusedUIElementAttribute = "AXFocusedUIElement";
inline constexpr const char* kAXPositionAttribute = "AXPosition";
inline constexpr const char* kAXSizeAttribute = "AXSize";
inline constexpr const char* kAXFrameAttribute = "AXFrame";
inline constexpr const char* kAXMinimizedAttribute = "AXMinimized";
inline constexpr const char* kAXHiddenAttribute = "AXHidden";
inline constexpr const char* kAXFrontmostAttribute = "AXFrontmost";
inline constexpr const char* kAXFullScreenAttribute = "AXFullScreen";
inline constexpr const char* kAXEnabledAttribute = "AXEnabled";
inline constexpr const char* kAXFocusedAttribute = "AXFocused";
inline constexpr const char* kAXMainAttribute = "AXMain";
inline constexpr const char* kAXModalAttribute = "AXModal";
inline constexpr const char* kAXCloseButtonAttribute = "AXCloseButton";
inline constexpr const char* kAXZoomButtonAttribute = "AXZoomButton";
inline constexpr const char* kAXMinimizeButtonAttribute = "AXMinimizeButton";
inline constexpr const char* kAXFullScreenButtonAttribute = "AXFullScreenButton";
inline constexpr const char* kAXDefaultButtonAttribute = "AXDefaultButton";
inline constexpr const char* kAXCancelButtonAttribute = "AXCancelButton";
inline constexpr const char* kAXTitleUIElementAttribute = "AXTitleUIElement";
inline constexpr const char* kAXSheetsAttribute = "AXSheets";
inline constexpr const char* kAXMenuBarAttribute = "AXMenuBar";
inline constexpr const char* kAXExtrasMenuBarAttribute = "AXExtrasMenuBar";
inline constexpr const char* kAXMenuItemCmdCharAttribute = "AXMenuItemCmdChar";
inline constexpr const char* kAXMenuItemCmdVirtualKeyAttribute = "AXMenuItemCmdVirtualKey";
inline constexpr const char* kAXMenuItemCmdGlyphAttribute = "AXMenuItemCmdGlyph";
inline constexpr const char* kAXMenuItemCmdModifiersAttribute = "AXMenuItemCmdModifiers";
inline constexpr const char* kAXURLAttribute = "AXURL";
inline constexpr const char* kAXDOMClassListAttribute = "AXDOMClassList";
inline constexpr const char* kAXEnhancedUserInterfaceAttribute = "AXEnhancedUserInterface";

// Action names.
inline constexpr const char* kAXPressAction = "AXPress";
inline constexpr const char* kAXRaiseAction = "AXRaise";
inline constexpr const char* kAXCancelAction = "AXCancel";
inline constexpr const char* kAXShowMenuAction = "AXShowMenu";
inline constexpr const char* kAXConfirmAction = "AXConfirm";

// Notification names.
inline constexpr const char* kAXWindowCreatedNotification = "AXWindowCreated";
inline constexpr const char* kAXUIElementDestroyedNotification = "AXUIElementDestroyed";
inline constexpr const char* kAXWindowMovedNotification = "AXWindowMoved";
inline constexpr const char* kAXWindowResizedNotification = "AXWindowResized";
inline constexpr const char* kAXWindowMiniaturizedNotification = "AXWindowMiniaturized";
inline constexpr const char* kAXWindowDeminiaturizedNotification = "AXWindowDeminiaturized";
inline constexpr const char* kAXFocusedWindowChangedNotification = "AXFocusedWindowChanged";
inline constexpr const char* kAXMainWindowChangedNotification = "AXMainWindowChanged";
inline constexpr const char* kAXSheetCreatedNotification = "AXSheetCreated";
inline constexpr const char* kAXLayoutChangedNotification = "AXLayoutChanged";
inline constexpr const char* kAXApplicationActivatedNotification = "AXApplicationActivated";
inline constexpr const char* kAXTitleChangedNotification = "AXTitleChanged";

// Receives one notification: the observer, the element it concerns and its name.
class AXObserver;
using AXObserverCallback =
    std::function<void(AXObserver& observer, const AXUIElementRef& element, const std::string& notification)>;

// Watches the elements of one process. Dropping the last reference ends every registration.
class AXObserver {
 public:
  virtual ~AXObserver() = default;
  // Registers for `notification` on `element` (the element itself and, for an application
  // element, every element of the application). Errors: already registered, unsupported
  // notification, invalid element, not trusted, cannot complete.
  virtual AXError addNotification(const AXUIElementRef& element, const std::string& notification) = 0;
  virtual AXError removeNotification(const AXUIElementRef& element, const std::string& notification) = 0;
};

class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // --- Elements.
  // The system-wide element: hit tests over every application, the focused application, and
  // the messaging time-out that references without their own use.
  virtual AXUIElementRef createSystemWide() = 0;
  // The application element of a process (made whether or not the process exists; requests on
  // it then fail with invalid element).
  virtual AXUIElementRef createApplication(int32_t pid) = 0;

  // --- Attributes.
  virtual AXResult<std::vector<std::string>> copyAttributeNames(const AXUIElementRef& element) = 0;
  virtual AXResult<AXValue> copyAttributeValue(const AXUIElementRef& element, std::string_view attribute) = 0;
  virtual AXResult<bool> isAttributeSettable(const AXUIElementRef& element, std::string_view attribute) = 0;
  virtual AXError setAttributeValue(const AXUIElementRef& element, std::string_view attribute, const AXValue& value) = 0;

  // --- Actions.
  virtual AXResult<std::vector<std::string>> copyActionNames(const AXUIElementRef& element) = 0;
  virtual AXError performAction(const AXUIElementRef& element, std::string_view action) = 0;

  // --- Hit test: the deepest element at a top-left point, through the system-wide element (any
  // application) or an application element (its windows only).
  virtual AXResult<AXUIElementRef> copyElementAtPosition(const AXUIElementRef& element, float x, float y) = 0;

  // --- References. These three answer without asking the application (no latency).
  // Sets this reference's time-out (seconds; 0 restores the default; negative: illegal
  // argument). On the system-wide element it sets the time-out of every reference without one.
  virtual AXError setMessagingTimeout(const AXUIElementRef& element, float seconds) = 0;
  virtual AXResult<int32_t> getPid(const AXUIElementRef& element) = 0;
  // The window-server number of a window element.
  virtual AXResult<uint32_t> getWindow(const AXUIElementRef& element) = 0;

  // --- Observers of one process. Callbacks run on `queue`, which must outlive the observer.
  // Errors: not trusted, illegal argument (no such process).
  virtual AXResult<std::shared_ptr<AXObserver>> createObserver(int32_t pid, DispatchQueue& queue,
                                                               AXObserverCallback callback) = 0;
};

}  // namespace corvane::platform
