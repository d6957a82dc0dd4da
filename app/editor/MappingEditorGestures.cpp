// The mapping editor's side of a button's gesture set: the panel's writes, the nested editor of
// one slot and its result, and Done's commit of the whole set.

#include "app/editor/MappingEditorGestures.h"

namespace corvane::editor {

void MappingEditorModel::setGestureDraft(MouseGestureDraft draft) {
  if (!draft_.gestureDraft || *draft_.gestureDraft == draft) return;
  edit([&draft](MappingEditorDraft& d) { d.gestureDraft = std::move(draft); });
}

void MappingEditorModel::openGestureSlotEditor(MouseGestureSlot slot, bool shortcutRecorder) {
  draft_.editingGestureShortcut = shortcutRecorder;
  draft_.editingGestureSlot = slot;
}

bool MappingEditorModel::saveGestureSlot(const MouseMapping& mapping, MouseGestureSlot slot,
                                         const std::optional<WindowLayoutSettings>& settings) {
  if (!draft_.gestureDraft) return true;
  edit([&](MappingEditorDraft& d) { d.gestureDraft->setLibraryMapping(mapping, slot); });
  if (settings && settings != windowLayoutSettings()) {
    if (!windowLayoutSettings_) windowLayoutSettings_ = std::make_shared<std::optional<WindowLayoutSettings>>();
    *windowLayoutSettings_ = settings;
    draft_.gestureWindowLayoutEdited = true;
  }
  return true;
}

std::optional<bool> MappingEditorModel::commitGestureDraft() {
  auto& d = draft_;
  if (!d.gestureDraft || !inputs_.saveGestures) return std::nullopt;
  if (d.kind != ActionKind::gesture && d.gestureDraft->changedSlots.empty()) return std::nullopt;
  std::optional<WindowLayoutSettings> layout;
  if (d.gestureWindowLayoutEdited) layout = windowLayoutSettings();
  if (d.kind != ActionKind::gesture) {
    // Another kind chosen for the button becomes its click; an incomplete one stores nothing.
    const auto action = draftAction();
    if (!action) return false;
    d.gestureDraft->setAction(*action, MouseGestureSlot::single);
    if (action->is<MappingAction::WindowManagement>()) layout = windowLayoutSettings();
  }
  const EditResult result = inputs_.saveGestures(*d.gestureDraft, layout);
  if (result) return true;
  saveRefusal_ = refusalKey(result);
  showsSaveConflict_ = true;
  return false;
}

std::optional<MappingEditorRequest> gestureSlotEditorRequest(MappingEditorModel& parent) {
  const auto& d = parent.draft();
  if (!d.gestureDraft || !d.editingGestureSlot) return std::nullopt;
  const MouseGestureSlot slot = *d.editingGestureSlot;
  const auto& in = parent.inputs();
  MappingEditorRequest r;
  r.availableButtons = in.availableButtons;
  r.buttonNameKeys = in.buttonNameKeys;
  r.original = d.gestureDraft->mappingForEditor(slot);
  r.isNewMapping = false;
  r.supportsHeldInput = in.supportsHeldInput && !mouse_gesture_slot::isWheel(slot);
  r.supportsHardwareDPIActions = in.supportsHardwareDPIActions;
  r.isActionSupported = in.isActionSupported;
  r.windowLayoutSettings = parent.windowLayoutSettings();
  r.startsWithShortcutRecorder = d.editingGestureShortcut;
  MappingEditorModel* owner = &parent;
  r.save = [owner, slot](const MouseMapping& m) { return owner->saveGestureSlot(m, slot, std::nullopt); };
  r.saveWithWindowLayout = [owner, slot](const MouseMapping& m, const WindowLayoutSettings& s) {
    return owner->saveGestureSlot(m, slot, s);
  };
  return r;
}

}  // namespace corvane::editor
