#pragma once
// While the trackpad engine runs an interaction of its own, the system keeps producing its own
// scroll, zoom, gesture and Dock-swipe events from the same fingers. This remembers, per kind
// of system event sequence, whether the sequence is being swallowed, so that a sequence is
// never cut in half: one that began while capturing is swallowed to its end, one that began
// before reaches the system to its end.

#include <cstdint>
#include <map>
#include <utility>

#include "platform/EventSystem.h"

namespace corvane {

class TrackpadWheelNativeGestures {
 public:
  // Whether the caller should swallow the event. `capture` is the caller's present wish;
  // `now` is seconds on the clock the caller always uses here.
  bool record(uint32_t type, const platform::Event& event, bool capture, double now);

  // A sequence silent for longer than this is forgotten (seconds).
  static constexpr double kSequenceGap = 0.3;

 private:
  enum class Kind { dockSwipe, zoom, gesture, scroll };
  struct Sequence {
    bool captured = false;
    double lastEvent = 0;
  };
  std::map<std::pair<Kind, int64_t>, Sequence> sequences_;
};

}  // namespace corvane
