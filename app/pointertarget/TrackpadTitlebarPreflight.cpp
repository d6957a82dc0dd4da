#include "app/pointertarget/TrackpadTitlebarPreflight.h"

namespace corvane {

bool TrackpadTitlebarPreflight::Location::operator==(const Location& other) const {
  const bool sameWindow = (!window && !other.window) || platform::sameElement(window, other.window);
  return point == other.point && pid == other.pid && launchDate == other.launchDate && number == other.number &&
         nativeFrame == other.nativeFrame && windowFrame == other.windowFrame && sameWindow;
}

TrackpadTitlebarPreflight::TrackpadTitlebarPreflight(std::function<double()> now) : now_(std::move(now)) {}

int64_t TrackpadTitlebarPreflight::generation() const {
  std::scoped_lock guard(lock);
  return generation_;
}

// The clock is read before the lock is taken: nothing is called out to while it is held.
void TrackpadTitlebarPreflight::store(const Location& location, int64_t generation) {
  const double now = now_();
  std::scoped_lock guard(lock);
  if (generation != generation_) return;
  entry_ = Entry{location, now};
}

bool TrackpadTitlebarPreflight::matches(const Location& location, int64_t generation) const {
  const double now = now_();
  std::scoped_lock guard(lock);
  if (generation != generation_ || !entry_) return false;
  if (!(now - entry_->time < kRecordLifetime)) return false;
  return entry_->location == location;
}

void TrackpadTitlebarPreflight::invalidate() {
  std::scoped_lock guard(lock);
  ++generation_;
  entry_.reset();
}

}  // namespace corvane
