#pragma once
// The thumb-wheel presets of a wheel direction's editor: the sidebar entry above the kinds, the
// presets shown instead of a kind's panel, and the two-way sync between the editor's draft of its
// own direction and the preset draft. A category edit is folded into the preset draft when the
// user returns to the presets; a preset choice is loaded back into the editor's draft.

#include <functional>
#include <optional>

#include "app/editor/MappingEditorModel.h"
#include "core/input/ThumbWheelQuickPresets.h"
#include "core/windows/WindowLayoutSettings.h"

namespace corvane::editor {

class ThumbWheelPresetsEntry {
 public:
  // The wheel page's preset draft counts only for a wheel editor of one thumb-wheel direction
  // (a plain trigger of control 31 or 32) whose presenter can save presets (the model's
  // `saveThumbWheelPresets`); the presets then open first. `windowLayoutSettings` answers the
  // editor's current window-layout draft. The entry attaches itself to the model for its life.
  ThumbWheelPresetsEntry(MappingEditorModel& model, std::optional<ThumbWheelPresetDraft> draft,
                         std::function<std::optional<WindowLayoutSettings>()> windowLayoutSettings = {});
  ~ThumbWheelPresetsEntry();
  ThumbWheelPresetsEntry(const ThumbWheelPresetsEntry&) = delete;
  ThumbWheelPresetsEntry& operator=(const ThumbWheelPresetsEntry&) = delete;

  const std::optional<ThumbWheelPresetDraft>& draft() const { return draft_; }
  bool hasEntry() const { return draft_.has_value(); }
  bool isShown() const { return shows_; }
  // The panel area shows the presets only while shown and a draft exists.
  bool showsPresetsPanel() const { return shows_ && draft_.has_value(); }
  bool isHovered() const { return hovered_; }
  void setHovered(bool hovered) { hovered_ = hovered; }
  // A new value asks the presets view to focus its shortcut recorder.
  const std::optional<Uuid>& shortcutAutofocusRequestID() const { return shortcutAutofocusRequestID_; }
  // horizontalLeft for control 31, horizontalRight otherwise.
  WheelInputDirection ownDirection() const;
  // A kind row is drawn selected only while the presets are not shown.
  bool isActionKindRowSelected(ActionKind kind) const { return !shows_ && model_.isActionKindRowSelected(kind); }

  // The entry's action: ends a recording keeping its steps, folds a changed category draft
  // into the preset draft, then shows it.
  void open();
  // A kind row's action: leaves the presets (recording what the draft described) and chooses it.
  void selectActionKind(ActionKind kind);
  // A preset choice: applied only when every action of it is supported; loads the editor's
  // own direction from it and clears the warning line.
  void applyPreset(ThumbWheelQuickPreset preset);
  // A direction's shortcut from the presets view; the editor's draft follows once complete.
  void setShortcut(const std::optional<ShortcutSpec>& shortcut, WheelInputDirection direction);
  // The restore-defaults button while the presets show: the preset draft's defaults, and the
  // editor's own direction loaded from them. False (nothing done) while they do not show.
  bool restoreDefaults();
  // Done with a kind's panel shown: the edited mapping replaces its direction in the draft.
  void storeMapping(const MouseMapping& mapping);
  std::optional<WindowLayoutSettings> currentWindowLayoutSettings() const;

 private:
  std::optional<MouseMapping> describedMapping() const;
  bool supports(const MappingAction& action) const;

  MappingEditorModel& model_;
  std::function<std::optional<WindowLayoutSettings>()> windowLayoutSettings_;
  std::optional<ThumbWheelPresetDraft> draft_;
  bool shows_ = false;
  bool hovered_ = false;
  std::optional<Uuid> shortcutAutofocusRequestID_;
  std::optional<MouseMapping> categoryBaseline_;
  std::optional<WindowLayoutSettings> windowBaseline_;
  bool hasWindowBaseline_ = false;
};

}  // namespace corvane::editor
