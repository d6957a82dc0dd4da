#pragma once
// The window controllers as the event tap engine reaches them: its window port, forwarded to
// the resize, drag and panel-session controllers. The owner creates the controllers and hands
// this adapter to the engine's collaborators.

#include <functional>
#include <optional>
#include <string>

#include "app/eventtap/EventTapPorts.h"
#include "app/windows/WindowActionController.h"
#include "app/windows/WindowDragController.h"
#include "app/windows/WindowResizeController.h"

namespace corvane {

class WindowEventTapSessions final : public EventTapWindowPort {
 public:
  // What a button session is opened with beyond what the engine's call carries.
  struct SessionSettings {
    bool showsAllDisplays = false;
    std::optional<WindowLayoutPanelStyle> style;
    std::optional<bool> liveLayouts;
    WindowActionController::OptionsResolver resolver;
  };

  WindowEventTapSessions(WindowActionController& actions, WindowDragController& drag, WindowResizeController& resize,
                         platform::Host& host);

  // Used only while `trackpadOptions` is unset.
  SessionSettings sessionSettings;
  // The global trackpad gesture options of the stored configuration (`resolvedTrackpadOptions`
  // with no application). When set, a button session takes its panel style, all-displays flag
  // and live layouts from them (live layouts only when the session is not provisional).
  std::function<TrackpadGestureOptions()> trackpadOptions;

  bool anySessionRuns() const override {
    return resize_.hasSession() || drag_.hasSession() || actions_.hasSession();
  }
  WindowSessionAnswer resizeHandleEvent(platform::EventType type, platform::Event& event) override;
  WindowSessionAnswer dragHandleEvent(platform::EventType type, platform::Event& event) override;
  WindowSessionAnswer actionUpdateSession(platform::EventType type, platform::Event& event,
                                          const std::optional<std::string>& actionSource) override;
  bool finishDrag() override;
  bool finishResize() override;
  bool cancelSession() override;
  void releaseDragButton(int button, const std::optional<std::string>& deviceID, Point location) override;
  void updateResizeSession(int button, const std::optional<std::string>& deviceID, Point location) override;
  void releaseActionSession(int button, const std::string& deviceID) override;
  void beginResize(const std::set<int64_t>& buttons, const std::string& deviceID, platform::EventFlags flags,
                   Point location) override;
  void beginDrag(const std::set<int64_t>& buttons, const std::string& deviceID, Point location) override;
  void beginSession(int64_t confirmButton, const std::string& deviceID, bool isProvisional, Point anchor) override;
  bool hasActionSession() const override;
  bool hasDragSession() const override;
  bool hasResizeSession() const override;
  std::optional<std::string> dragSessionBundleID() const override;
  std::optional<std::string> resizeSessionBundleID() const override;
  void setTrackingObservers(TrackingObservers observers) override;

 private:
  // Event location (y down) to screen coordinates (y up).
  Point toScreen(Point event) const;

  WindowActionController& actions_;
  WindowDragController& drag_;
  WindowResizeController& resize_;
  platform::Host& host_;
};

}  // namespace corvane
