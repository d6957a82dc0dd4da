#pragma once
// Buttons: the button path of the main tap and of the HID monitor. Attributes each edge to a
// device, lets releases end what their button drove, swallows consumed releases, and hands the
// edge to the click gestures and then to the chords.
// Runs on the main queue over the engine's shared state; the lock each function expects is in
// its name (`…Locked`: `lock` held) or taken inside.

#include "app/eventtap/EventTapState.h"
#include "app/eventtap/EventTapUnit.h"

namespace corvane {
class EventTapEngine;
}

namespace corvane::eventtap {

class EventTapButtons final : public GestureUnit {
 public:
  EventTapButtons(EventTapEngine& engine, EventTapState& state) : engine_(engine), state_(state) {}
  EventTapButtons(const EventTapButtons&) = delete;
  EventTapButtons& operator=(const EventTapButtons&) = delete;

  // A HID button edge: attribution only (a system edge within the attribution window).
  void recordButtonSource(const HIDButtonEvent& event);
  // A button only the HID monitor sees.
  void handleHIDButtonEvent(const HIDButtonEvent& event);
  platform::TapResult handleButtonPath(platform::EventType type, platform::Event& event,
                                       const std::optional<std::string>& attributed,
                                       const std::optional<std::string>& actionSource, EventSources& sources);
  // Writes the button event's device (none when unknown) into `device`.
  void attributeButtonEventLocked(int button, bool isDown, double at, std::optional<std::string>& device);
  // An unmapped plain left or right press that the background-window click-through may take
  // (lock held: reads the configuration).
  bool takesDirectBackgroundClick(int button, ModifierSet modifiers) const;

  bool releaseLocked(ButtonEdge& edge, DeferredWork& after);
  std::optional<platform::TapResult> sourceStepLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                                      DeferredWork& after);
  platform::TapResult directBackgroundClick(ButtonEdge& edge, std::unique_lock<std::mutex>& guard, DeferredWork& after);
  std::optional<platform::TapResult> gestureStepLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                                       DeferredWork& after);
  void observeHIDButton(const HIDButtonEvent& event);
  void releaseHIDButton(int b, const std::string& d);
  bool interpretHIDButtonLocked(const HIDButtonEvent& event, HIDButtonFiring& firing, DeferredWork& after);
  void runHIDButtonFiring(const std::string& d, const HIDButtonFiring& firing);
  void attributeTapEdge(platform::EventType type, const platform::Event& event, EventSources& sources,
                        const std::optional<std::string>*& attributedRef,
                        const std::optional<std::string>*& actionSourceRef);

  void endGestures() override;
 private:
  EventTapEngine& engine_;
  EventTapState& state_;
};

}  // namespace corvane::eventtap
