#pragma once
// How a title shows the modifiers of a shortcut: each glyph with its PC name ("⌘ Super"), or
// the glyphs alone ("⌘") where a view has no room for the names.

namespace corvane {

enum class ModifierNaming { names, glyphs };

}  // namespace corvane
