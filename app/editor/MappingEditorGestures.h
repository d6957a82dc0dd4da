#pragma once
// The nested editor of one gesture slot: what the mapping editor hands the editor it opens for
// the slot its gesture panel asked for. The model's own gesture operations live in
// MappingEditorGestures.cpp beside it.

#include <optional>

#include "app/editor/MappingEditorModel.h"
#include "app/profile/ProfilePage.h"

namespace corvane::editor {

// The request for the nested editor of the slot being edited, or none while no slot is open
// (or there is no gesture draft). It edits the slot's mapping with this editor's buttons,
// names, DPI support and action filter, held input except on the wheel slots, and this
// editor's window-layout settings; it starts on the shortcut recorder when the panel asked for
// a shortcut. Its saves put the mapping into `parent`'s gesture draft, never into the
// configuration, so `parent` must outlive the nested editor.
std::optional<MappingEditorRequest> gestureSlotEditorRequest(MappingEditorModel& parent);

}  // namespace corvane::editor
