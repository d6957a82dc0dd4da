#include "app/dashboard/DeviceBatteryPresentation.h"

#include <algorithm>

#include "core/foundation/Localization.h"

namespace corvane::DeviceBatteryPresentation {

DeviceBatteryColor color(const DeviceBatteryState& state) {
  const auto* level = std::get_if<DeviceBatteryState::Available>(&state.value);
  if (!level) return DeviceBatteryColor::secondaryLabel;
  if (level->charging) return DeviceBatteryColor::green;
  if (level->percent <= 10) return DeviceBatteryColor::red;
  if (level->percent <= 20) return DeviceBatteryColor::orange;
  return DeviceBatteryColor::green;
}

std::string text(const DeviceBatteryState& state, DeviceBatteryIndicatorStyle style) {
  if (const auto* level = std::get_if<DeviceBatteryState::Available>(&state.value)) {
    return formatLocalized(localizedString(level->charging ? "battery.chargingFormat" : "battery.levelFormat"),
                           {level->percent});
  }
  const bool compact = style == DeviceBatteryIndicatorStyle::compact;
  if (state.is<DeviceBatteryState::Reading>()) return compact ? "\u2026" : localizedString("battery.reading");
  if (compact) return "\u2014";
  if (state.is<DeviceBatteryState::Unsupported>()) return localizedString("battery.unsupported");
  if (state.is<DeviceBatteryState::ReadFailed>()) return localizedString("battery.readFailed");
  return localizedString("battery.disconnected");
}

std::string helpText(const DeviceBatteryState& state) {
  if (const auto* level = std::get_if<DeviceBatteryState::Available>(&state.value)) {
    return formatLocalized(
        localizedString(level->charging ? "battery.help.chargingFormat" : "battery.help.levelFormat"), {level->percent});
  }
  if (state.is<DeviceBatteryState::Reading>()) return localizedString("battery.help.reading");
  if (state.is<DeviceBatteryState::Unsupported>()) return localizedString("battery.help.unsupported");
  if (state.is<DeviceBatteryState::ReadFailed>()) return localizedString("battery.help.readFailed");
  return localizedString("battery.help.disconnected");
}

std::string symbolName(const DeviceBatteryState& state) {
  const auto* level = std::get_if<DeviceBatteryState::Available>(&state.value);
  if (!level) return "battery.0percent";
  if (level->percent >= 88) return "battery.100percent";
  if (level->percent >= 63) return "battery.75percent";
  if (level->percent >= 38) return "battery.50percent";
  if (level->percent >= 13) return "battery.25percent";
  return "battery.0percent";
}

bool showsChargingBolt(const DeviceBatteryState& state) {
  const auto* level = std::get_if<DeviceBatteryState::Available>(&state.value);
  return level && level->charging;
}

std::string gaugeBadgeText(const DeviceBatteryState& state) {
  if (state.isAvailable()) return {};
  return state.is<DeviceBatteryState::Reading>() ? "\u2026" : "\u2014";
}

double gaugeFillWidth(const DeviceBatteryState& state, double bodyWidth) {
  const auto* level = std::get_if<DeviceBatteryState::Available>(&state.value);
  if (!level) return 0;
  const double percent = static_cast<double>(std::clamp<int64_t>(level->percent, 0, 100));
  const double minimum = level->percent > 0 ? 2.0 : 0.0;
  return std::max(percent * (bodyWidth - 4) / 100.0, minimum);
}

}  // namespace corvane::DeviceBatteryPresentation
