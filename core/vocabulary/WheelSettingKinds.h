#pragma once
// The small enumerations of wheel and gesture settings stored in mappings, scroll overrides
// and device settings.

#include <array>
#include <string_view>

#include "core/foundation/Json.h"

namespace corvane {

// The raw values of slow and fast are "low" and "high", as stored by earlier versions.
enum class WheelScrollSpeed { system, slow, medium, fast };
enum class WheelReversalMode { defaultDirection, all, verticalOnly, horizontalOnly };
enum class ModifierWheelPresetKind { horizontal, zoom, speedShift, quick, precise };
enum class HeldScrollMode { desktopAndLaunchpad, applicationNavigation };

template <>
struct EnumTraits<WheelScrollSpeed> {
  static constexpr std::string_view typeName = "WheelScrollSpeed";
  static constexpr std::array table{std::pair{WheelScrollSpeed::system, std::string_view("system")},
                                    std::pair{WheelScrollSpeed::slow, std::string_view("low")},
                                    std::pair{WheelScrollSpeed::medium, std::string_view("medium")},
                                    std::pair{WheelScrollSpeed::fast, std::string_view("high")}};
};
template <>
struct EnumTraits<WheelReversalMode> {
  static constexpr std::string_view typeName = "WheelReversalMode";
  static constexpr std::array table{std::pair{WheelReversalMode::defaultDirection, std::string_view("defaultDirection")},
                                    std::pair{WheelReversalMode::all, std::string_view("all")},
                                    std::pair{WheelReversalMode::verticalOnly, std::string_view("verticalOnly")},
                                    std::pair{WheelReversalMode::horizontalOnly, std::string_view("horizontalOnly")}};
};
template <>
struct EnumTraits<ModifierWheelPresetKind> {
  static constexpr std::string_view typeName = "ModifierWheelPresetKind";
  static constexpr std::array table{std::pair{ModifierWheelPresetKind::horizontal, std::string_view("horizontal")},
                                    std::pair{ModifierWheelPresetKind::zoom, std::string_view("zoom")},
                                    std::pair{ModifierWheelPresetKind::speedShift, std::string_view("speedShift")},
                                    std::pair{ModifierWheelPresetKind::quick, std::string_view("quick")},
                                    std::pair{ModifierWheelPresetKind::precise, std::string_view("precise")}};
};
template <>
struct EnumTraits<HeldScrollMode> {
  static constexpr std::string_view typeName = "HeldScrollMode";
  static constexpr std::array table{
      std::pair{HeldScrollMode::desktopAndLaunchpad, std::string_view("desktopAndLaunchpad")},
      std::pair{HeldScrollMode::applicationNavigation, std::string_view("applicationNavigation")}};
};

constexpr bool verticalIsReversed(WheelReversalMode m) {
  return m == WheelReversalMode::all || m == WheelReversalMode::verticalOnly;
}
constexpr bool horizontalIsReversed(WheelReversalMode m) {
  return m == WheelReversalMode::all || m == WheelReversalMode::horizontalOnly;
}

// The preset kinds offered in the settings; speedShift is stored and read but not offered.
namespace modifier_wheel_preset_kind {
inline constexpr std::array<ModifierWheelPresetKind, 4> visiblePresets{
    ModifierWheelPresetKind::horizontal, ModifierWheelPresetKind::zoom, ModifierWheelPresetKind::quick,
    ModifierWheelPresetKind::precise};
}  // namespace modifier_wheel_preset_kind

}  // namespace corvane
