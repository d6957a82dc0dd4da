#pragma once
// The display title of every mapping action, mouse button and chord trigger: the one source of
// action names for every page, panel and badge. Looked up at each call in the interface
// language, so a change of language shows on the next redraw.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/MouseMapping.h"
#include "core/config/MouseTrigger.h"
#include "core/titles/MappingSummaries.h"
#include "core/titles/ModifierNaming.h"

namespace corvane {

// "moveLeftSpace" -> "Move Left Space", "increaseDPI" -> "Increase Dpi", "a_b" -> "A B".
std::string humanizedRawValue(std::string_view raw);

std::string mappingActionTitle(const MappingAction& action);
// The action's title with the mapping's option suffix (restore policy, DPI step), or the
// title of a wheel-preset scroll.
std::string mouseMappingActionTitle(const MouseMapping& mapping);
// None for a trigger without chord button that is no drag.
std::optional<std::string> chordTitle(int64_t sourceButton, ModifierSet modifiers, std::optional<int64_t> chordButton,
                                      ButtonPressKind pressKind, bool requiresLongPress,
                                      const ButtonNameKeys& buttonNameKeys, bool prefixModifiers);
std::string mouseButtonTitle(int64_t button, const ButtonNameKeys& buttonNameKeys);

std::string systemActionTitle(SystemAction action);
std::string systemControlActionTitle(SystemControlAction action);
std::string zoomActionTitle(ZoomAction action);
std::string missionControlActionTitle(MissionControlAction action);
std::string musicControlActionTitle(MusicControlAction action);
std::string applicationSwitcherActionTitle(ApplicationSwitcherAction action);
std::string deviceControlActionTitle(DeviceControlAction action);
std::string scrollDirectionTitle(ScrollDirection direction);
std::string mouseOutputActionTitle(MouseOutputAction action);
std::string cursorSnappingTargetMenuTitle(CursorSnappingAction::Target target);

// The localisation key of a wheel-preset scroll mapping's preset part; none when the mapping's
// scroll is not of the form the preset stands for.
std::optional<std::string> scrollActionPresetKey(const MouseMapping& mapping,
                                                 std::optional<ModifierWheelPresetKind> preset);
// The title of a wheel-preset scroll mapping: direction, " · " and the preset's title; none
// when the mapping's scroll is not of the form the preset stands for.
std::optional<std::string> scrollActionTitleKey(const MouseMapping& mapping,
                                                std::optional<ModifierWheelPresetKind> preset);

// Each modifier held as the settings window names it: its glyph and its PC name ("⇧ Shift"),
// in display order. Display only: `ModifierSet::symbols()` and a shortcut's stored display text
// keep the glyphs alone.
std::vector<std::string> labelledModifierNames(ModifierSet modifiers);
// Those names joined by " + " ("⌃ Ctrl + ⇧ Shift"); empty without a modifier.
std::string labelledModifiersText(ModifierSet modifiers);
// The key of a shortcut: its stored display text without the held modifiers' glyphs in front
// ("S" of "⌃⇧S", "fn" of "⌘fn").
std::string shortcutKeyText(const ShortcutSpec& shortcut);
// A shortcut with its keys' names: the labelled modifiers, then `shortcutKeyText`
// ("⌃ Ctrl + ⇧ Shift + S").
std::string labelledShortcutText(const ShortcutSpec& shortcut);

// The text a view draws where it may lack room for the names: `named` when `fits` says it has
// room for it, else `glyphs` with `named` as the tip (empty when the names are drawn).
struct FittedModifierText {
  std::string text;
  std::string toolTip;
  bool operator==(const FittedModifierText&) const = default;
};
FittedModifierText fittedModifierText(const std::string& named, const std::string& glyphs,
                                      const std::function<bool(const std::string&)>& fits);

// The one-line title of a recorded shortcut: the fn key, a special key (its modifiers and name)
// or the shortcut text ("Shortcut ⌘ Super + C", or "Shortcut ⌘C" with the glyphs alone).
// `recognizedKey` is the special key the system's own hot keys identify the shortcut with, if any.
std::string shortcutDisplayTitle(const ShortcutSpec& shortcut,
                                 std::optional<SystemDefinedShortcutKey> recognizedKey = std::nullopt,
                                 ModifierNaming naming = ModifierNaming::names);
std::string systemKeyTitle(SystemDefinedShortcutKey key);

}  // namespace corvane
