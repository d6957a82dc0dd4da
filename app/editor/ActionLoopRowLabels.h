#pragma once
// The title and shortcut hint of one row of an action loop's list.

#include <map>
#include <string>

#include "core/config/MappingAction.h"

namespace corvane::editor {

struct ActionLoopRowLabel {
  std::string title;
  std::string hint;  // the keyboard shortcut the action stands for, when it has a well-known one
  bool operator==(const ActionLoopRowLabel&) const = default;
};

ActionLoopRowLabel actionLoopRowLabel(const MappingAction& action,
                                      const std::map<int64_t, std::string>& outputButtonNameKeys);

// The symbol a loop row draws when no window glyph stands for the action: the action's usual
// symbol, except that actions without a picture of their own show a gear and every scroll the
// four-way arrows.
std::string actionLoopRowSymbolName(const MappingAction& action);

// A hint from a shortcut text and its modifiers: the modifiers' glyphs, a space, the text with
// every modifier glyph taken out; the function modifier never shows.
std::string shortcutHint(const std::string& text, ModifierSet modifiers);

}  // namespace corvane::editor
