#include "app/eventtap/EventTapState.h"

#include "app/system/KestrelDockSwipe.h"
#include "app/system/KestrelTouch.h"

namespace corvane::eventtap {

// Out of line: the animators are complete types only here.
EventTapState::EventTapState() = default;
EventTapState::~EventTapState() = default;

}  // namespace corvane::eventtap
