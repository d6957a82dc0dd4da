#include "core/windows/WindowLayoutSpacing.h"

#include <algorithm>
#include <cmath>

namespace corvane {

WindowLayoutSpacing::WindowLayoutSpacing(double gap, bool includeScreenEdges)
    : gap(std::isfinite(gap) ? std::clamp(gap, 0.0, maximumGap) : 0.0), includeScreenEdges(includeScreenEdges) {}

Rect WindowLayoutSpacing::frame(const Rect& frame, const Rect& bounds) const {
  if (!(gap > 0) || !isUsable(frame) || !isUsable(bounds)) return frame;
  const double edge = includeScreenEdges ? gap : 0;
  const double inner = 0.5 * gap;
  auto inset = [&](double side, double boundsSide) { return std::fabs(side - boundsSide) < 1 ? edge : inner; };
  const Rect f = frame.standardized();
  const double left = inset(f.minX(), bounds.minX());
  const double right = inset(f.maxX(), bounds.maxX());
  const double bottom = inset(f.minY(), bounds.minY());
  const double top = inset(f.maxY(), bounds.maxY());
  if (f.width > left + right + 1 && f.height > bottom + top + 1) {
    return Rect(f.x + left, f.y + bottom, f.width - (left + right), f.height - (bottom + top));
  }
  return frame;
}

namespace WindowMaximizePolicy {
bool shouldRestore(const Rect& current, const Rect& maximizedFrame, bool hasSavedFrame) {
  if (!hasSavedFrame || !isUsable(current) || !isUsable(maximizedFrame)) return false;
  const Rect a = current.standardized();
  const Rect b = maximizedFrame.standardized();
  return std::fabs(a.x - b.x) <= 2 && std::fabs(a.y - b.y) <= 2 && std::fabs(a.width - b.width) <= 2 &&
         std::fabs(a.height - b.height) <= 2;
}
}  // namespace WindowMaximizePolicy

}  // namespace corvane
