#include "core/vocabulary/TrackpadGesture.h"

#include <algorithm>

namespace corvane {

std::string titleKey(TrackpadGesture gesture) {
  return "trackpad.gesture." + std::string(rawValue(gesture));
}

std::vector<TrackpadGesture> trackpadSelectableGestures() {
  std::vector<TrackpadGesture> out;
  for (TrackpadGesture g : allCases<TrackpadGesture>()) {
    if (g != TrackpadGesture::holdSwipeUp && g != TrackpadGesture::holdSwipeDown) out.push_back(g);
  }
  return out;
}

std::vector<TrackpadGesture> trackpadGestureEditorChoices(TrackpadGesture including) {
  std::vector<TrackpadGesture> out = trackpadSelectableGestures();
  if (std::find(out.begin(), out.end(), including) == out.end()) out.push_back(including);
  return out;
}

std::string titleKey(TrackpadRegion region) { return "trackpad.region." + std::string(rawValue(region)); }

}  // namespace corvane
