#pragma once
// Buttons: the button path of the main tap and of the HID monitor. Attributes each edge to a
// device, lets releases end what their button drove, swallows consumed releases, and hands the
// edge to the click gestures and then to the chords. Calls every other unit but the wheel path.
// Runs on the main queue; the lock each function expects is in its name (`…Locked`: the
// coordinator's `lock` held) or taken inside.

#include <mutex>
#include <optional>
#include <string>

#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapUnitInterfaces.h"
#include "core/input/ButtonSourceObservationQueue.h"

namespace corvane::eventtap {

// The buttons' own state, interpretation state under the coordinator's `lock`.
struct ButtonsState {
  // HID edges waiting for their system edge.
  ButtonSourceObservationQueue observedButtonSources;
  // The device of each button that is down, as the system edge was attributed.
  ButtonDeviceTable quartzButtonSources;
  // The device a release of an unattributed press acts for.
  ButtonDeviceTable unattributedActionSources;
};

class EventTapButtons final : public ButtonSources {
 public:
  EventTapButtons(UnitContext& context, CoordinatorState& shared, const ButtonsSiblings& siblings)
      : context_(context), shared_(shared), siblings_(siblings) {}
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
  bool takesDirectBackgroundClick(int button, ModifierSet modifiers) const override;
  platform::TapResult directBackgroundClick(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                            DeferredWork& after) override;
  void forgetObservedSourcesLocked() override { state_.observedButtonSources.reset(); }
  void attributeTapEdge(platform::EventType type, const platform::Event& event, EventSources& sources,
                        const std::optional<std::string>*& attributedRef,
                        const std::optional<std::string>*& actionSourceRef);
  // A stopped engine remembers nothing of the buttons it saw.
  void forgetInputLocked();

  void endGestures() override;

 private:
  bool releaseLocked(ButtonEdge& edge, DeferredWork& after);
  std::optional<platform::TapResult> sourceStepLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                                      DeferredWork& after);
  std::optional<platform::TapResult> gestureStepLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                                       DeferredWork& after);
  void observeHIDButton(const HIDButtonEvent& event);
  void releaseHIDButton(int b, const std::string& d);
  bool interpretHIDButtonLocked(const HIDButtonEvent& event, HIDButtonFiring& firing, DeferredWork& after);
  void runHIDButtonFiring(const std::string& d, const HIDButtonFiring& firing);

  UnitContext& context_;
  CoordinatorState& shared_;
  // Bound, not read, at construction: the engine builds the units before the struct.
  const ButtonsSiblings& siblings_;
  ButtonsState state_;
};

}  // namespace corvane::eventtap
