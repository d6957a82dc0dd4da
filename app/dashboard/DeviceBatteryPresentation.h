#pragma once
// What the battery indicator shows for one device's battery state: the colour, the short or
// long text, the help text (tooltip and accessibility label), the symbol of the compact style and
// the fill of the drawn gauge. Pure functions of the state and the style.

#include <string>

#include "core/devices/DeviceBatteryState.h"

namespace corvane {

enum class DeviceBatteryIndicatorStyle { compact, detail };
enum class DeviceBatteryColor { secondaryLabel, green, orange, red };

namespace DeviceBatteryPresentation {

// The gauge body of the detail style, in points.
inline constexpr double kGaugeBodyWidth = 72;
inline constexpr double kGaugeBodyHeight = 16;

DeviceBatteryColor color(const DeviceBatteryState& state);
// "…" or "—" in the compact style for the states without a level; the looked-up words otherwise.
std::string text(const DeviceBatteryState& state, DeviceBatteryIndicatorStyle style);
// The same in both styles.
std::string helpText(const DeviceBatteryState& state);
// "battery.100percent" … "battery.0percent".
std::string symbolName(const DeviceBatteryState& state);
bool showsChargingBolt(const DeviceBatteryState& state);
// The mark inside the gauge body of a state without a level: "…", "—", or empty.
std::string gaugeBadgeText(const DeviceBatteryState& state);
// Width of the level fill for a body `bodyWidth` wide: 2 points inset on each side, at least 2
// points for any level above 0, nothing for a state without a level.
double gaugeFillWidth(const DeviceBatteryState& state, double bodyWidth = kGaugeBodyWidth);

}  // namespace DeviceBatteryPresentation
}  // namespace corvane
