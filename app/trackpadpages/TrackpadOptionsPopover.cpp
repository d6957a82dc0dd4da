#include "app/trackpadpages/TrackpadOptionsPopover.h"

#include <algorithm>
#include <cmath>

namespace corvane {

Rect TrackpadOptionsPopover::popoverFrame(Size contentSize, const Rect& anchorRect, const Rect& windowFrame,
                                          const std::optional<Rect>& visibleFrame) {
  const Rect windowArea = windowFrame.standardized().insetBy(8, 8);
  std::optional<Rect> screenArea;
  std::optional<Rect> area = windowArea;
  if (visibleFrame) {
    screenArea = visibleFrame->standardized().insetBy(8, 8);
    area = windowArea.intersection(*screenArea);
  }
  const bool areaFits = area && area->width >= contentSize.width &&
                        anchorRect.minY() - area->minY() >= contentSize.height;
  const Rect region = areaFits ? *area : screenArea ? *screenArea : windowArea;

  const double width = std::min(region.width, contentSize.width);
  const double height = std::min(region.height, contentSize.height);
  const double roomBelow = anchorRect.minY() - region.minY();
  const double roomAbove = region.maxY() - anchorRect.maxY();
  double y = (roomBelow >= height || roomBelow >= roomAbove) ? anchorRect.minY() - height : anchorRect.maxY();
  double x = anchorRect.midX() - width / 2;
  x = std::max(x, region.minX());
  x = std::min(x, region.maxX() - width);
  y = std::min(y, region.maxY() - height);
  y = std::max(y, region.minY());
  return Rect(x, y, width, height);
}

std::optional<Size> TrackpadOptionsPopover::viewportSize(double width, double height, const Rect& bounds) {
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return std::nullopt;
  const double w = std::min(std::ceil(width), std::max(bounds.absWidth() - 42, 1.0));
  const double h = std::min(std::ceil(height), std::max(bounds.absHeight() - 42, 1.0));
  return Size{w, h};
}

}  // namespace corvane
