#pragma once
// How the mapping editor shows a recorded sequence: runs of low-level steps folded into
// shortcuts, key presses, clicks and delays. Pure; the stored sequence stays as recorded.

#include <cstddef>
#include <variant>
#include <vector>

#include "core/config/ActionSequence.h"

namespace corvane {

namespace ActionSequenceDisplayPolicy {
inline constexpr double groupingTolerance = 0.15;
inline constexpr double transientWaitThreshold = 0.15;
}  // namespace ActionSequenceDisplayPolicy

struct ActionSequenceDisplayAction {
  struct Range {
    size_t lowerBound = 0;
    size_t upperBound = 0;  // excluded
    bool operator==(const Range&) const = default;
  };
  struct Shortcut {
    ShortcutSpec value;
    bool operator==(const Shortcut&) const = default;
  };
  struct MouseClick {
    ActionSequenceMouseButtonEvent event;
    int clickCount = 1;
    bool operator==(const MouseClick&) const = default;
  };
  struct Delay {
    double seconds = 0;
    bool operator==(const Delay&) const = default;
  };
  struct Raw {
    ActionSequenceStep step;
    bool operator==(const Raw&) const = default;
  };
  using Kind = std::variant<Shortcut, MouseClick, Delay, Raw>;

  Range sourceStepRange;
  Kind kind;

  bool operator==(const ActionSequenceDisplayAction&) const = default;
};

namespace ActionSequenceDisplayPlanner {
std::vector<ActionSequenceDisplayAction> displayActions(const std::vector<ActionSequenceStep>& steps);
}

}  // namespace corvane
