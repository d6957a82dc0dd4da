#pragma once
// How mapped actions turn into window panel commands, and which system action a panel
// command stands for. Kept apart from WindowPanelCommand so that the command vocabulary does
// not depend on the whole mapping model.

#include <optional>

#include "core/config/MappingAction.h"
#include "core/config/SystemControlPayloads.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {

// A mapped action as a panel command: tiling (maximize included) and arrangements, and the
// maximize, near-maximize, half and centre system controls; absent for everything else.
std::optional<WindowPanelCommand> windowPlacementCommand(const MappingAction& action);

// The system action a panel command stands for: show desktop and selection screenshot.
std::optional<SystemControlAction> radialSystemAction(const WindowPanelCommand& command);

}  // namespace corvane
