#pragma once
// The one-line summaries of the edited action that the mapping editor shows, computed from the
// draft (never from the stored mapping): click, scroll, sequence, and the window-management
// choice. Texts in the interface language; numbers in its locale.

#include <map>
#include <string>

#include "app/editor/MappingEditorModel.h"

namespace corvane::editor {

// Button title and method, then the held modifiers by name, joined by " + ". Only modifiers
// with a name take part (the function modifier never adds an empty part).
std::string clickSummary(const MappingEditorDraft& draft, const std::map<int64_t, std::string>& outputButtonNameKeys);
// By the chosen scroll card: "not set", the following card's parts, or the fixed direction's.
std::string scrollSummary(const MappingEditorDraft& draft);
// "sequence.empty", or each step's value text as the step list shows it (its keys named, its
// buttons by `outputButtonNameKeys`) joined by " → ".
std::string sequenceSummary(const MappingEditorDraft& draft, const std::map<int64_t, std::string>& outputButtonNameKeys);
ActionSummary switchAndZoomSummary(const MappingEditorDraft& draft);
// Canvas pan, in either kind: its title and symbol, pictured by the "CanvasPanFist" image.
ActionSummary canvasPanSummary();
// The chosen system operation: the recorded shortcut (or the prompt to record one), "not set",
// a DPI step after its action, otherwise the operation's title and symbol; switches and Space
// moves carry their navigation glyph.
ActionSummary systemOperationSummary(const MappingEditorDraft& draft);

}  // namespace corvane::editor
