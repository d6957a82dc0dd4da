#include "app/eventtap/EventTapCoordinator.h"

#include <algorithm>
#include <utility>

#include "app/eventtap/EventTapRules.h"

namespace corvane::eventtap {

void CoordinatorState::setResolvedButtonMappings(std::vector<MouseMapping> mappings) {
  resolvedButtonMappings = std::move(mappings);
  chordLeaders.clear();
  for (const auto& m : resolvedButtonMappings) {
    if (eventtap_buttons::isChordLeaderTrigger(m.trigger))
      chordLeaders.emplace_back(m.trigger.sourceButton, m.trigger.modifiers);
  }
  indexedMappingPositions.resize(resolvedButtonMappings.size());
  for (size_t i = 0; i < indexedMappingPositions.size(); ++i) indexedMappingPositions[i] = static_cast<uint32_t>(i);
  std::stable_sort(indexedMappingPositions.begin(), indexedMappingPositions.end(), [this](uint32_t a, uint32_t b) {
    return resolvedButtonMappings[a].trigger.sourceButton < resolvedButtonMappings[b].trigger.sourceButton;
  });
  indexedSourceButtons.clear();
  for (uint32_t i : indexedMappingPositions)
    indexedSourceButtons.push_back(resolvedButtonMappings[i].trigger.sourceButton);
}

std::span<const uint32_t> CoordinatorState::buttonMappingPositions(int64_t button) const {
  const auto [lo, hi] = std::equal_range(indexedSourceButtons.begin(), indexedSourceButtons.end(), button);
  return std::span<const uint32_t>(indexedMappingPositions)
      .subspan(static_cast<size_t>(lo - indexedSourceButtons.begin()), static_cast<size_t>(hi - lo));
}

}  // namespace corvane::eventtap
