#include "ui/windows/ResizeCornerBracket.h"

namespace corvane::ui {

std::optional<Rect> ResizeCornerBracket::overlayFrame(const Rect& window) {
  if (!isUsable(window)) return std::nullopt;
  return Rect(window.minX() - margin, window.minY() - margin, window.absWidth() + 2 * margin,
              window.absHeight() + 2 * margin);
}

ResizeCornerBracket::Path ResizeCornerBracket::path(WindowResizeCorner corner, Size overlay) {
  const Rect r(margin, margin, overlay.width - 2 * margin, overlay.height - 2 * margin);
  const bool left = window_resize_corner::movesLeft(corner);
  const bool top = window_resize_corner::movesTop(corner);
  const Point at{left ? r.minX() : r.maxX(), top ? r.minY() : r.maxY()};
  return Path{Point{at.x + (left ? armLength : -armLength), at.y}, at,
              Point{at.x, at.y + (top ? armLength : -armLength)}};
}

}  // namespace corvane::ui
