#pragma once
// The catalogue of frequent actions the mapping and gesture editors offer as one-click choices,
// and the recognition of which choice an existing mapping corresponds to.

#include <optional>
#include <string>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/MouseMapping.h"
#include "core/config/MouseTrigger.h"

namespace corvane {

namespace MouseQuickActions {

enum class Item {
  back, forward, smartZoom,
  copy, paste, undo, selectionScreenshot,
  missionControl, applicationWindows, desktop, leftSpace, rightSpace, calculator,
  playPause, previous, next, volumeUp, volumeDown, mute,
  windowPanel, minimize, maximize,
  keyboardShortcut, noAction, chooseAction,
};

// None for the editor commands (record a shortcut, open the full chooser).
std::optional<MappingAction> action(Item item);
std::string titleKey(Item item);
const std::vector<std::vector<Item>>& groups();

bool hasPlainParameters(const MouseMapping& mapping);
std::optional<Item> canonicalItem(const MouseMapping& mapping);
std::optional<Item> canonicalItem(const MappingAction& action);
// A localisation key, or none when the item can be used for the trigger.
std::optional<std::string> disabledReason(Item item, const MouseTrigger& trigger, bool supportsHeldInput);

}  // namespace MouseQuickActions

}  // namespace corvane
