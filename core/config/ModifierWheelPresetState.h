#pragma once
// What a modifier wheel preset stores (its trigger, speed, reversal and speed mode) and the
// binding of a recognised preset pair that wheel routing resolves against.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <variant>

#include "core/config/ModifierSet.h"
#include "core/foundation/Json.h"
#include "core/foundation/Uuid.h"
#include "core/vocabulary/WheelSettingKinds.h"

namespace corvane {

enum class VariableWheelSpeedMode { precise, accelerated };

template <>
struct EnumTraits<VariableWheelSpeedMode> {
  static constexpr std::string_view typeName = "VariableWheelSpeedMode";
  static constexpr std::array table{std::pair{VariableWheelSpeedMode::precise, std::string_view("precise")},
                                    std::pair{VariableWheelSpeedMode::accelerated, std::string_view("accelerated")}};
};

// What makes a modifier wheel preset active.
struct ModifierWheelPresetTrigger {
  struct Modifier {
    ModifierSet modifiers;
    bool operator==(const Modifier&) const = default;
  };
  struct HeldMouseButton {
    int64_t button = 0;
    bool operator==(const HeldMouseButton&) const = default;
  };
  struct Disabled {
    bool operator==(const Disabled&) const = default;
  };
  struct NoModifier {
    bool operator==(const NoModifier&) const = default;
  };
  std::variant<Modifier, HeldMouseButton, Disabled, NoModifier> value = Disabled{};

  static ModifierWheelPresetTrigger modifier(ModifierSet m) { return {Modifier{m}}; }
  static ModifierWheelPresetTrigger heldMouseButton(int64_t b) { return {HeldMouseButton{b}}; }
  static ModifierWheelPresetTrigger disabled() { return {Disabled{}}; }
  static ModifierWheelPresetTrigger noModifier() { return {NoModifier{}}; }

  template <class C>
  bool is() const {
    return std::holds_alternative<C>(value);
  }
  bool isEnabled() const { return !is<Disabled>(); }
  std::optional<ModifierSet> inputModifier() const {
    if (auto* m = std::get_if<Modifier>(&value)) return m->modifiers;
    return std::nullopt;
  }
  bool operator==(const ModifierWheelPresetTrigger&) const = default;
};

struct ModifierWheelPresetState {
  ModifierWheelPresetTrigger trigger;
  double speedMultiplier = 1.0;
  bool isReversed = false;
  VariableWheelSpeedMode speedMode = VariableWheelSpeedMode::accelerated;

  // Both clamp the multiplier into 0.5...2.0 (a value that is no number becomes 1.0).
  static ModifierWheelPresetState make(ModifierWheelPresetTrigger trigger, double speedMultiplier, bool isReversed,
                                       VariableWheelSpeedMode speedMode);
  // An absent modifier set gives a disabled trigger.
  static ModifierWheelPresetState make(std::optional<ModifierSet> inputModifier, double speedMultiplier,
                                       bool isReversed, VariableWheelSpeedMode speedMode);

  std::optional<ModifierSet> inputModifier() const { return trigger.inputModifier(); }
  bool isEnabled() const { return trigger.isEnabled(); }
  bool operator==(const ModifierWheelPresetState&) const = default;
};

struct WheelModifierBinding {
  ModifierWheelPresetKind kind = ModifierWheelPresetKind::horizontal;
  ModifierWheelPresetState state;
  std::set<Uuid> mappingIDs;
  // Both mappings carry the preset tag; otherwise the pair was recognised by its shape.
  bool isModern = false;

  bool operator==(const WheelModifierBinding&) const = default;
};

}  // namespace corvane
