#pragma once
// How the behaviour units of the event tap engine call each other: each unit implements the
// narrow interface of its role below and is handed, at construction, a struct of references to
// the interfaces of the siblings it calls (`…Siblings`). A unit's .cpp names no sibling's type;
// the engine builds the units and wires them (EventTapEngineUnits.h), and a test may build one
// unit with fakes of what it calls. Every interface is also a `GestureUnit`, so ending every
// gesture stays one loop.
//
// All on the main queue; functions named `…Locked` expect the coordinator's `lock` held
// (EventTapCoordinator.h), the others take what they need.

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "app/eventtap/EventTapPorts.h"
#include "app/eventtap/EventTapRecords.h"
#include "app/eventtap/EventTapTypes.h"
#include "app/eventtap/EventTapUnit.h"
#include "core/config/PhysicalWheelSettings.h"
#include "core/config/ScrollExperienceSettings.h"
#include "core/input/PointerGestures.h"
#include "core/input/WheelModifierRouting.h"
#include "platform/EventSystem.h"

namespace corvane::eventtap {

// Buttons: attribution of button edges and the background-window click-through.
class ButtonSources : public GestureUnit {
 public:
  // An unmapped plain left or right press that the background-window click-through may take
  // (lock held: reads the configuration).
  virtual bool takesDirectBackgroundClick(int button, ModifierSet modifiers) const = 0;
  // Settles the press: releases `lock`, runs `after`, then offers the press to the click-through.
  virtual platform::TapResult directBackgroundClick(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                                    DeferredWork& after) = 0;
  // Forgets the HID edges still waiting for their system edge.
  virtual void forgetObservedSourcesLocked() = 0;
};

// Clicks: the gesture record of a pressed button.
class ClickGestures : public GestureUnit {
 public:
  virtual PendingButtonGesture* pendingGestureLocked(int button, const std::optional<std::string>& deviceID) = 0;
  virtual void discardPendingGestureLocked(const PendingButtonGesture& gesture) = 0;
  virtual ButtonGestureHandling beginButtonGestureLocked(int button, bool isDown, ModifierSet modifiers,
                                                         const std::string& deviceID, bool deviceIsAttributed,
                                                         Point location, double timestamp, DeferredWork& after) = 0;
  virtual ButtonGestureHandling attributePendingGestureLocked(int button, const std::string& deviceID,
                                                              DeferredWork& after) = 0;
  virtual void cancelPendingButtonGesturesLocked() = 0;
};

// Chords: the chord step, chord leaders, the provisional window panel and the wheel-chord tap.
class ChordSteps : public GestureUnit {
 public:
  virtual void updateWheelChordObservationLocked() = 0;
  virtual std::optional<std::string> chordDeviceIDLocked(int button, const std::string& deviceID) const = 0;
  virtual bool leadsChordLocked(int button, ModifierSet modifiers, const std::string* keyDevice) const = 0;
  virtual void openProvisionalWindowPanelLocked(DeferredWork& after) = 0;
  virtual void cancelProvisionalWindowPanelLocked(int button, DeferredWork& after) = 0;
  // The leader of the provisional panel was released (by this device): the panel stays as it is.
  virtual void provisionalPanelReleasedLocked(int button, const std::optional<std::string>& deviceID) = 0;
  // Ends the chord machine and the click gestures; the releases still to come are swallowed.
  virtual void clearButtonGestureStateLocked() = 0;
  virtual platform::TapResult chordStepLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                              DeferredWork& after) = 0;
  virtual void hidChordStepLocked(int button, bool isDown, ModifierSet modifiers, const std::string& deviceID,
                                  HIDButtonFiring& firing, DeferredWork& after) = 0;
};

