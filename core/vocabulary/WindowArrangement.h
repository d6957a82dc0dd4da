#pragma once
// The nine ways of sharing one display between several windows at once. Entry i of an
// arrangement's layouts goes to the i-th window being arranged.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane {

enum class WindowArrangement {
  horizontal,
  vertical,
  quarters,
  thirdColumns,
  thirdRows,
  leftTwoThirdsRightThird,
  topTwoThirdsBottomThird,
  leftStackedRightFull,
  leftFullRightStacked,
};

template <>
struct EnumTraits<WindowArrangement> {
  static constexpr std::string_view typeName = "WindowArrangement";
  static constexpr std::array table{
      std::pair{WindowArrangement::horizontal, std::string_view("horizontal")},
      std::pair{WindowArrangement::vertical, std::string_view("vertical")},
      std::pair{WindowArrangement::quarters, std::string_view("quarters")},
      std::pair{WindowArrangement::thirdColumns, std::string_view("thirdColumns")},
      std::pair{WindowArrangement::thirdRows, std::string_view("thirdRows")},
      std::pair{WindowArrangement::leftTwoThirdsRightThird, std::string_view("leftTwoThirdsRightThird")},
      std::pair{WindowArrangement::topTwoThirdsBottomThird, std::string_view("topTwoThirdsBottomThird")},
      std::pair{WindowArrangement::leftStackedRightFull, std::string_view("leftStackedRightFull")},
      std::pair{WindowArrangement::leftFullRightStacked, std::string_view("leftFullRightStacked")},
  };
};

// The layouts of the arrangement, one per window, in window order.
std::span<const WindowLayout> layouts(WindowArrangement arrangement);
// The number of windows the arrangement places.
size_t count(WindowArrangement arrangement);
// Exactly the members of kWindowArrangementCombinationOptions.
bool usesPreflight(WindowArrangement arrangement);
// The two-window arrangement in the same direction.
WindowArrangement halfFallback(WindowArrangement arrangement);
// "windowArrangement." followed by the raw value.
std::string titleKey(WindowArrangement arrangement);
std::string_view symbolName(WindowArrangement arrangement);
// The frame of every window inside one visible rectangle, in window order; an absent layout
// frame is left out, so an unusable rectangle gives an empty list.
std::vector<Rect> frames(WindowArrangement arrangement, const Rect& visible);

inline constexpr std::array<WindowArrangement, 6> kWindowArrangementCombinationOptions{
    WindowArrangement::thirdColumns,           WindowArrangement::thirdRows,
    WindowArrangement::leftTwoThirdsRightThird, WindowArrangement::topTwoThirdsBottomThird,
    WindowArrangement::leftStackedRightFull,   WindowArrangement::leftFullRightStacked};

}  // namespace corvane
