#pragma once
// The execution-count control of the sequence toolbar, without a view: its menu items, its
// title, what a choice does to the draft's mode and count, and the custom count's field rules.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ActionSequence.h"

namespace corvane::editor {

struct SequenceRepeatMenuItem {
  std::string title;
  std::optional<std::string> representedObject;  // none: the separator
  bool operator==(const SequenceRepeatMenuItem&) const = default;
};

namespace sequence_repeat_menu {

// "sequence.repeatCountFormat" with the count.
std::string repeatTitle(int64_t count);
// The control's title: the count's title, or the mode's text even where the mode is not offered.
std::string title(ActionSequenceExecutionMode mode, int64_t repeatCount);
// Counts 1 to 5 ("count:n"), the custom item ("custom"), then, with the persistent modes, a
// separator, "whileHeld" and "toggle".
std::vector<SequenceRepeatMenuItem> items(bool allowsPersistentModes);

enum class ChoiceOutcome { unchanged, changed, showCustomCount };
// Applies a chosen item's represented object. "custom" sets the mode to count and asks for the
// custom count; a persistent mode keeps the count for a later return to count.
ChoiceOutcome choose(std::string_view representedObject, ActionSequenceExecutionMode& mode, int64_t& repeatCount);

// The text the custom count's field starts with: the count when it is 1 to 100, else "1".
std::string customFieldText(int64_t repeatCount);
// Whether the field accepts a text as typed: empty, or digits (any script) reading 1 to 100.
bool isValidPartialCount(std::string_view text);
// The count the field's text commits: a decimal integer (optional sign) of 1 to 100.
std::optional<int64_t> committedCount(std::string_view text);

}  // namespace sequence_repeat_menu
}  // namespace corvane::editor
