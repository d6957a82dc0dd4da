#include "core/config/ModifierWheelPresetState.h"

#include "core/config/PhysicalWheelSettings.h"

namespace corvane {

ModifierWheelPresetState ModifierWheelPresetState::make(ModifierWheelPresetTrigger trigger, double speedMultiplier,
                                                        bool isReversed, VariableWheelSpeedMode speedMode) {
  return {std::move(trigger), WheelAxisSettings::clampedSpeed(speedMultiplier), isReversed, speedMode};
}

ModifierWheelPresetState ModifierWheelPresetState::make(std::optional<ModifierSet> inputModifier,
                                                        double speedMultiplier, bool isReversed,
                                                        VariableWheelSpeedMode speedMode) {
  return make(inputModifier ? ModifierWheelPresetTrigger::modifier(*inputModifier)
                            : ModifierWheelPresetTrigger::disabled(),
              speedMultiplier, isReversed, speedMode);
}

}  // namespace corvane
