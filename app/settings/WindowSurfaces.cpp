#include "app/settings/WindowSurfaces.h"

namespace corvane::settings {

WindowSurfaceTreatment windowSurfaceTreatment(bool dark) {
  if (dark) return {true, false, SettingsColour{0, 0, 0, 0}};
  return {false, true, SettingsColour{255, 255, 255, 1}};
}

bool windowSurfaceIsDark(std::optional<bool> requested, bool windowAppearanceIsDark) {
  return requested.value_or(windowAppearanceIsDark);
}

SettingsColour underWindowMaterialColour() {
  // The dark sheet background of the settings palette: the material reads as the same surface
  // as the window's sheets.
  return SettingsPalette::make(true, SettingsSystemColours{}).sheetBackground;
}

std::optional<SelectionSurface> settingsSelectionSurface(const SettingsPalette& palette, bool isSelected) {
  if (!isSelected) return std::nullopt;
  return SelectionSurface{palette.label.withOpacity(0.08), 6};
}

}  // namespace corvane::settings
