#include "app/settings/SettingsPalette.h"

namespace corvane {

namespace settings_palette {
SettingsColour hexColour(uint32_t rgb, double opacity = 1.0) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), opacity};
}
}  // namespace settings_palette

SettingsPalette SettingsPalette::make(bool dark, const SettingsSystemColours& system) {
  using settings_palette::hexColour;
  auto pick = [dark](uint32_t darkValue, uint32_t lightValue) { return hexColour(dark ? darkValue : lightValue); };
  SettingsPalette p;
  p.pageBackgroundTop = pick(0x292B2D, 0xF7F7F8);
  p.pageBackgroundBottom = pick(0x1D1F21, 0xE9EBED);
  p.sheetBackground = pick(0x252729, 0xFFFFFF);
  p.panelStroke = pick(0x3A3D40, 0xE5E5E5);
  p.panelFill = pick(0x202224, 0xF9F9F9);
  p.panelFillRaised = pick(0x292B2D, 0xF2F2F2);
  p.borderGradientTop = pick(0x3A3D40, 0xDBDDDE);
  p.borderGradientBottom = pick(0x555A60, 0xACAFB3);
  p.controlStroke = pick(0x50555A, 0xCED2D5);
  p.stripStroke = pick(0x50555A, 0xE6E6E6);
  p.raisedFill = pick(0x2D2F31, 0xFFFFFF);
  p.menuStroke = pick(0x50555A, 0xCCD0D3);
  p.primaryText = pick(0xF5F5F5, 0x1A1A1A);
  p.secondaryText = pick(0xA8AAAC, 0x727272);
  p.contrastOverlayFaint = hexColour(dark ? 0xFFFFFF : 0x000000, 0.03);
  p.contrastOverlaySubtle = hexColour(dark ? 0xFFFFFF : 0x000000, 0.05);
  p.separator = system.separator;
  p.label = system.label;
  p.secondaryLabel = system.secondaryLabel;
  p.accent = system.accent;
  p.accentAppKit = system.accent;
  p.textBackground = system.textBackground;
  p.labelTint = system.label.withOpacity(0.03);
  p.panelTint = p.labelTint;
  p.primaryTextTint = p.primaryText.withOpacity(0.045);
  p.iconAccent = system.accent;
  p.selectionAccent = system.accent;
  p.highlightAccent = system.accent;
  return p;
}

}  // namespace corvane
