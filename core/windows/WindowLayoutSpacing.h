#pragma once
// The gap between tiled windows (and optionally at the work area's edges), applied to a
// layout's frame before it is set, and the rule that turns a repeated maximize into a restore.

#include "core/foundation/Geometry.h"

namespace corvane {

struct WindowLayoutSpacing {
  static constexpr double maximumGap = 24;

  double gap = 0;
  bool includeScreenEdges = false;

  WindowLayoutSpacing() = default;
  // A non-finite gap becomes 0; any other is limited to 0...24.
  WindowLayoutSpacing(double gap, bool includeScreenEdges);

  // A side within 1 point of the same side of `bounds` gives up the edge gap (the full gap
  // with includeScreenEdges, else nothing); every other side half the gap, so two windows
  // side by side leave a full gap between them. A frame too small for its insets is kept.
  Rect frame(const Rect& frame, const Rect& bounds) const;

  bool operator==(const WindowLayoutSpacing&) const = default;
};

namespace WindowMaximizePolicy {
// A maximize on a window that already matches its maximized frame (within 2 points in each of
// minimum x, minimum y, width and height) restores the frame saved before its first layout.
bool shouldRestore(const Rect& current, const Rect& maximizedFrame, bool hasSavedFrame);
}  // namespace WindowMaximizePolicy

}  // namespace corvane
