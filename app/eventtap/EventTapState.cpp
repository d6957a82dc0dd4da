#include "app/eventtap/EventTapState.h"

#include <utility>

#include "app/eventtap/EventTapRules.h"
#include "app/system/KestrelDockSwipe.h"
#include "app/system/KestrelTouch.h"

namespace corvane::eventtap {

// Out of line: the animators are complete types only here.
EventTapState::EventTapState() = default;
EventTapState::~EventTapState() = default;

void EventTapState::setResolvedButtonMappings(std::vector<MouseMapping> mappings) {
  resolvedButtonMappings = std::move(mappings);
  chordLeaders.clear();
  for (const auto& m : resolvedButtonMappings) {
    if (eventtap_buttons::isChordLeaderTrigger(m.trigger)) chordLeaders.emplace_back(m.trigger.sourceButton, m.trigger.modifiers);
  }
}

}  // namespace corvane::eventtap
