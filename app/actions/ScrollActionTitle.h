#pragma once
// The display title of a wheel-preset scroll mapping, as the profile page shows it: the
// direction's title, " · ", then the preset's title ("Up · Quick"); none for other mappings.

#include <optional>
#include <string>

#include "core/config/MouseMapping.h"
#include "core/input/WheelSettingKinds.h"

namespace corvane {

// The localisation key of the preset part; none when the mapping is no such preset.
std::optional<std::string> scrollActionPresetKey(const MouseMapping& mapping,
                                                 std::optional<ModifierWheelPresetKind> preset);
std::optional<std::string> scrollActionTitleKey(const MouseMapping& mapping,
                                                std::optional<ModifierWheelPresetKind> preset);

}  // namespace corvane
