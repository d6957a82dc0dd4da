#pragma once
// The rows of the window-layout settings block, decided without a toolkit: which rows show for
// the current settings, their labels, help, choices, slider ranges and value texts, and how a
// choice is written back. Rows keep no state; hiding a row never changes its field.

#include <optional>
#include <string>
#include <vector>

#include "core/windows/WindowLayoutSettings.h"

namespace corvane::panels {

enum class WindowLayoutSettingsRowID {
  style,
  gridLabels,
  panelSize,
  displayScope,
  divider,
  liveLayouts,
  transitionDuration,
  previewBorderWidth,
  windowGap,
  screenEdges,
};

struct WindowLayoutSettingsChoice {
  std::string titleKey;
  // Shown instead of the looked-up key when set (number options).
  std::optional<std::string> title;
  double value = 0;
};

struct WindowLayoutSettingsRow {
  enum class Control { menu, radio, slider, toggle, divider };
  WindowLayoutSettingsRowID id = WindowLayoutSettingsRowID::divider;
  Control control = Control::divider;
  std::string labelKey;
  std::optional<std::string> helpKey;
  std::vector<WindowLayoutSettingsChoice> choices;
  // The selected choice's value, the slider's value or the switch (0/1).
  double value = 0;
  double minimum = 0;
  double maximum = 0;
  double step = 0;
  std::string valueText;
  // The style row's "Customize…" button.
  bool hasCustomizeButton = false;
};

std::vector<WindowLayoutSettingsRow> windowLayoutSettingsRows(const WindowLayoutSettings& settings,
                                                              bool canCustomizeRadial);
// Writes a row's new value (a choice's value, a slider position, 0/1) into the settings.
void applyWindowLayoutSettingsRow(WindowLayoutSettings& settings, WindowLayoutSettingsRowID row, double value);
inline constexpr double kWindowGapOptions[] = {0, 4, 8, 12, 16, 24};

}  // namespace corvane::panels
