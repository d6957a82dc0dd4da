#pragma once
// What the settings windows' shared surfaces decide, without a toolkit: how a sheet or panel
// window is treated in each appearance (the dark under-window material shown behind the
// content, the window translucent; or the window opaque and white), and the rounded surface
// that marks a selected control.

#include <optional>

#include "app/settings/SettingsPalette.h"

namespace corvane::settings {

struct WindowSurfaceTreatment {
  bool materialShown = false;
  bool windowOpaque = true;
  // The window's own background: white when opaque, clear when the material shows.
  SettingsColour windowBackground;
  bool operator==(const WindowSurfaceTreatment&) const = default;
};

WindowSurfaceTreatment windowSurfaceTreatment(bool dark);
// A caller may force the appearance; without a flag the window's own appearance decides.
bool windowSurfaceIsDark(std::optional<bool> requested, bool windowAppearanceIsDark);
// The under-window material of a dark appearance.
SettingsColour underWindowMaterialColour();

struct SelectionSurface {
  SettingsColour fill;
  double cornerRadius = 0;
  bool operator==(const SelectionSurface&) const = default;
};

// The rounded surface behind a selected control's label; nothing when it is not selected.
std::optional<SelectionSurface> settingsSelectionSurface(const SettingsPalette& palette, bool isSelected);

}  // namespace corvane::settings
