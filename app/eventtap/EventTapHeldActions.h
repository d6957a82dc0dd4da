#pragma once
// Which mapped actions the engine holds for as long as their trigger is down: a mouse button
// output (pressed now, released with the trigger) and a while-held sequence.
#include <optional>

#include "core/config/MappingAction.h"

namespace corvane::eventtap_held {

std::optional<MouseClickSpec> mouseHoldSpec(const MappingAction& a);
bool isWhileHeldSequence(const MappingAction& a);

}  // namespace corvane::eventtap_held