// Drags: the directional drag in progress and the pointer gestures.
class DirectionalDrags : public GestureUnit {
 public:
  virtual const ActiveDirectionalDrag* directionalDragLocked() const = 0;
  virtual void updateDirectionalMotionDemandLocked() = 0;
  // Ends the drag of this button and device, if it runs.
  virtual void endDirectionalDragOfLocked(int button, const std::optional<std::string>& deviceID) = 0;
  // Ends the drag with its gesture cancelled (a wheel chord took the leader over).
  virtual void cancelDirectionalDragLocked() = 0;
  // Cancels every pointer and wheel gesture: native wheel gestures, animators, the drag.
  virtual void endPointerAndWheelGesturesLocked() = 0;
  // A new press or a wheel chord ends the momentum of a pointer pan (none while a drag runs).
  virtual void stopPointerPanMomentumUnlessDraggingLocked() = 0;
  virtual void stopPointerPanMomentumUnlessDragging() = 0;
  virtual void stopPointerPanMomentum() = 0;
};

// Wheel output: accelerated scrolling, rewrites, the smooth-scroll hand-off, native wheel
// gestures and the wheel presets they hold.
class WheelOutputSteps : public GestureUnit {
 public:
  // Each returns the event to let through (the input itself or a rewritten copy) or nothing to
  // swallow it. When no copy can be made the input is marked as the program's own and passes.
  virtual platform::TapResult deliverWheelEvent(const platform::Event& event, bool isNew,
                                                const ScrollExperienceSettings& experience) = 0;
  virtual platform::TapResult postWheelDynamicsScroll(
      platform::Event& event, WheelAxis axis, const std::optional<std::string>& deviceID,
      const WheelModifierResolution& resolution, std::optional<WheelScrollSpeed> speed, double now,
      const PhysicalWheelSettings& physical, const ScrollExperienceSettings& experience, ModifierSet modifiers) = 0;
  virtual std::optional<platform::Event> rewriteWheelEvent(platform::Event& event, WheelInputDirection inputDirection,
                                                           WheelAxis axis, ScrollDirection outputDirection,
                                                           ModifierSet modifiers, bool enforcesOutputDirection,
                                                           double gain,
                                                           const std::optional<WheelFractionKey>& fractionKey) = 0;
  virtual std::optional<platform::Event> scaledWheelEvent(platform::Event& event, WheelAxis axis, bool reversed,
                                                          double gain) = 0;
  virtual bool performNativeWheelGesture(const MouseMapping& mapping, const std::string& deviceID,
                                         WheelInputDirection direction, double amount) = 0;
  // Whether the application switcher of this device's native wheel gesture holds Command itself.
  virtual bool switcherHoldsCommandLocked(const std::string& deviceID) const = 0;
  // Whether a native wheel gesture led by a held button runs.
  virtual bool hasNativeWheelGestureLocked() const = 0;
  // Ends the native wheel gesture with `phase`.
  virtual void endNativeWheelLocked(int64_t phase) = 0;
  // A released button ends the native wheel gesture and the held-button wheel preset it led.
  virtual void endButtonWheelSessionsLocked(int button, const std::optional<std::string>& deviceID) = 0;
  // Other modifiers than those of the running modifier-wheel zoom preset end it: true when so.
  virtual bool endModifierPresetLocked(ModifierSet modifiers) = 0;
  // Stops the wheel's gesture animators made so far; they stay for their next use.
  virtual void stopWheelAnimators() = 0;
};

// Keys: the modifiers of a button edge.
class KeyModifiers : public GestureUnit {
 public:
  virtual ModifierSet eventModifiers(const platform::Event& event, bool isDown) const = 0;
};

