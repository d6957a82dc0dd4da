#pragma once
// Which symbol stands for which action: the names of the symbol drawings shown beside actions,
// system controls, quick actions and gesture presets. Pure; every name returned here is in
// the symbol catalogue (SymbolCatalog.h), which the tests check, except the navigation
// pictures' names that the two image-name functions may give.

#include <optional>
#include <string>
#include <string_view>

#include "core/config/MappingAction.h"
#include "core/config/SystemControlPayloads.h"
#include "core/input/MouseGestureSlots.h"
#include "core/input/MouseQuickActions.h"

namespace corvane {

std::string_view systemControlSymbolName(SystemControlAction action);
// The symbol of a radial slot that holds a system action.
std::string_view radialActionSymbolName(SystemAction action);
// The symbol of any mapping action. An app shortcut's own icon name is used only when the
// catalogue knows it; the name is looked up, never used to find a file directly.
std::string_view mappingActionSymbolName(const MappingAction& action);
// The symbol of a radial or grid slot holding a mapping whose action has no window command of
// its own. An app shortcut's own icon name is used only when the catalogue knows it.
std::string radialSlotMappingSymbolName(const MappingAction& action);

// The image shown beside a mapping action in the gesture pickers, which draw images by name: the
// action's navigation picture (WindowActionImage.h) where it has one; for a layout or an
// arrangement the symbol of its window command, drawn no larger than the picker's 13-point
// symbols; otherwise the action's symbol. Either a navigation picture's name or a catalogued one.
std::string systemSymbolImageName(const MappingAction& action);
// The image of a quick-action item: five items have fixed symbols, every other item takes the
// image of its action; an item without an action has none.
std::optional<std::string> quickActionImageName(MouseQuickActions::Item item);
std::string_view dragPresetSymbolName(MouseDragPreset preset);
std::string_view scrollPresetSymbolName(MouseScrollPreset preset);
// The symbol of the "not set" choice ("common.notSet").
inline constexpr std::string_view kNotSetActionSymbolName = "minus.circle";

}  // namespace corvane
