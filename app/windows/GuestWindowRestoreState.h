#pragma once
// The frame a guest window of a virtual machine has when it is not maximised; absent until
// known. Shared by the window engine and the snap registry.

#include <optional>

#include "core/foundation/Geometry.h"

namespace corvane::windowengine {

struct GuestWindowRestoreState {
  std::optional<Rect> normalFrame;
  bool operator==(const GuestWindowRestoreState&) const = default;
};

}  // namespace corvane::windowengine
