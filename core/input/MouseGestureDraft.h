#pragma once
// The editing model behind the gesture editor of one mouse button: its eight slots, preset
// recognition and application, the summary of what the button does, and the merge of the
// changed slots into a profile's own mappings (refused when the stored mappings moved on).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/MouseMapping.h"
#include "core/input/MouseGestureSlots.h"

namespace corvane {

struct MouseGestureDraft {
  int64_t button = 0;
  // Drag presets also set the click slot (buttons whose device role is a gesture button).
  bool includesPresetClick = false;
  std::vector<MouseMapping> baseline;
  MappingAction factoryClickAction;
  bool restoresButtonDefaults = false;
  std::map<MouseGestureSlot, MouseMapping> mappings;
  std::set<MouseGestureSlot> changedSlots;
  MouseDragPreset dragPreset = MouseDragPreset::custom;
  MouseScrollPreset scrollPreset = MouseScrollPreset::custom;

  MouseGestureDraft(int64_t button, const std::map<int64_t, std::string>& specialKeys,
                    std::vector<MouseMapping> effectiveMappings);

  // The middle button has no held-wheel gestures.
  bool supportsHeldScroll() const { return button != 3; }
  bool canEdit(MouseGestureSlot slot) const;
  std::optional<MappingAction> action(MouseGestureSlot slot) const;
  std::vector<std::string> summaryTitleKeys() const;
  bool needsClickConfirmation(MouseDragPreset preset) const;
  MouseMapping mappingForEditor(MouseGestureSlot slot) const;

  // False (and no change) when the click would be replaced without confirmation.
  bool apply(MouseDragPreset preset, bool confirmClickReplacement);
  void apply(MouseScrollPreset preset);
  void setAction(const MappingAction& action, MouseGestureSlot slot);
  void setQuickAction(const MappingAction& action, MouseGestureSlot slot);
  void setMapping(const MouseMapping& mapping, MouseGestureSlot slot);
  void setLibraryMapping(const MouseMapping& mapping, MouseGestureSlot slot);
  void unset(MouseGestureSlot slot);
  void restoreClickDefault();
  void restoreDefaults();
  void restoreDragPreset(MouseDragPreset preset);
  void restoreScrollPreset(MouseScrollPreset preset) { apply(preset); }

  // The profile's new mapping list, or none when the stored mappings changed since the draft
  // was made, a slot mapping is missing or unsafe, or the result would hold conflicts.
  std::optional<std::vector<MouseMapping>> merging(std::vector<MouseMapping> into,
                                                   const std::vector<MouseMapping>& effective,
                                                   const std::vector<MouseMapping>& inherited) const;

  bool operator==(const MouseGestureDraft&) const = default;

 private:
  MouseTrigger slotTrigger(MouseGestureSlot slot) const { return mouse_gesture_slot::trigger(slot, button); }
  bool isActive(MouseGestureSlot slot) const;
  void storeAction(MouseGestureSlot slot, const MappingAction& action, std::optional<HeldScrollMode> mode);
  void clearToDisabled(MouseGestureSlot slot);
};

}  // namespace corvane
