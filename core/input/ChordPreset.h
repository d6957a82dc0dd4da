#pragma once
// Ready-made chord assignments a user can add to a profile in one choice.

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config/MouseMapping.h"
#include "core/config/MouseTrigger.h"

namespace corvane {

enum class ChordPreset {
  missionControl,
  showDesktop,
  spaceSwitching,
  horizontalScrolling,
  volumeControl,
  selectionScreenshot,
  playPause,
};

template <>
struct EnumTraits<ChordPreset> {
  static constexpr std::string_view typeName = "ChordPreset";
  static constexpr std::array table{
      std::pair{ChordPreset::missionControl, std::string_view("missionControl")},
      std::pair{ChordPreset::showDesktop, std::string_view("showDesktop")},
      std::pair{ChordPreset::spaceSwitching, std::string_view("spaceSwitching")},
      std::pair{ChordPreset::horizontalScrolling, std::string_view("horizontalScrolling")},
      std::pair{ChordPreset::volumeControl, std::string_view("volumeControl")},
      std::pair{ChordPreset::selectionScreenshot, std::string_view("selectionScreenshot")},
      std::pair{ChordPreset::playPause, std::string_view("playPause")},
  };
};

namespace chord_preset {
std::string titleKey(ChordPreset preset);
std::set<int> requiredButtons(ChordPreset preset);
// New rules each call: fresh identifiers, enabled, no options, no modifiers, no long press.
std::vector<CombinationRule> combinationRules(ChordPreset preset);
// The preset's triggers that collide with an existing trigger, in rule order, each once.
std::vector<MouseTrigger> conflictingTriggers(ChordPreset preset, const std::vector<MouseTrigger>& existing);
}  // namespace chord_preset

}  // namespace corvane
