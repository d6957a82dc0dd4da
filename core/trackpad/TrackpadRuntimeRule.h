#pragma once
// What the trackpad input engine runs: for the frontmost application, the region under the
// pointer and the held modifiers, the runtime rules resolved from the global profile's trackpad
// mappings and from the four extension modifiers of the trackpad options.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/config/CorvaneConfiguration.h"
#include "core/config/TrackpadMapping.h"
#include "core/trackpad/TrackpadSnapLayout.h"
#include "core/vocabulary/TrackpadTripleLayout.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {

struct TrackpadRuntimeAction {
  struct Mapping {
    TrackpadMapping value;  // run its action with its per-action options
    bool operator==(const Mapping&) const = default;
  };
  struct MoveDisplay {
    TrackpadDirection value;
    bool operator==(const MoveDisplay&) const = default;
  };
  struct ArrangeThree {
    TrackpadTripleLayout value;  // never produced by the rule resolution
    bool operator==(const ArrangeThree&) const = default;
  };
  struct Snap {
    TrackpadSnapLayout value;
    bool operator==(const Snap&) const = default;
  };
  using Value = std::variant<Mapping, MoveDisplay, ArrangeThree, Snap>;

  Value value;

  static TrackpadRuntimeAction mapping(TrackpadMapping m) { return {Mapping{std::move(m)}}; }
  static TrackpadRuntimeAction moveDisplay(TrackpadDirection d) { return {MoveDisplay{d}}; }
  static TrackpadRuntimeAction arrangeThree(TrackpadTripleLayout t) { return {ArrangeThree{t}}; }
  static TrackpadRuntimeAction snap(TrackpadSnapLayout s) { return {Snap{s}}; }

  template <class C>
  const C* getIf() const {
    return std::get_if<C>(&value);
  }

  bool isActivateApplication() const;
  bool isNoAction() const;
  // The window panel command the action applies as a live layout, if it lays out windows.
  std::optional<WindowPanelCommand> liveWindowCommand() const;
  // Snap, or any action with a live window command.
  bool supportsLiveLayout() const;

  bool operator==(const TrackpadRuntimeAction&) const = default;
};

struct TrackpadRuntimeRule {
  TrackpadTrigger trigger;
  TrackpadRuntimeAction action;

  // The first rule of the gesture; a continued swipe or pinch falls back to its plain form.
  // Region and modifiers are not compared: the list was resolved for one of each.
  static std::optional<TrackpadRuntimeRule> matching(TrackpadGesture gesture, const std::vector<TrackpadRuntimeRule>& rules);
  // The rule narrowed for the window under the pointer: on a full-screen window nothing that
  // arranges windows runs from the title bar or body; in exit-only mode only pinches remain.
  std::optional<TrackpadRuntimeRule> availableForWindow(bool isFullScreen, bool fullscreenExitOnly) const;

  bool operator==(const TrackpadRuntimeRule&) const = default;
};

// Every rule's trigger carries the requested region and modifiers; a mapping inside keeps its
// own stored trigger. `includeExplicit` false gives the extension rules alone.
std::vector<TrackpadRuntimeRule> resolvedTrackpadRuntimeRules(const CorvaneConfiguration& configuration,
                                                              const std::optional<std::string>& applicationBundleID,
                                                              TrackpadRegion region, ModifierSet modifiers,
                                                              bool includeExplicit);
// Whether gestures may be captured on the body of a window with these modifiers held.
bool permitsWindowWideTrackpadCapture(const CorvaneConfiguration& configuration, ModifierSet modifiers);

}  // namespace corvane

template <>
struct std::hash<corvane::TrackpadRuntimeAction> {
  size_t operator()(const corvane::TrackpadRuntimeAction& a) const noexcept;
};
template <>
struct std::hash<corvane::TrackpadRuntimeRule> {
  size_t operator()(const corvane::TrackpadRuntimeRule& r) const noexcept;
};
