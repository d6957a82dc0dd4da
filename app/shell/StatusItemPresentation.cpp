#include "app/shell/StatusItemPresentation.h"

#include "app/shell/AppModel.h"
#include "core/foundation/Localization.h"
#include "platform/UserDefaults.h"

namespace corvane::StatusItemPresentation {

std::optional<DeviceBatteryState> selectedBatteryState(const AppModel& model) {
  const auto device = model.selectedDevice();
  if (!device) return std::nullopt;
  return model.batteryState(device->id());
}

Glyph glyph(const std::optional<DeviceBatteryState>& state) {
  if (!state || state->is<DeviceBatteryState::Disconnected>()) return {};
  if (const auto* a = std::get_if<DeviceBatteryState::Available>(&state->value)) {
    if (a->charging) return {Glyph::Inside::bolt, a->percent, 1};
    return {Glyph::Inside::level, a->percent, 1};
  }
  return {Glyph::Inside::level, 55, 0.32};
}

double levelFillHeight(int64_t percent) {
  if (percent <= 0) return 0;
  return std::max(1.0, 8.55 * static_cast<double>(std::min<int64_t>(percent, 100)) / 100.0);
}

std::string batteryHelpText(const std::optional<DeviceBatteryState>& state) {
  if (!state || state->is<DeviceBatteryState::Disconnected>()) return localizedString("battery.help.disconnected");
  if (const auto* a = std::get_if<DeviceBatteryState::Available>(&state->value)) {
    return formatLocalized(localizedString(a->charging ? "battery.help.chargingFormat" : "battery.help.levelFormat"),
                           {TextArgument(a->percent)});
  }
  if (state->is<DeviceBatteryState::Reading>()) return localizedString("battery.help.reading");
  if (state->is<DeviceBatteryState::Unsupported>()) return localizedString("battery.help.unsupported");
  return localizedString("battery.help.readFailed");
}

std::string tooltip(const std::optional<DeviceBatteryState>& state) { return "Corvane\n" + batteryHelpText(state); }

std::string accessibilityLabel(const std::optional<DeviceBatteryState>& state) {
  return "Corvane, " + batteryHelpText(state);
}

const std::vector<MenuItem>& menuItems() {
  static const std::vector<MenuItem> items = {
      {"menu.restart", MenuAction::restart, "arrow.clockwise"},
      {"sidebar.settings", MenuAction::openSettings, "gearshape"},
      {"menu.quitShort", MenuAction::quit, "power"},
  };
  return items;
}

bool resolveStatusItemVisibility(platform::UserDefaults& defaults) {
  const bool hideDock = defaults.boolean(kHideDockIconKey).value_or(false);
  const auto show = defaults.object(kShowMenuBarKey);
  if (show && show->asBool() == std::optional<bool>(false)) {
    if (!hideDock) return false;
    defaults.set(kShowMenuBarKey, platform::DefaultsValue(true));
  }
  return true;
}

bool resolveDockIconHidden(platform::UserDefaults& defaults, bool& menuBarTurnedOn) {
  const auto show = defaults.object(kShowMenuBarKey);
  const bool wasOff = show && show->asBool() == std::optional<bool>(false);
  menuBarTurnedOn = wasOff && resolveStatusItemVisibility(defaults);
  return defaults.boolean(kHideDockIconKey).value_or(false);
}

}  // namespace corvane::StatusItemPresentation
