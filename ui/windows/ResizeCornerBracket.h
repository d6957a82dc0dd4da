#pragma once
// Where the resize corner bracket goes, without any widget code: the overlay window lies over
// the window being resized with a 30-point margin, and the bracket's two 120-point arms meet in
// a 22-point rounded corner exactly on the dragged corner of the window frame. Coordinates are
// the event space and the overlay's own (y down).

#include <optional>

#include "core/foundation/Geometry.h"
#include "core/windows/WindowDragGeometry.h"

namespace corvane::ui {

struct ResizeCornerBracket {
  static constexpr double margin = 30;
  static constexpr double armLength = 120;
  static constexpr double cornerRadius = 22;
  static constexpr double lineWidth = 3;

  // The overlay's frame around a window frame; none for a frame no window can have.
  static std::optional<Rect> overlayFrame(const Rect& window);

  // The bracket inside an overlay of `size`: the corner and the ends of the two arms.
  struct Path {
    Point horizontalEnd;
    Point corner;
    Point verticalEnd;
    bool operator==(const Path&) const = default;
  };
  static Path path(WindowResizeCorner corner, Size overlay);
};

}  // namespace corvane::ui
