#include "app/windows/WindowEventTapSessions.h"

#include <utility>

#include "platform/Displays.h"
#include "platform/Host.h"

namespace corvane {

namespace window_event_tap_sessions {

WindowSessionAnswer answerOf(std::optional<bool> answer) {
  if (!answer) return WindowSessionAnswer::notHandled;
  return *answer ? WindowSessionAnswer::swallow : WindowSessionAnswer::pass;
}

}  // namespace window_event_tap_sessions

WindowEventTapSessions::WindowEventTapSessions(WindowActionController& actions, WindowDragController& drag,
                                               WindowResizeController& resize, platform::Host& host)
    : actions_(actions), drag_(drag), resize_(resize), host_(host) {}

Point WindowEventTapSessions::toScreen(Point event) const {
  const double top = host_.displays().displayBounds(host_.displays().mainDisplayID()).maxY();
  return Point{event.x, top - event.y};
}

// The modifier drags rewrite the tap's event in place; the engine hands it on after the answer,
// and the object itself is the callback's mutable event.
WindowSessionAnswer WindowEventTapSessions::resizeHandleEvent(platform::EventType type, platform::Event& event) {
  return window_event_tap_sessions::answerOf(resize_.handleEvent(type, event));
}

WindowSessionAnswer WindowEventTapSessions::dragHandleEvent(platform::EventType type, platform::Event& event) {
  return window_event_tap_sessions::answerOf(drag_.handleEvent(type, event));
}

WindowSessionAnswer WindowEventTapSessions::actionUpdateSession(platform::EventType type, platform::Event& event,
                                                                const std::optional<std::string>& actionSource) {
  return window_event_tap_sessions::answerOf(actions_.handleEvent(type, event, actionSource));
}

bool WindowEventTapSessions::finishDrag() { return drag_.finishDrag(); }
bool WindowEventTapSessions::finishResize() { return resize_.finishResize(); }
bool WindowEventTapSessions::cancelSession() { return actions_.cancelSession(false, true, 638); }

void WindowEventTapSessions::releaseDragButton(int button, const std::optional<std::string>& deviceID, Point location) {
  drag_.releaseButton(button, deviceID, location);
}

void WindowEventTapSessions::updateResizeSession(int button, const std::optional<std::string>& deviceID,
                                                 Point location) {
  resize_.releaseButton(button, deviceID, location);
}

void WindowEventTapSessions::releaseActionSession(int button, const std::string& deviceID) {
  actions_.releaseSession(button, deviceID, toScreen(host_.eventSystem().cursorPosition()));
}

void WindowEventTapSessions::beginResize(const std::set<int64_t>& buttons, const std::string& deviceID,
                                         platform::EventFlags flags, Point location) {
  resize_.beginResize(buttons, deviceID, flags, location);
}

void WindowEventTapSessions::beginDrag(const std::set<int64_t>& buttons, const std::string& deviceID, Point location) {
  drag_.beginDrag(buttons, deviceID, location);
}

void WindowEventTapSessions::beginSession(int64_t confirmButton, const std::string& deviceID, bool isProvisional,
                                          Point anchor) {
  const auto confirmation = WindowManagementConfirmation::release(confirmButton);
  if (trackpadOptions) {
    // The panel as the global trackpad options describe it; a provisional session (it may
    // still turn out to be something else) never lays windows out live.
    const TrackpadGestureOptions options = trackpadOptions();
    actions_.beginSession(confirmation, deviceID, options.layoutShowsAllDisplays, options.layoutPanelStyle,
                          !isProvisional && options.liveWindowLayouts, toScreen(anchor), std::nullopt,
                          [options](const std::optional<std::string>&) { return options; });
    return;
  }
  actions_.beginSession(confirmation, deviceID, sessionSettings.showsAllDisplays, sessionSettings.style,
                        sessionSettings.liveLayouts, toScreen(anchor), std::nullopt, sessionSettings.resolver);
}

bool WindowEventTapSessions::hasActionSession() const { return actions_.hasSession(); }
bool WindowEventTapSessions::hasDragSession() const { return drag_.hasSession(); }
bool WindowEventTapSessions::hasResizeSession() const { return resize_.hasSession(); }
std::optional<std::string> WindowEventTapSessions::dragSessionBundleID() const { return drag_.sessionBundleID(); }
std::optional<std::string> WindowEventTapSessions::resizeSessionBundleID() const { return resize_.sessionBundleID(); }

void WindowEventTapSessions::setTrackingObservers(TrackingObservers observers) {
  actions_.onTrackingChange = std::move(observers.actionChanged);
  drag_.onTrackingChange = std::move(observers.dragChanged);
  resize_.onTrackingChange = std::move(observers.resizeChanged);
}

}  // namespace corvane
