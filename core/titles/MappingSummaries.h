#pragma once
// Short texts for pieces of a mapping: a cursor-snapping target, a configured click, a
// configured scroll, and the second input of an ordered chord. Looked up at each call in the
// interface language; numbers in its locale.

#include <cstdint>
#include <map>
#include <string>

#include "core/config/CursorSnappingAction.h"
#include "core/config/MouseClickSpec.h"
#include "core/config/MouseTrigger.h"
#include "core/config/ScrollSpec.h"

namespace corvane {

// Control id -> localization key of the device's own name for that control.
using ButtonNameKeys = std::map<int64_t, std::string>;

std::string cursorSnappingTargetTitle(CursorSnappingAction::Target target);
// Click text, character key, then command, shift, option, control; joined by " + ". Numbered
// buttons take the device's own names when given.
std::string mouseClickDescription(const MouseClickSpec& spec, const ButtonNameKeys& buttonNameKeys = {});
// The scroll's settings joined by " · "; an automatic-direction scroll shows axes, input mode
// and speed, a fixed direction shows modifiers, mode, acceleration and sensitivity.
std::string scrollActionSummary(const ScrollSpec& spec);
// The wheel direction a control id stands for, else the control's button title.
std::string chordWheelDirectionTitle(int64_t controlID, const ButtonNameKeys& buttonNameKeys);
// The drag direction; empty for press kinds that are no drag.
std::string chordCursorDirectionTitle(ButtonPressKind kind);

}  // namespace corvane
