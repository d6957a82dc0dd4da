#pragma once
// The named colours the settings window draws with, as plain values: a dark and a light value
// for appearance colours, the accent and label colours taken from the palette in force, and
// entries derived from others. ui/settings turns them into QColors.

#include <cstdint>

namespace corvane {

struct SettingsColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  double opacity = 1.0;
  SettingsColour withOpacity(double factor) const { return {red, green, blue, opacity * factor}; }
  bool operator==(const SettingsColour&) const = default;
};

// The system colours the palette passes through (label, accent, …), read by the caller from
// the appearance in force.
struct SettingsSystemColours {
  SettingsColour separator;
  SettingsColour label;
  SettingsColour secondaryLabel;
  SettingsColour accent;
  SettingsColour textBackground;
};

struct SettingsPalette {
  SettingsColour pageBackgroundTop, pageBackgroundBottom, sheetBackground, panelStroke, panelFill, panelFillRaised,
      borderGradientTop, borderGradientBottom, controlStroke, stripStroke, raisedFill, menuStroke, primaryText,
      secondaryText, contrastOverlayFaint, contrastOverlaySubtle;
  SettingsColour separator, label, secondaryLabel, accent, accentAppKit, textBackground;
  SettingsColour labelTint, panelTint, primaryTextTint, iconAccent, selectionAccent, highlightAccent;

  static SettingsPalette make(bool dark, const SettingsSystemColours& system);
};

}  // namespace corvane
