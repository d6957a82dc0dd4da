// The mapping editor's Done for a thumb-wheel direction: both directions are stored together
// through the presenter's preset save, from the presets or from a kind's panel.

#include <algorithm>

#include "app/editor/MappingEditorModel.h"
#include "app/editor/ThumbWheelPresetsEntry.h"

namespace corvane::editor {

std::optional<WindowLayoutSettings> MappingEditorModel::thumbWheelPresetLayout(
    const std::vector<MouseMapping>& edited) const {
  const bool managesWindows = std::any_of(edited.begin(), edited.end(), [](const MouseMapping& m) {
    return m.action.is<MappingAction::WindowManagement>();
  });
  if (!managesWindows || !thumbWheelPresets_) return std::nullopt;
  return thumbWheelPresets_->currentWindowLayoutSettings();
}

bool MappingEditorModel::thumbWheelPresetsChanged() const {
  return thumbWheelPresets_ && inputs_.saveThumbWheelPresets && thumbWheelPresets_->draft() &&
         !thumbWheelPresets_->draft()->changedDirections.empty();
}

std::optional<bool> MappingEditorModel::commitThumbWheelPresets() {
  if (!thumbWheelPresets_ || !thumbWheelPresets_->showsPresetsPanel() || !inputs_.saveThumbWheelPresets) {
    return std::nullopt;
  }
  const ThumbWheelPresetDraft& draft = *thumbWheelPresets_->draft();
  // Done is disabled meanwhile; a press that still arrives changes nothing.
  if (!draft.isComplete()) return false;
  const std::vector<MouseMapping> edited = draft.editedMappings();
  // Both directions are wheel directions: a while-held sequence can never run there.
  if (auto refusal = thumbWheelPresetRefusal(edited, inputs_.supportsHeldInput)) {
    errorText_ = std::move(refusal);
    return false;
  }
  for (const auto& mapping : edited) {
    if (inputs_.isActionSupported && !inputs_.isActionSupported(mapping.action)) {
      errorText_ = "mapping.extensionUnsupported";
      return false;
    }
  }
  const EditResult result = inputs_.saveThumbWheelPresets(draft, thumbWheelPresetLayout(edited));
  if (result) return true;
  // The alert is titled by the store's answer, not by an earlier refusal.
  errorText_.reset();
  saveRefusal_ = refusalKey(result);
  showsSaveConflict_ = true;
  return false;
}

std::optional<bool> MappingEditorModel::storeThroughThumbWheelPresets(const MouseMapping& mapping) {
  if (!thumbWheelPresets_ || !thumbWheelPresets_->draft() || !inputs_.saveThumbWheelPresets) return std::nullopt;
  // The draft keeps the mapping after a refusal, as the user sees it.
  thumbWheelPresets_->storeMapping(mapping);
  const ThumbWheelPresetDraft& draft = *thumbWheelPresets_->draft();
  const EditResult result = inputs_.saveThumbWheelPresets(draft, thumbWheelPresetLayout(draft.editedMappings()));
  if (result) return true;
  errorText_ = refusalKey(result);
  saveRefusal_ = errorText_;
  showsSaveConflict_ = true;
  return false;
}

}  // namespace corvane::editor
