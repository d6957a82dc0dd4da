#pragma once
// Pure geometry of the trackpad window features: the neighbouring display in a direction, a
// window frame carried to another display keeping its relative place, and whether a toolbar
// window over a full-screen window may stand in for it under the pointer.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/vocabulary/TrackpadTripleLayout.h"
#include "core/windows/WindowDisplayPanelLayout.h"

namespace corvane {

struct TrackpadDisplayGeometry {
  TrackpadDisplayGeometry() = delete;

  // Display frames in screen coordinates whose y grows upward. Overlapping displays beat
  // closer ones; ties go to the smaller identifier. None for fewer than two displays,
  // duplicate identifiers, an unknown source or any unusable frame.
  static std::optional<uint32_t> neighbor(uint32_t from, TrackpadDirection direction,
                                          const std::vector<WindowPanelDisplay>& displays);
  // `current` moved from the `source` area to the `destination` area at the same relative
  // place in the free space (y grows upward). None when a frame is unusable, or when the
  // window does not fit and cannot be resized.
  static std::optional<Rect> transferredFrame(const Rect& current, const Rect& source, const Rect& destination,
                                              bool canResize);
};

struct TrackpadFullscreenToolbarPolicy {
  TrackpadFullscreenToolbarPolicy() = delete;

  // Frames and point in the Accessibility space (y grows downward: min y is the top edge).
  static bool permitsLinkedWindow(const Rect& nativeFrame, const Rect& documentFrame, Point point,
                                  bool isFullScreen, bool isHitWindowOrAncestor, bool hitNativeWindowMatches);
};

}  // namespace corvane