// Sessions: motion scroll, canvas pan, mouse holds, while-held sequences, the pointer-motion demand.
class PointerSessions : public GestureUnit {
 public:
  virtual bool raiseDemand(PointerMotionObservationDemand::Consumer consumer) = 0;
  virtual void dropDemand(PointerMotionObservationDemand::Consumer consumer) = 0;
  virtual void releaseMotionScrollLocked(int button, const std::optional<std::string>& deviceID,
                                         DeferredWork& after) = 0;
  virtual void releaseCanvasPanLocked(int button, const std::optional<std::string>& deviceID, Point location,
                                      DeferredWork& after) = 0;
  virtual bool endLatchedMotionScrollLocked(const std::optional<std::string>& deviceID, DeferredWork& after) = 0;
  virtual void beginMotionScrollLocked(const ScrollSpec& spec, const std::set<int64_t>& activationButtons,
                                       const std::string& sourceDeviceID, bool startsLatched, DeferredWork& after) = 0;
  virtual void beginCanvasPanLocked(const std::set<int64_t>& buttons, const std::string& deviceID,
                                    const Uuid& mappingID, Point location) = 0;
  virtual bool hasMotionScrollLocked() const = 0;
  // A latched motion scroll of the device that no button drives (its wheel ends nothing).
  virtual bool latchedMotionScrollOfLocked(const std::string& deviceID) const = 0;
  // Whether a canvas pan or a motion scroll follows the pointer.
  virtual bool followsPointerLocked() const = 0;
  virtual void releaseMouseHoldsForButton(int button, const std::optional<std::string>& deviceID) = 0;
  virtual void endSequenceHoldsForButton(int button, const std::optional<std::string>& deviceID) = 0;
  // Registers a while-held sequence of the mapping; false when it already runs.
  virtual bool beginSequenceHold(const Uuid& mappingID, const std::set<int64_t>& activationButtons,
                                 const std::string& sourceDeviceID) = 0;
  // Registers a mouse hold: none when one of the device and buttons already runs; the nil
  // identifier when the pointer motion cannot be observed (the action then runs once).
  virtual std::optional<Uuid> beginMouseHold(const std::set<int64_t>& activationButtons,
                                             const std::string& sourceDeviceID) = 0;
  // Without a lock: false when surely no mouse hold runs.
  virtual bool mayHoldAnyMouse() const = 0;
  virtual bool endMotionScroll() = 0;
  virtual bool cancelCanvasPan() = 0;
  virtual bool forwardMouseHoldDrag(platform::EventType type, const platform::Event& event) = 0;
  virtual platform::TapResult handleCanvasPanAndMotionScroll(platform::Event& event) = 0;
};

// Execution: running a fired mapping.
class MappingExecution : public GestureUnit {
 public:
  // `windowCapture`: the window the press captured for the previous and next application
  // window actions.
  virtual void executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                              const std::string& sourceDeviceID, bool isProvisional, Point point,
                              bool usesCurrentPointer,
                              const EventTapActionPort::WindowCapture& windowCapture = nullptr) = 0;
  // The same for a device the caller already holds as an optional (engaged): handed on to the
  // actions without another copy.
  virtual void executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                              const std::optional<std::string>& sourceDeviceID, bool isProvisional, Point point,
                              bool usesCurrentPointer,
                              const EventTapActionPort::WindowCapture& windowCapture = nullptr) = 0;
  virtual void performReleasedMapping(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID,
                                      const EventTapActionPort::WindowCapture& windowCapture = nullptr) = 0;
  // A fired mapping to the dispatcher hook when one is installed, else to the executor.
  virtual void performFiredMapping(const MouseMapping& mapping, const std::optional<std::string>& deviceID,
                                   const EventTapActionPort::WindowCapture& windowCapture = nullptr) = 0;
};

// What each unit calls of its siblings.
struct ButtonsSiblings {
  ClickGestures& clicks;
  ChordSteps& chords;
  DirectionalDrags& drags;
  WheelOutputSteps& wheelOutput;
  KeyModifiers& keys;
  PointerSessions& sessions;
  MappingExecution& execution;
};
struct ClicksSiblings {
  ChordSteps& chords;
  DirectionalDrags& drags;
  PointerSessions& sessions;
  MappingExecution& execution;
};
struct ChordsSiblings {
  ButtonSources& buttons;
  ClickGestures& clicks;
  DirectionalDrags& drags;
  PointerSessions& sessions;
  MappingExecution& execution;
};
struct DragsSiblings {
  ChordSteps& chords;
  WheelOutputSteps& wheelOutput;
  PointerSessions& sessions;
  MappingExecution& execution;
};
struct WheelSiblings {
  ClickGestures& clicks;
  ChordSteps& chords;
  DirectionalDrags& drags;
  WheelOutputSteps& wheelOutput;
  PointerSessions& sessions;
  MappingExecution& execution;
};
struct KeysSiblings {
  ChordSteps& chords;
  DirectionalDrags& drags;
  WheelOutputSteps& wheelOutput;
  PointerSessions& sessions;
};
struct ExecutionSiblings {
  PointerSessions& sessions;
};
// The wheel output and the sessions call no sibling.

}  // namespace corvane::eventtap
