#pragma once
// The capture of what lies under a screen point in another application: the hit test, the
// walk from the element under the pointer up to its window, the window-list fallbacks, and the
// decision whether the point is on the window's title bar, on a tab, on a Dock item or
// elsewhere in the window. Works only through Accessibility and the window list, synchronously
// on the caller's (background) queue; every message is bounded, the whole capture ends 0.45 s
// after it began or as soon as the caller's staleness test answers false. The program's own
// windows are never captured here (`TrackpadOwnWindowController` answers for them).

#include <functional>
#include <optional>

#include "app/pointertarget/PointerTargetAX.h"
#include "app/pointertarget/TrackpadTitlebarPreflight.h"

namespace corvane {

struct TrackpadCaptureRequest {
  Point point;
  // The process the caller expects under the point (the frontmost application), or none.
  std::optional<int32_t> pid;
  // A target may lie anywhere in a window; otherwise only title bars, tabs and Dock items.
  bool acceptsAnywhere = false;
  StalenessTest isCurrent;
  // An element to hit-test instead of the application under the point.
  platform::AXUIElementRef element;
  TrackpadTitlebarPreflight* preflight = nullptr;
  // The title-bar hover probe: only a window's own title bar qualifies.
  bool titlebarProbe = false;
  // Receives a provisional title-bar target as soon as one is known (on the capture's queue).
  std::function<void(const TrackpadTarget&)> onTitlebarCandidate;
};

inline constexpr double kTrackpadCaptureDeadline = 0.45;

// The frontmost window-list window at the point with its owner, or none.
std::optional<TrackpadPointerOwner::Candidate> windowListEntryAtPoint(const PointerTargetAX& ax, Point point);

std::optional<TrackpadTarget> captureTrackpadTarget(const PointerTargetAX& ax, const TrackpadCaptureRequest& request);

}  // namespace corvane
