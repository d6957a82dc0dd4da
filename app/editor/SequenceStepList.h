#pragma once
// The sequence step list of the mapping editor, without a view: the rows a draft of steps
// shows (recorded events folded into shortcuts, clicks and delays), their titles and value
// texts, the wait texts, and the edits that act on whole rows (move, delete, drag) while keeping
// each step's identity. Pure functions over the draft's steps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ActionSequence.h"
#include "core/config/SequenceDisplayPlan.h"
#include "core/foundation/Uuid.h"
#include "core/titles/MappingSummaries.h"
#include "core/titles/ModifierNaming.h"

namespace corvane::editor {

// How the list draws a step: key covers key and keyEvent, click covers click and
// mouseButtonEvent, wait covers wait.
enum class SequenceDraftMode { key, click, wait };
std::string_view rawValue(SequenceDraftMode mode);
// The mode whose raw value this is, exactly; none for any other text.
std::optional<SequenceDraftMode> sequenceDraftModeFromRaw(std::string_view raw);
SequenceDraftMode sequenceDraftMode(const ActionSequenceStep& step);

// One step of the sequence draft: an identity, new whenever a step enters the draft, and the
// step itself.
struct SequenceDraftStep {
  Uuid id;
  ActionSequenceStep action;
  bool operator==(const SequenceDraftStep&) const = default;
};

// One row: the id of its first draft step and the folded action over its range of steps.
struct SequenceDisplayStep {
  Uuid id;
  ActionSequenceDisplayAction action;
  bool operator==(const SequenceDisplayStep&) const = default;
};

namespace sequence_step_list {

// Steps entering the draft, each with a fresh id, in order.
std::vector<SequenceDraftStep> draftSteps(const std::vector<ActionSequenceStep>& steps);
// The steps of a draft without their ids, in order (what a sequence action holds).
std::vector<ActionSequenceStep> draftActions(const std::vector<SequenceDraftStep>& steps);

// The rows of a draft; rows whose range does not fit the draft are left out.
std::vector<SequenceDisplayStep> displaySteps(const std::vector<SequenceDraftStep>& steps);

// Titles (localised).
std::string stepTitle(const ActionSequenceStep& step);
std::string displayStepTitle(const ActionSequenceDisplayAction& action);
// Value texts; `outputButtonNameKeys` name the buttons of this editor. With the modifiers'
// names ("⌃ Ctrl + ⇧ Shift + S"), or their glyphs alone for a row without room for the names
// ("⌃⇧ S"; `fittedModifierText` picks one of the two).
std::string stepDetailText(const ActionSequenceStep& step, const ButtonNameKeys& outputButtonNameKeys,
                           ModifierNaming naming = ModifierNaming::names);
std::string displayStepValueText(const ActionSequenceDisplayAction& action, const ButtonNameKeys& outputButtonNameKeys,
                                 ModifierNaming naming = ModifierNaming::names);
// The icon's mode for a row: shortcut a key, click a click, delay a wait, raw its own step.
SequenceDraftMode displayStepMode(const ActionSequenceDisplayAction& action);
// Whether a row offers its expand button: two or more steps and not a delay.
bool isExpandable(const ActionSequenceDisplayAction& action);

// A wait in whole milliseconds, halves away from zero; below 1 ms (and anything not a finite
// number) is 0, and a wait too long to count in milliseconds stops at the largest exact value.
int64_t waitMilliseconds(double seconds);
// The "sequence.waitFormat" text of a wait.
std::string waitText(double seconds);
// A whole decimal integer: an optional sign and ASCII digits only, within 64 bits.
std::optional<int64_t> decimalInteger(std::string_view text);
// The milliseconds a committed wait field means: a decimal integer (optional sign, ASCII digits
// only) above 0 that fits 64 bits; none for anything else.
std::optional<int64_t> committedWaitMilliseconds(std::string_view text);
// What the wait field keeps of typed or pasted text: its numeric characters only, in order.
std::string filteredWaitDraft(std::string_view text);

// Moves the steps of row `index` by one row (-1 up, +1 down), keeping their order and ids:
// just before the target row's steps when moving up, just after them when moving down. False
// when a row index is out of range.
bool moveDisplayStep(std::vector<SequenceDraftStep>& steps, size_t index, int offset);
// Moves the row whose first step has `draggedID` onto the row of `targetID` (after its steps
// when the target is later, before them otherwise). False when either row is missing or both
// are the same.
bool moveDisplayStepOnto(std::vector<SequenceDraftStep>& steps, const Uuid& draggedID, const Uuid& targetID);
// Removes the steps of a row's range; false when the range no longer fits.
bool deleteRange(std::vector<SequenceDraftStep>& steps, ActionSequenceDisplayAction::Range range);

}  // namespace sequence_step_list
}  // namespace corvane::editor
