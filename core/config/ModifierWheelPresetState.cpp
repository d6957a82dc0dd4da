#include "core/config/ModifierWheelPresetState.h"

#include <cmath>

namespace corvane {

ModifierWheelPresetState ModifierWheelPresetState::make(ModifierWheelPresetTrigger trigger, double speedMultiplier,
                                                        bool isReversed, VariableWheelSpeedMode speedMode) {
  double speed = speedMultiplier;
  if (!std::isfinite(speed)) speed = 1.0;
  if (speed < speedMin) speed = speedMin;
  if (speed > speedMax) speed = speedMax;
  return {std::move(trigger), speed, isReversed, speedMode};
}

ModifierWheelPresetState ModifierWheelPresetState::make(std::optional<ModifierSet> inputModifier,
                                                        double speedMultiplier, bool isReversed,
                                                        VariableWheelSpeedMode speedMode) {
  return make(inputModifier ? ModifierWheelPresetTrigger::modifier(*inputModifier)
                            : ModifierWheelPresetTrigger::disabled(),
              speedMultiplier, isReversed, speedMode);
}

}  // namespace corvane
