#pragma once
// Two small vocabularies of the trackpad window features: the direction in which a window moves
// to a neighbouring display, and the two ways of placing three windows in one work area.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class TrackpadDirection { left, right, up, down };

template <>
struct EnumTraits<TrackpadDirection> {
  static constexpr std::string_view typeName = "TrackpadDirection";
  static constexpr std::array table{
      std::pair{TrackpadDirection::left, std::string_view("left")},
      std::pair{TrackpadDirection::right, std::string_view("right")},
      std::pair{TrackpadDirection::up, std::string_view("up")},
      std::pair{TrackpadDirection::down, std::string_view("down")},
  };
};

// "arrow." followed by the raw value.
std::string symbol(TrackpadDirection direction);

enum class TrackpadTripleLayout { columns, rows };

template <>
struct EnumTraits<TrackpadTripleLayout> {
  static constexpr std::string_view typeName = "TrackpadTripleLayout";
  static constexpr std::array table{
      std::pair{TrackpadTripleLayout::columns, std::string_view("columns")},
      std::pair{TrackpadTripleLayout::rows, std::string_view("rows")},
  };
};

// "trackpad.layouts." followed by the raw value.
std::string titleKey(TrackpadTripleLayout layout);
std::string_view symbol(TrackpadTripleLayout layout);

// Frame i is the slot of the i-th window. Columns count from the min-x edge; rows from the
// max-y edge downward (y grows upward). Both functions return adjacent frames without gaps.
//
// Splits the area evenly at rounded boundaries; empty when the area is not usable.
std::vector<Rect> frames(TrackpadTripleLayout layout, const Rect& area);
// Gives each part at least its minimum length (rounded up to a whole point), sharing the rest
// evenly; the last part ends exactly at the far edge. None when the area is not usable, when
// there are not exactly three finite, non-negative minimums, or when they do not fit.
std::optional<std::vector<Rect>> frames(TrackpadTripleLayout layout, const Rect& area,
                                                    const std::vector<double>& minimumLengths);

}  // namespace corvane
