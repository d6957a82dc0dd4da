#include "app/settingscontrols/WindowLayoutSettingsView.h"

#include <algorithm>
#include <initializer_list>

namespace corvane::settings::WindowLayoutSettingsView {

namespace window_layout_settings_view {
double widestLabel(const std::function<double(std::string_view)>& w, std::initializer_list<std::string_view> keys,
                   double whenEmpty) {
  if (keys.size() == 0) return whenEmpty;
  double out = 0;
  for (auto key : keys) out = std::max(out, w(key));
  return out;
}
}  // namespace window_layout_settings_view

double styleSegmentSize(const std::function<double(std::string_view key)>& w) {
  using window_layout_settings_view::widestLabel;
  double titles = widestLabel(w,
                              {"windowManagement.style.title", "windowManagement.radialDiameter",
                               "windowManagement.gridWidth", "grid.labels.title", "trackpad.layout.scope",
                               "trackpad.options.liveWindowLayouts", "trackpad.options.layoutTransitionDuration",
                               "trackpad.options.previewBorderWidth", "trackpad.options.windowGap",
                               "trackpad.options.screenEdges"},
                              106);
  double style = std::max(w("windowManagement.style.radial") + w("radial.settings") + 60,
                          w("windowManagement.style.grid") + 24);
  double choice = widestLabel(w,
                              {"trackpad.layout.scope.all", "trackpad.layout.scope.current",
                               "trackpad.options.liveWindowLayouts.live", "trackpad.options.liveWindowLayouts.preview"},
                              65) +
                  24;
  double gridLabels = w("grid.labels.hide") + w("grid.labels.show") + 56;
  double controls = std::max({146.0, style, choice, gridLabels});
  return std::max(336.0, titles + controls + 64);
}

}  // namespace corvane::settings::WindowLayoutSettingsView
