#pragma once
// The step of a DPI-step action and the direction of a hardware DPI change. Stored in
// mappings of the configuration as the bare integer.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/foundation/Json.h"

namespace corvane {

enum class DPIAdjustmentStep { dpi50, dpi100, dpi200, dpi300, dpi500 };

template <>
struct EnumTraits<DPIAdjustmentStep> {
  static constexpr std::string_view typeName = "DPIAdjustmentStep";
  static constexpr std::array table{
      std::pair{DPIAdjustmentStep::dpi50, int64_t{50}},   std::pair{DPIAdjustmentStep::dpi100, int64_t{100}},
      std::pair{DPIAdjustmentStep::dpi200, int64_t{200}}, std::pair{DPIAdjustmentStep::dpi300, int64_t{300}},
      std::pair{DPIAdjustmentStep::dpi500, int64_t{500}}};
};

inline constexpr DPIAdjustmentStep kDefaultDPIAdjustmentStep = DPIAdjustmentStep::dpi50;

// The step's DPI amount.
constexpr int dpiAmount(DPIAdjustmentStep step) { return static_cast<int>(rawValue(step)); }

enum class HardwareDPIAdjustment { increase, decrease };

template <>
struct EnumTraits<HardwareDPIAdjustment> {
  static constexpr std::string_view typeName = "HardwareDPIAdjustment";
  static constexpr std::array table{std::pair{HardwareDPIAdjustment::increase, std::string_view("increase")},
                                    std::pair{HardwareDPIAdjustment::decrease, std::string_view("decrease")}};
};

}  // namespace corvane
