#pragma once
// A one-entry cache of the last title-bar hit found while the pointer hovered, so that a gesture
// that begins on the same title bar at the same place is recognised without repeating the slow
// reads. A generation, raised whenever the pointer moves on, voids every record and question
// of an earlier pointer position.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "core/foundation/Date.h"
#include "core/foundation/Geometry.h"
#include "platform/Accessibility.h"

namespace corvane {

class TrackpadTitlebarPreflight final {
 public:
  struct Location {
    Point point;
    int32_t pid = 0;
    std::optional<Date> launchDate;
    uint32_t number = 0;
    Rect nativeFrame;
    Rect windowFrame;
    platform::AXUIElementRef window;

    // Exact points and frames; windows by element equality.
    bool operator==(const Location& other) const;
  };

  // How long a record answers (seconds).
  static constexpr double kRecordLifetime = 1.25;

  // `now`: a monotonic clock in seconds, used for both storing and matching.
  explicit TrackpadTitlebarPreflight(std::function<double()> now);
  TrackpadTitlebarPreflight(const TrackpadTitlebarPreflight&) = delete;
  TrackpadTitlebarPreflight& operator=(const TrackpadTitlebarPreflight&) = delete;

  int64_t generation() const;
  void store(const Location& location, int64_t generation);
  bool matches(const Location& location, int64_t generation) const;
  void invalidate();

 private:
  struct Entry {
    Location location;
    double time = 0;
  };
  mutable std::mutex lock;
  int64_t generation_ = 0;
  std::optional<Entry> entry_;
  std::function<double()> now_;
};

}  // namespace corvane
