#pragma once
// Keys and modifiers: Escape ends what runs (and its key-up is swallowed with it), the modifiers
// of a button edge (Fn from the session's state), and a modifier change that ends a running
// modifier-wheel zoom preset.
// Runs on the main queue over the engine's shared state; the lock each function expects is in
// its name (`…Locked`: `lock` held) or taken inside.

#include "app/eventtap/EventTapState.h"
#include "app/eventtap/EventTapUnit.h"

namespace corvane {
class EventTapEngine;
}

namespace corvane::eventtap {

class EventTapKeys final : public GestureUnit {
 public:
  EventTapKeys(EventTapEngine& engine, EventTapState& state) : engine_(engine), state_(state) {}
  EventTapKeys(const EventTapKeys&) = delete;
  EventTapKeys& operator=(const EventTapKeys&) = delete;

  platform::TapResult handleEscapeKey(platform::EventType type, platform::Event& event);
  ModifierSet eventModifiers(const platform::Event& event, bool isDown) const;

  platform::TapResult handleFlagsChanged(const platform::Event& event);

  void endGestures() override;
 private:
  EventTapEngine& engine_;
  EventTapState& state_;
};

}  // namespace corvane::eventtap
