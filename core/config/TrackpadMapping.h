#pragma once
// A trackpad binding: which gesture, in which region under the pointer and with which held
// modifiers it fires (TrackpadTrigger), and which ordinary mapping action it runs. Stored in
// every profile under "trackpadMappings".

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/ModifierSet.h"
#include "core/config/MouseMapping.h"
#include "core/config/SystemControlPayloads.h"
#include "core/foundation/Json.h"
#include "core/foundation/Uuid.h"
#include "core/vocabulary/TrackpadGesture.h"

namespace corvane {

struct TrackpadTrigger {
  TrackpadGesture gesture = TrackpadGesture::swipeLeft;
  TrackpadRegion region = TrackpadRegion::titlebar;
  ModifierSet modifiers;

  // Only the five known modifier bits, and a gesture anywhere on the screen must be qualified
  // by at least one modifier.
  bool isSafe() const;
  // Same gesture and modifiers, and regions that overlap (anywhere covers titlebar and tab,
  // not dock). Symmetric.
  bool conflicts(const TrackpadTrigger& other) const;

  static TrackpadTrigger fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const TrackpadTrigger&) const = default;
  auto operator<=>(const TrackpadTrigger&) const = default;
};

struct TrackpadMapping {
  Uuid id;
  TrackpadTrigger trigger;
  MappingAction action;
  std::optional<ScreenZoomRestorePolicy> screenZoomRestorePolicy;
  std::optional<DisplayBrightnessTarget> displayBrightnessTarget;
  std::optional<double> windowTransitionDuration;
  bool isEnabled = true;

  TrackpadMapping() = default;
  TrackpadMapping(Uuid id, TrackpadTrigger trigger, MappingAction action, bool isEnabled)
      : id(id), trigger(trigger), action(std::move(action)), isEnabled(isEnabled) {}

  // The trigger's safety and an action a trackpad may run.
  bool isSafe() const;
  // Identical triggers always conflict; overlapping ones only while both are enabled.
  bool conflicts(const TrackpadMapping& other) const;
  // Whether a trackpad gesture may run this action: nothing that needs a held button or an
  // ongoing drag, no device control, no automatic-direction scroll.
  static bool supports(const MappingAction& action);

  // The mapping seen as a mouse mapping (source button 2, no modifiers), through which the
  // action editor edits it and the pointer-target runtime runs it.
  MouseMapping output() const;
  // Takes only the action and its three options; id, trigger and isEnabled stay.
  void setOutput(const MouseMapping& mapping);

  // The built-in bindings: 26 without a global modifier, 42 with one; each with a new id.
  static std::vector<TrackpadMapping> windowPresets(ModifierSet globalModifier);

  static TrackpadMapping fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const TrackpadMapping&) const = default;
};

// Which native system gesture events a running gesture session holds back.
struct TrackpadNativeEventPolicy {
  TrackpadNativeEventPolicy() = delete;
  static bool reserves(uint32_t rawType, bool continuousScroll, const std::set<TrackpadGesture>& gestures,
                       int64_t gestureSubtype);
};

// The eleven application and window context actions, activateApplication to moveWindowRightSpace.
bool isTrackpadContextAction(SystemControlAction action);
// The symbol shown beside a context action; "rectangle" for every other action.
std::string_view contextSymbol(SystemControlAction action);

}  // namespace corvane

template <>
struct std::hash<corvane::TrackpadTrigger> {
  size_t operator()(const corvane::TrackpadTrigger& t) const noexcept {
    return (static_cast<size_t>(t.gesture) << 16) ^ (static_cast<size_t>(t.region) << 8) ^ t.modifiers.rawValue;
  }
};
