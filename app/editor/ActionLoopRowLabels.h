#pragma once
// The title and shortcut hint of one row of an action loop's list.

#include <map>
#include <string>

#include "core/config/MappingAction.h"

namespace corvane::editor {

// A shortcut hint in its two forms: the modifiers with their names, and their glyphs alone for
// a row too narrow for the names.
struct ShortcutHint {
  std::string named;   // "⌘ Super + Tab"
  std::string glyphs;  // "⌘ Tab"
  bool operator==(const ShortcutHint&) const = default;
};

struct ActionLoopRowLabel {
  std::string title;
  ShortcutHint hint;  // the keyboard shortcut the action stands for, when it has a well-known one
  std::string glyphTitle;  // a shortcut's title with the modifiers' glyphs alone; else the title
  bool operator==(const ActionLoopRowLabel&) const = default;
};

ActionLoopRowLabel actionLoopRowLabel(const MappingAction& action,
                                      const std::map<int64_t, std::string>& outputButtonNameKeys);

// The symbol a loop row draws when no window glyph stands for the action: the action's usual
// symbol, except that actions without a picture of their own show a gear and every scroll the
// four-way arrows.
std::string actionLoopRowSymbolName(const MappingAction& action);

// A hint from a shortcut text and its modifiers: the modifiers, then the text without their
// glyphs; the function modifier never shows, and modifiers without a key show nothing.
ShortcutHint shortcutHint(const std::string& text, ModifierSet modifiers);

}  // namespace corvane::editor
