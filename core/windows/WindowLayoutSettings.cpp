#include "core/windows/WindowLayoutSettings.h"

#include <functional>
#include <string_view>

namespace corvane {

WindowLayoutSettings::WindowLayoutSettings(const TrackpadGestureOptions& options)
    : panelStyle(options.layoutPanelStyle),
      radialDiameter(options.radialDiameter),
      gridWidth(options.gridWidth),
      gridShowsLabels(options.gridShowsLabels),
      grid(options.grid),
      showsAllDisplays(options.layoutShowsAllDisplays),
      liveLayouts(options.liveWindowLayouts),
      transitionDuration(options.layoutTransitionDuration),
      windowGap(options.windowGap),
      includeScreenEdges(options.includeScreenEdges),
      previewBorderWidth(options.previewBorderWidth),
      radialWheel(options.radialWheel) {}

TrackpadGestureOptions WindowLayoutSettings::applying(const TrackpadGestureOptions& options) const {
  TrackpadGestureOptions out = options;
  out.layoutPanelStyle = panelStyle;
  out.radialDiameter = radialDiameter;
  out.gridWidth = gridWidth;
  out.gridShowsLabels = gridShowsLabels;
  out.grid = grid;
  out.layoutShowsAllDisplays = showsAllDisplays;
  out.liveWindowLayouts = liveLayouts;
  out.layoutTransitionDuration = transitionDuration;
  out.windowGap = windowGap;
  out.includeScreenEdges = includeScreenEdges;
  out.previewBorderWidth = previewBorderWidth;
  out.radialWheel = radialWheel;
  return out;
}

size_t hashValue(const WindowLayoutSettings& s) {
  size_t h = std::hash<std::string_view>{}(rawValue(s.panelStyle));
  auto mix = [&h](size_t v) { h = h * 0x9E3779B97F4A7C15ull ^ (v + 0x9E3779B9u + (h << 6) + (h >> 2)); };
  std::hash<double> d;
  std::hash<bool> b;
  mix(d(s.radialDiameter));
  mix(d(s.gridWidth));
  mix(b(s.gridShowsLabels));
  mix(s.grid ? hashValue(*s.grid) + 1 : 0);
  mix(b(s.showsAllDisplays));
  mix(b(s.liveLayouts));
  mix(d(s.transitionDuration));
  mix(d(s.windowGap));
  mix(b(s.includeScreenEdges));
  mix(d(s.previewBorderWidth));
  mix(s.radialWheel ? hashValue(*s.radialWheel) + 1 : 0);
  return h;
}

WindowLayoutSpacing layoutSpacing(const TrackpadGestureOptions& options) {
  return WindowLayoutSpacing(options.windowGap, options.includeScreenEdges);
}

}  // namespace corvane
