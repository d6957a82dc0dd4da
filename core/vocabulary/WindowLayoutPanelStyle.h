#pragma once
// The small enumerations of the window-layout settings: which panel opens, and how many
// trackpad fingers open it. Both are stored as their raw values.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.h"

namespace corvane {

enum class WindowLayoutPanelStyle { radial, grid };

template <>
struct EnumTraits<WindowLayoutPanelStyle> {
  static constexpr std::string_view typeName = "WindowLayoutPanelStyle";
  static constexpr std::array table{std::pair{WindowLayoutPanelStyle::radial, std::string_view("radial")},
                                    std::pair{WindowLayoutPanelStyle::grid, std::string_view("grid")}};
};

// "windowManagement.style." followed by the raw value.
std::string titleKey(WindowLayoutPanelStyle style);

enum class TrackpadLayoutActivation { off, threeFinger, fourFinger };

template <>
struct EnumTraits<TrackpadLayoutActivation> {
  static constexpr std::string_view typeName = "TrackpadLayoutActivation";
  static constexpr std::array table{
      std::pair{TrackpadLayoutActivation::off, std::string_view("off")},
      std::pair{TrackpadLayoutActivation::threeFinger, std::string_view("threeFinger")},
      std::pair{TrackpadLayoutActivation::fourFinger, std::string_view("fourFinger")}};
};

// "trackpad.layout.activation." followed by the raw value.
std::string titleKey(TrackpadLayoutActivation activation);
// The number of contacts whose gesture opens the layouts; absent when the trackpad does not.
std::optional<int> contactCount(TrackpadLayoutActivation activation);

}  // namespace corvane
