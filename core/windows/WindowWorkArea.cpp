#include "core/windows/WindowWorkArea.h"

namespace corvane {
namespace WindowWorkArea {

Rect resolve(const Rect& screen, const Rect& visible, bool dockHidden, WindowDockEdge dockEdge) {
  if (!dockHidden || !isUsable(screen) || !isUsable(visible)) return visible;
  const auto overlap = visible.intersection(screen);
  if (!overlap || !isUsable(*overlap)) return visible;
  const Rect& I = *overlap;
  const Rect s = screen.standardized();
  switch (dockEdge) {
    case WindowDockEdge::bottom: return Rect(I.minX(), s.minY(), I.width, I.maxY() - s.minY());
    case WindowDockEdge::left: return Rect(s.minX(), I.minY(), I.maxX() - s.minX(), I.height);
    case WindowDockEdge::right: return Rect(I.minX(), I.minY(), s.maxX() - I.minX(), I.height);
  }
  return visible;
}

}  // namespace WindowWorkArea
}  // namespace corvane
