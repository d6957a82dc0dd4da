#pragma once
// The stored vocabulary of trackpad bindings that needs nothing from the configuration model:
// which two-contact gesture and which place under the pointer a binding answers to.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.h"

namespace corvane {

enum class TrackpadGesture {
  swipeLeft,
  swipeRight,
  swipeUp,
  swipeDown,
  continueSwipeUp,
  continueSwipeDown,
  swipeUpLeft,
  swipeUpRight,
  swipeDownLeft,
  swipeDownRight,
  holdSwipeLeft,
  holdSwipeRight,
  holdSwipeUp,
  holdSwipeDown,
  pinchIn,
  continuePinchIn,
  pinchOut,
  doubleTap,
  hold,
};

template <>
struct EnumTraits<TrackpadGesture> {
  static constexpr std::string_view typeName = "TrackpadGesture";
  static constexpr std::array table{
      std::pair{TrackpadGesture::swipeLeft, std::string_view("swipeLeft")},
      std::pair{TrackpadGesture::swipeRight, std::string_view("swipeRight")},
      std::pair{TrackpadGesture::swipeUp, std::string_view("swipeUp")},
      std::pair{TrackpadGesture::swipeDown, std::string_view("swipeDown")},
      std::pair{TrackpadGesture::continueSwipeUp, std::string_view("continueSwipeUp")},
      std::pair{TrackpadGesture::continueSwipeDown, std::string_view("continueSwipeDown")},
      std::pair{TrackpadGesture::swipeUpLeft, std::string_view("swipeUpLeft")},
      std::pair{TrackpadGesture::swipeUpRight, std::string_view("swipeUpRight")},
      std::pair{TrackpadGesture::swipeDownLeft, std::string_view("swipeDownLeft")},
      std::pair{TrackpadGesture::swipeDownRight, std::string_view("swipeDownRight")},
      std::pair{TrackpadGesture::holdSwipeLeft, std::string_view("holdSwipeLeft")},
      std::pair{TrackpadGesture::holdSwipeRight, std::string_view("holdSwipeRight")},
      std::pair{TrackpadGesture::holdSwipeUp, std::string_view("holdSwipeUp")},
      std::pair{TrackpadGesture::holdSwipeDown, std::string_view("holdSwipeDown")},
      std::pair{TrackpadGesture::pinchIn, std::string_view("pinchIn")},
      std::pair{TrackpadGesture::continuePinchIn, std::string_view("continuePinchIn")},
      std::pair{TrackpadGesture::pinchOut, std::string_view("pinchOut")},
      std::pair{TrackpadGesture::doubleTap, std::string_view("doubleTap")},
      std::pair{TrackpadGesture::hold, std::string_view("hold")},
  };
};

// "trackpad.gesture." followed by the raw value.
std::string titleKey(TrackpadGesture gesture);
// Every gesture but the vertical hold-swipes, which the trigger editor does not offer.
std::vector<TrackpadGesture> trackpadSelectableGestures();
// The selectable gestures, with `including` appended when it is not among them, so that a
// stored binding on a gesture the editor no longer offers can still be shown and kept.
std::vector<TrackpadGesture> trackpadGestureEditorChoices(TrackpadGesture including);

// The fourteen swipes, swipeLeft through holdSwipeDown.
constexpr bool isSwipe(TrackpadGesture g) {
  return static_cast<int>(g) <= static_cast<int>(TrackpadGesture::holdSwipeDown);
}
// pinchIn, continuePinchIn and pinchOut.
constexpr bool isPinch(TrackpadGesture g) {
  return g == TrackpadGesture::pinchIn || g == TrackpadGesture::continuePinchIn || g == TrackpadGesture::pinchOut;
}

enum class TrackpadRegion { titlebar, tab, dock, anywhere };

template <>
struct EnumTraits<TrackpadRegion> {
  static constexpr std::string_view typeName = "TrackpadRegion";
  static constexpr std::array table{
      std::pair{TrackpadRegion::titlebar, std::string_view("titlebar")},
      std::pair{TrackpadRegion::tab, std::string_view("tab")},
      std::pair{TrackpadRegion::dock, std::string_view("dock")},
      std::pair{TrackpadRegion::anywhere, std::string_view("anywhere")},
  };
};

// "trackpad.region." followed by the raw value.
std::string titleKey(TrackpadRegion region);

}  // namespace corvane
