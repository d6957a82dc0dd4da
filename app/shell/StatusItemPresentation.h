#pragma once
// What the status item shows and which entry points exist: the battery glyph's inside and the
// battery text of the selected device, the context menu's items, and the rule that the status
// item and the Dock icon are never both off. No widget code: ui/shell draws from these.

#include <optional>
#include <string>
#include <vector>

#include "core/devices/DeviceBatteryState.h"

namespace corvane::platform {
class UserDefaults;
}

namespace corvane {

class AppModel;

namespace StatusItemPresentation {

inline constexpr const char* kShowMenuBarKey = "settings.showMenuBar";
inline constexpr const char* kHideDockIconKey = "settings.hideDockIcon";

struct Glyph {
  enum class Inside { none, level, bolt };
  Inside inside = Inside::none;
  int64_t percent = 0;
  double opacity = 1;
  bool operator==(const Glyph&) const = default;
};

// The selected device's battery state while it is connected; none without a selection.
std::optional<DeviceBatteryState> selectedBatteryState(const AppModel& model);

Glyph glyph(const std::optional<DeviceBatteryState>& state);
// The level fill's height inside the 8.55-point body: at least 1 point for any positive level.
double levelFillHeight(int64_t percent);
// The battery text in the interface language.
std::string batteryHelpText(const std::optional<DeviceBatteryState>& state);
std::string tooltip(const std::optional<DeviceBatteryState>& state);
std::string accessibilityLabel(const std::optional<DeviceBatteryState>& state);

enum class MenuAction { restart, openSettings, quit };
struct MenuItem {
  std::string titleKey;
  MenuAction action;
  std::string symbol;
};
const std::vector<MenuItem>& menuItems();

// Whether the status item is shown; turns "settings.showMenuBar" back on when the Dock icon is
// hidden too. The delegate applies it whenever either setting changes.
bool resolveStatusItemVisibility(platform::UserDefaults& defaults);
// The Dock-icon policy's decision, the same rule from the Dock's side: whether the Dock icon is
// hidden; with the menu bar setting off and the Dock icon to be hidden it turns
// "settings.showMenuBar" back on and sets `menuBarTurnedOn`, so the caller brings the status
// item back.
bool resolveDockIconHidden(platform::UserDefaults& defaults, bool& menuBarTurnedOn);

}  // namespace StatusItemPresentation
}  // namespace corvane
