#include "app/editor/ThumbWheelPresetsEntry.h"


namespace corvane::editor {

namespace thumb_wheel_presets_entry {

constexpr int64_t kLeftControl = 31;
constexpr int64_t kRightControl = 32;

bool isThumbWheelDirectionTrigger(const MouseTrigger& trigger) {
  return (trigger.sourceButton == kLeftControl || trigger.sourceButton == kRightControl) &&
         trigger == MouseTrigger(trigger.sourceButton, ModifierSet{});
}

}  // namespace thumb_wheel_presets_entry

ThumbWheelPresetsEntry::ThumbWheelPresetsEntry(MappingEditorModel& model, std::optional<ThumbWheelPresetDraft> draft,
                                               std::function<std::optional<WindowLayoutSettings>()> windowLayoutSettings)
    : model_(model), windowLayoutSettings_(std::move(windowLayoutSettings)) {
  const bool eligible = model_.inputs().editorContext == MappingEditorContext::wheel &&
                        model_.inputs().saveThumbWheelPresets &&
                        thumb_wheel_presets_entry::isThumbWheelDirectionTrigger(model_.editedTrigger());
  if (eligible && draft) {
    draft_ = std::move(draft);
    shows_ = true;
  }
  model_.attachThumbWheelPresets(this);
}

ThumbWheelPresetsEntry::~ThumbWheelPresetsEntry() { model_.attachThumbWheelPresets(nullptr); }

WheelInputDirection ThumbWheelPresetsEntry::ownDirection() const {
  return model_.draft().sourceButton == thumb_wheel_presets_entry::kLeftControl ? WheelInputDirection::horizontalLeft
                                                                                 : WheelInputDirection::horizontalRight;
}

std::optional<WindowLayoutSettings> ThumbWheelPresetsEntry::currentWindowLayoutSettings() const {
  return windowLayoutSettings_ ? windowLayoutSettings_() : std::nullopt;
}

std::optional<MouseMapping> ThumbWheelPresetsEntry::describedMapping() const {
  const auto action = model_.draftAction();
  if (!action) return std::nullopt;
  return model_.makeEditedMapping(*action);
}

bool ThumbWheelPresetsEntry::supports(const MappingAction& action) const {
  const auto& filter = model_.inputs().isActionSupported;
  return !filter || filter(action);
}

void ThumbWheelPresetsEntry::open() {
  const auto& d = model_.draft();
  if (d.isSequenceRecording || d.isSequenceRecordingPaused) model_.stopSequenceRecording(true);
  if (!shows_ && draft_) {
    if (const auto mapping = describedMapping(); mapping && supports(mapping->action)) {
      // Returning without a change in the category panel keeps the preset draft as it was.
      const bool unchanged = categoryBaseline_ == mapping && hasWindowBaseline_ &&
                             windowBaseline_ == currentWindowLayoutSettings();
      if (!unchanged) draft_->setMapping(*mapping);
    }
  }
  shows_ = true;
}

void ThumbWheelPresetsEntry::selectActionKind(ActionKind kind) {
  const bool wasShown = shows_;
  shows_ = false;
  model_.selectActionKind(kind);
  if (wasShown) {
    categoryBaseline_ = describedMapping();
    windowBaseline_ = currentWindowLayoutSettings();
    hasWindowBaseline_ = true;
  }
}

void ThumbWheelPresetsEntry::applyPreset(ThumbWheelQuickPreset preset) {
  if (!draft_) return;
  if (preset == ThumbWheelQuickPreset::keyboardShortcut) {
    draft_->apply(preset);
    shortcutAutofocusRequestID_ = Uuid::random();
  } else {
    const auto actions = thumb_wheel_preset::actions(preset);
    if (!actions) return;
    for (const auto& action : *actions) {
      if (!supports(action)) return;
    }
    draft_->apply(preset);
  }
  model_.loadDraftState(draft_->action(ownDirection()));
  model_.edit([](MappingEditorDraft&) {});  // clears the warning line
}

void ThumbWheelPresetsEntry::setShortcut(const std::optional<ShortcutSpec>& shortcut, WheelInputDirection direction) {
  if (!draft_) return;
  draft_->setShortcut(shortcut, direction);
  if (draft_->isComplete()) model_.loadDraftState(draft_->action(ownDirection()));
}

bool ThumbWheelPresetsEntry::restoreDefaults() {
  if (!showsPresetsPanel()) return false;
  draft_->restoreDefaults();
  model_.loadDraftState(draft_->action(ownDirection()));
  return true;
}

void ThumbWheelPresetsEntry::storeMapping(const MouseMapping& mapping) {
  if (draft_) draft_->setMapping(mapping);
}

}  // namespace corvane::editor
