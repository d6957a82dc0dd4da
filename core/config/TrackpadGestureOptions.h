#pragma once
// The one record of user options of the trackpad features: extension modifiers, recognizer
// sensitivity, window-layout settings and feedback. Stored optionally in every profile under
// "trackpadGestureOptions"; the options in force are always those of the global trackpad profile.

#include <optional>

#include "core/config/RadialWheelConfiguration.h"
#include "core/config/TrackpadSensitivity.h"
#include "core/config/WindowGridConfiguration.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/WindowLayoutPanelStyle.h"

namespace corvane {

struct TrackpadGestureOptions {
  TrackpadExtensionModifier windowWide = TrackpadExtensionModifier::function;
  TrackpadExtensionModifier moveBetweenDisplays = TrackpadExtensionModifier::command;
  TrackpadExtensionModifier advancedLayouts = TrackpadExtensionModifier::shift;
  TrackpadExtensionModifier moveBetweenSpaces = TrackpadExtensionModifier::control;
  bool restoreOnDrag = true;
  bool followCursor = true;
  bool chainAfterDisplayMove = true;
  TrackpadSensitivity sensitivity = TrackpadSensitivity::standard;
  double windowGap = 0;  // points, 0...24
  bool includeScreenEdges = false;
  bool hapticFeedback = true;
  bool radialHapticFeedback = true;
  double previewBorderWidth = 4;  // points, 0...10
  TrackpadFeedbackSize feedbackSize = TrackpadFeedbackSize::standard;
  double cancelTimeout = 3;  // seconds, 1...30
  bool liveWindowLayouts = true;
  double layoutTransitionDuration = 0.18;  // seconds, 0...0.3
  TrackpadLayoutActivation layoutActivation = TrackpadLayoutActivation::threeFinger;
  bool layoutShowsAllDisplays = true;
  WindowLayoutPanelStyle layoutPanelStyle = WindowLayoutPanelStyle::radial;
  bool radialEntranceAnimation = true;
  double radialDiameter = 258;  // points, 180...360
  std::optional<RadialWheelConfiguration> radialWheel;  // absent: the built-in slots
  double gridWidth = 218;  // points, 180...360
  bool gridShowsLabels = true;
  std::optional<WindowGridConfiguration> grid;  // absent: the built-in cells

  static constexpr double defaultLayoutTransitionDuration = 0.18;

  // Three-finger activation; writing false turns the layout panel gesture off.
  bool threeFingerLayout() const { return layoutActivation == TrackpadLayoutActivation::threeFinger; }
  void setThreeFingerLayout(bool on) {
    layoutActivation = on ? TrackpadLayoutActivation::threeFinger : TrackpadLayoutActivation::off;
  }

  // Distinct extension modifiers (off aside), valid panel configurations and every number in
  // its range. A record read from JSON can still fail on the modifiers.
  bool isValid() const;

  // Lenient reader: missing keys take defaults (some depending on earlier keys), numbers are
  // clamped, unknown panel styles and activations fall back; wrong types and unknown modifier,
  // sensitivity or feedback strings fail.
  static TrackpadGestureOptions fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const TrackpadGestureOptions&) const = default;
};

}  // namespace corvane
