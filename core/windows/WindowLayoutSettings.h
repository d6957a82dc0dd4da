#pragma once
// The window-layout fields of the trackpad options as one value, so that settings pages and
// the mapping editor can edit them together and write them back without touching the other
// trackpad options.

#include <optional>

#include "core/config/RadialWheelConfiguration.h"
#include "core/config/TrackpadGestureOptions.h"
#include "core/config/WindowGridConfiguration.h"
#include "core/vocabulary/WindowLayoutPanelStyle.h"
#include "core/windows/WindowLayoutSpacing.h"

namespace corvane {

struct WindowLayoutSettings {
  WindowLayoutPanelStyle panelStyle;
  double radialDiameter;
  double gridWidth;
  bool gridShowsLabels;
  std::optional<WindowGridConfiguration> grid;
  bool showsAllDisplays;
  bool liveLayouts;
  double transitionDuration;
  double windowGap;
  bool includeScreenEdges;
  double previewBorderWidth;
  std::optional<RadialWheelConfiguration> radialWheel;

  // Copies the twelve counterpart fields of the options unchanged.
  explicit WindowLayoutSettings(const TrackpadGestureOptions& options);
  // The options with those twelve fields replaced; every other field kept.
  TrackpadGestureOptions applying(const TrackpadGestureOptions& options) const;

  bool operator==(const WindowLayoutSettings&) const = default;
};

size_t hashValue(const WindowLayoutSettings& settings);

// The options' gap, made finite and limited to 0...24, with their screen-edge choice.
WindowLayoutSpacing layoutSpacing(const TrackpadGestureOptions& options);

}  // namespace corvane

template <>
struct std::hash<corvane::WindowLayoutSettings> {
  size_t operator()(const corvane::WindowLayoutSettings& s) const noexcept { return corvane::hashValue(s); }
};
