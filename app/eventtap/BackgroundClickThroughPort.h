#pragma once
// The engine's background-click port over the real `BackgroundWindowClickThrough`.

#include "app/actions/BackgroundWindowClickThrough.h"
#include "app/eventtap/EventTapPorts.h"

namespace corvane {

class BackgroundClickThroughPort final : public EventTapBackgroundClickPort {
 public:
  explicit BackgroundClickThroughPort(BackgroundWindowClickThrough& clickThrough) : clickThrough_(clickThrough) {}

  void cancelPendingClick() override { clickThrough_.cancelPendingClick(); }
  bool handleMouseEvent(platform::EventType type, const platform::Event& event) override {
    return clickThrough_.handleMouseEvent(type, event);
  }
  // The click-through reads the location from the press itself.
  bool handleMouseDown(int button, const platform::Event& event, Point /*location*/) override {
    return clickThrough_.handleMouseDown(button, event);
  }

 private:
  BackgroundWindowClickThrough& clickThrough_;
};

}  // namespace corvane
