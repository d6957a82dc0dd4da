#pragma once
// The radial window panel across every display: the full wheel on the current display and a
// compact wheel on every other one, each under a title band, arranged in the columns and rows
// of the grid panel across displays so that both panels order displays alike.
//
// Layout space: points, origin at the panel's top-left corner, y growing downward.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "core/windows/WindowDisplayPanelLayout.h"

namespace corvane {

class WindowRadialDisplayLayout {
 public:
  static constexpr double titleHeight = 20;
  static constexpr double titleGap = 6;
  static constexpr double gap = 20;

  // A half-open range of indices into `cells`.
  struct IndexRange {
    size_t lowerBound = 0;
    size_t upperBound = 0;
    bool contains(size_t i) const { return i >= lowerBound && i < upperBound; }
    bool operator==(const IndexRange&) const = default;
  };
  struct Wheel {
    uint32_t displayID = 0;
    std::string name;
    bool isCurrent = false;
    Rect rect;       // the wheel's square, scaled
    Rect titleRect;  // the title band above it, scaled
    IndexRange cellRange;
    bool operator==(const Wheel&) const = default;
  };
  struct Cell {
    WindowPanelSelection selection;
    Point iconCenter;  // scaled, in layout space
    bool operator==(const Cell&) const = default;
  };

  // Absent unless there are 18 current and 6 secondary commands, a usable `fitting`, and the
  // grid panel across the same displays can be made.
  static std::optional<WindowRadialDisplayLayout> make(std::span<const WindowPanelDisplay> displays,
                                                       uint32_t currentID, Size fitting,
                                                       std::span<const WindowPanelCommand> currentCommands,
                                                       std::span<const WindowPanelCommand> secondaryCommands,
                                                       double diameter);

  const std::vector<Wheel>& wheels() const { return wheels_; }
  const std::vector<Cell>& cells() const { return cells_; }
  Size size() const { return size_; }
  Point safePoint() const { return safePoint_; }
  double scale() const { return scale_; }

  // The cell of the sector under a layout-space point, or absent (dead centre, outside a
  // wheel's circle, title bands, gaps).
  std::optional<size_t> cellIndex(Point point) const;
  // As the grid panel across displays: the safe point under the cursor, kept inside `visible`.
  Point origin(Point cursor, const Rect& visible) const;

  bool operator==(const WindowRadialDisplayLayout&) const = default;

 private:
  std::vector<Wheel> wheels_;
  std::vector<Cell> cells_;
  Size size_;
  Point safePoint_;
  double scale_ = 1;
};

}  // namespace corvane
