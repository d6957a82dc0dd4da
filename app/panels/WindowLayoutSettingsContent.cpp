#include "app/panels/WindowLayoutSettingsContent.h"

#include <cmath>

#include "core/foundation/Localization.h"

namespace corvane::panels {

namespace {

std::string windowLayoutSettingsNumberText(std::string_view formatKey, double value) {
  return formatLocalized(localizedString(formatKey), {static_cast<int64_t>(value)});
}

WindowLayoutSettingsRow windowLayoutSettingsMenu(WindowLayoutSettingsRowID id, std::string label,
                                                 std::vector<WindowLayoutSettingsChoice> choices, double value) {
  WindowLayoutSettingsRow row;
  row.id = id;
  row.control = WindowLayoutSettingsRow::Control::menu;
  row.labelKey = std::move(label);
  row.choices = std::move(choices);
  row.value = value;
  return row;
}

WindowLayoutSettingsRow windowLayoutSettingsSlider(WindowLayoutSettingsRowID id, std::string label, double value,
                                                   double minimum, double maximum, double step, std::string text) {
  WindowLayoutSettingsRow row;
  row.id = id;
  row.control = WindowLayoutSettingsRow::Control::slider;
  row.labelKey = std::move(label);
  row.value = value;
  row.minimum = minimum;
  row.maximum = maximum;
  row.step = step;
  row.valueText = std::move(text);
  return row;
}

}  // namespace

std::vector<WindowLayoutSettingsRow> windowLayoutSettingsRows(const WindowLayoutSettings& settings,
                                                              bool canCustomizeRadial) {
  using R = WindowLayoutSettingsRowID;
  using C = WindowLayoutSettingsRow::Control;
  bool grid = settings.panelStyle == WindowLayoutPanelStyle::grid;
  std::vector<WindowLayoutSettingsRow> rows;

  auto style = windowLayoutSettingsMenu(R::style, "windowManagement.style.title",
                                        {{titleKey(WindowLayoutPanelStyle::radial), std::nullopt, 0},
                                         {titleKey(WindowLayoutPanelStyle::grid), std::nullopt, 1}},
                                        grid ? 1 : 0);
  style.hasCustomizeButton = canCustomizeRadial;
  rows.push_back(std::move(style));

  if (grid) {
    WindowLayoutSettingsRow labels;
    labels.id = R::gridLabels;
    labels.control = C::radio;
    labels.labelKey = "grid.labels.title";
    labels.choices = {{"grid.labels.show", std::nullopt, 1}, {"grid.labels.hide", std::nullopt, 0}};
    labels.value = settings.gridShowsLabels ? 1 : 0;
    rows.push_back(std::move(labels));
  }

  double size = grid ? settings.gridWidth : settings.radialDiameter;
  rows.push_back(windowLayoutSettingsSlider(R::panelSize, grid ? "windowManagement.gridWidth" : "windowManagement.radialDiameter",
                                            size, 180, 360, 2,
                                            windowLayoutSettingsNumberText("trackpad.options.points", std::round(size))));

  rows.push_back(windowLayoutSettingsMenu(R::displayScope, "trackpad.layout.scope",
                                          {{"trackpad.layout.scope.current", std::nullopt, 0},
                                           {"trackpad.layout.scope.all", std::nullopt, 1}},
                                          settings.showsAllDisplays ? 1 : 0));

  WindowLayoutSettingsRow divider;
  rows.push_back(divider);

  auto live = windowLayoutSettingsMenu(R::liveLayouts, "trackpad.options.liveWindowLayouts",
                                       {{"trackpad.options.liveWindowLayouts.live", std::nullopt, 1},
                                        {"trackpad.options.liveWindowLayouts.preview", std::nullopt, 0}},
                                       settings.liveLayouts ? 1 : 0);
  live.helpKey = "trackpad.options.liveWindowLayouts.help";
  rows.push_back(std::move(live));

  if (settings.liveLayouts) {
    double ms = settings.transitionDuration * 1000;
    auto row = windowLayoutSettingsSlider(R::transitionDuration, "trackpad.options.layoutTransitionDuration", ms, 0, 300,
                                          10, windowLayoutSettingsNumberText("trackpad.options.milliseconds", std::round(ms)));
    row.helpKey = "windowTransition.help";
    rows.push_back(std::move(row));
  } else {
    double width = settings.previewBorderWidth;
    auto row = windowLayoutSettingsSlider(R::previewBorderWidth, "trackpad.options.previewBorderWidth", width, 0, 10, 1,
                                          windowLayoutSettingsNumberText("trackpad.options.points", std::trunc(width)));
    row.helpKey = "trackpad.options.previewBorderWidth.help";
    rows.push_back(std::move(row));
  }

  std::vector<WindowLayoutSettingsChoice> gaps;
  for (double gap : kWindowGapOptions) {
    gaps.push_back({"trackpad.options.points", windowLayoutSettingsNumberText("trackpad.options.points", gap), gap});
  }
  rows.push_back(windowLayoutSettingsMenu(R::windowGap, "trackpad.options.windowGap", std::move(gaps), settings.windowGap));

  if (settings.windowGap > 0) {
    WindowLayoutSettingsRow edges;
    edges.id = R::screenEdges;
    edges.control = C::toggle;
    edges.labelKey = "trackpad.options.screenEdges";
    edges.helpKey = "trackpad.options.screenEdges.help";
    edges.value = settings.includeScreenEdges ? 1 : 0;
    rows.push_back(std::move(edges));
  }
  return rows;
}

void applyWindowLayoutSettingsRow(WindowLayoutSettings& settings, WindowLayoutSettingsRowID row, double value) {
  using R = WindowLayoutSettingsRowID;
  switch (row) {
    case R::style:
      settings.panelStyle = value != 0 ? WindowLayoutPanelStyle::grid : WindowLayoutPanelStyle::radial;
      break;
    case R::gridLabels: settings.gridShowsLabels = value != 0; break;
    case R::panelSize:
      if (settings.panelStyle == WindowLayoutPanelStyle::grid) settings.gridWidth = value;
      else settings.radialDiameter = value;
      break;
    case R::displayScope: settings.showsAllDisplays = value != 0; break;
    case R::liveLayouts: settings.liveLayouts = value != 0; break;
    // The slider works in milliseconds.
    case R::transitionDuration: settings.transitionDuration = value / 1000; break;
    case R::previewBorderWidth: settings.previewBorderWidth = value; break;
    case R::windowGap: settings.windowGap = value; break;
    case R::screenEdges: settings.includeScreenEdges = value != 0; break;
    case R::divider: break;
  }
}

}  // namespace corvane::panels
