#pragma once
// The live feedback of one device on the profile page: which control is active (a held button
// or a turning wheel direction), from the HID monitor's three published observations. A change
// of any of them is mapped through the active-control rule; only a different result reaches
// `onChange`, so a held button or repeated wheel ticks cause no redraw. Main thread only.
//
// A template over the monitor's event types (`deviceID`, `button`, `isDown`; `deviceID`), so the
// page's layer does not include the monitor.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/profile/MousePicture.h"
#include "core/config/WheelInputDirection.h"
#include "core/foundation/Published.h"

namespace corvane {

template <class ButtonEvent, class WheelEvent>
class MouseInputFeedback final {
 public:
  MouseInputFeedback(Published<std::optional<ButtonEvent>>& lastButton, Published<std::optional<WheelEvent>>& lastWheel,
                     Published<std::optional<WheelInputDirection>>& activeDirection, std::string deviceID,
                     std::optional<int64_t> matching, std::function<void(std::optional<int64_t>)> onChange)
      : lastButton_(lastButton),
        lastWheel_(lastWheel),
        activeDirection_(activeDirection),
        deviceID_(std::move(deviceID)),
        matching_(matching),
        onChange_(std::move(onChange)) {
    active_ = compute();
    subscriptions_.push_back(lastButton_.subscribe([this](const auto&) { refresh(); }));
    subscriptions_.push_back(lastWheel_.subscribe([this](const auto&) { refresh(); }));
    subscriptions_.push_back(activeDirection_.subscribe([this](const auto&) { refresh(); }));
  }
  MouseInputFeedback(const MouseInputFeedback&) = delete;
  MouseInputFeedback& operator=(const MouseInputFeedback&) = delete;

  std::optional<int64_t> activeControl() const { return active_; }

 private:
  std::optional<int64_t> compute() const {
    const auto button = lastButton_.value();
    const auto wheel = lastWheel_.value();
    return mouse_picture::activeControl(
        deviceID_, matching_, button ? std::optional<std::string>(button->deviceID) : std::nullopt,
        button ? button->button : 0, button && button->isDown,
        wheel ? std::optional<std::string>(wheel->deviceID) : std::nullopt, activeDirection_.value());
  }
  void refresh() {
    auto next = compute();
    if (next == active_) return;
    active_ = next;
    if (onChange_) onChange_(active_);
  }

  Published<std::optional<ButtonEvent>>& lastButton_;
  Published<std::optional<WheelEvent>>& lastWheel_;
  Published<std::optional<WheelInputDirection>>& activeDirection_;
  std::string deviceID_;
  std::optional<int64_t> matching_;
  std::function<void(std::optional<int64_t>)> onChange_;
  std::optional<int64_t> active_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace corvane
