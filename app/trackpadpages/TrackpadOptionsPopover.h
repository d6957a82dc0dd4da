#pragma once
// Where the options popover goes and how big it may be, in screen coordinates with y growing
// upward: inside the settings window (inset by 8) and the screen's visible frame (inset by 8)
// when it fits below the button there, else inside the visible frame; below the button unless
// there is more room above; centred on the button where the region allows.

#include <optional>

#include "core/foundation/Geometry.h"

namespace corvane {

struct TrackpadOptionsPopover {
  static Rect popoverFrame(Size contentSize, const Rect& anchorRect, const Rect& windowFrame,
                           const std::optional<Rect>& visibleFrame);
  // The size the popover is given for a content size: rounded up and capped by the bounds less
  // 42 points (never below 1); none for a size that is not finite and positive.
  static std::optional<Size> viewportSize(double width, double height, const Rect& bounds);
};

}  // namespace corvane
