#pragma once
// A device's pointer setting as the cursor page edits it, and every number derived from it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/foundation/Json.h"

namespace corvane {

enum class CursorMode { system, custom, linear };

template <>
struct EnumTraits<CursorMode> {
  static constexpr std::string_view typeName = "CursorMode";
  static constexpr std::array table{
      std::pair{CursorMode::system, std::string_view("system")},
      std::pair{CursorMode::custom, std::string_view("custom")},
      std::pair{CursorMode::linear, std::string_view("linear")},
  };
};

struct CursorSettings {
  CursorMode mode = CursorMode::custom;
  double displayedSensitivity = 1600;
  double displayedAcceleration = 0.6875;

  static constexpr double defaultDisplayedSensitivity = 1600;
  static constexpr double defaultDisplayedAcceleration = 0.6875;
  static constexpr double minimumDisplayedSensitivity = 5;
  static constexpr double maximumDisplayedSensitivity = 1990;
  static constexpr double maximumDisplayedAcceleration = 5;
  static constexpr double unconditionalHighSpeedSensitivity = 1950;

  double sensitivityGain() const;
  double accelerationStrength() const;
  double nativePointerResolution() const;
  double nativePointerAcceleration() const;
  CursorSettings sanitized() const;
  double estimatedSpeedRiskScore() const;
  bool requiresHighSpeedConfirmation() const;

  // The values every derived number uses: non-finite numbers become the defaults.
  double clampedSensitivity() const;
  double clampedAcceleration() const;

  static CursorSettings fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const CursorSettings&) const = default;
};

struct CursorModifierState {
  uint8_t rawValue = 0;

  constexpr CursorModifierState() = default;
  constexpr explicit CursorModifierState(uint8_t raw) : rawValue(raw) {}
  constexpr CursorModifierState(std::initializer_list<CursorModifierState> members) {
    for (auto m : members) rawValue = static_cast<uint8_t>(rawValue | m.rawValue);
  }

  static const CursorModifierState command;
  static const CursorModifierState shift;
  static const CursorModifierState option;
  static const CursorModifierState control;

  // From platform modifier flags (command, shift, alternate, control); other flags are ignored.
  static CursorModifierState fromEventFlags(uint64_t flags);

  constexpr bool isEmpty() const { return rawValue == 0; }
  constexpr bool contains(CursorModifierState o) const { return (rawValue & o.rawValue) == o.rawValue; }
  constexpr bool isSubset(CursorModifierState of) const { return (rawValue & of.rawValue) == rawValue; }
  constexpr bool isSuperset(CursorModifierState of) const { return of.isSubset(*this); }
  constexpr bool isDisjoint(CursorModifierState w) const { return (rawValue & w.rawValue) == 0; }
  constexpr CursorModifierState unionWith(CursorModifierState o) const {
    return CursorModifierState(static_cast<uint8_t>(rawValue | o.rawValue));
  }
  constexpr CursorModifierState intersection(CursorModifierState o) const {
    return CursorModifierState(static_cast<uint8_t>(rawValue & o.rawValue));
  }
  constexpr CursorModifierState symmetricDifference(CursorModifierState o) const {
    return CursorModifierState(static_cast<uint8_t>(rawValue ^ o.rawValue));
  }
  constexpr CursorModifierState subtracting(CursorModifierState o) const {
    return CursorModifierState(static_cast<uint8_t>(rawValue & ~o.rawValue));
  }
  constexpr bool insert(CursorModifierState o) {
    bool added = !contains(o);
    rawValue = static_cast<uint8_t>(rawValue | o.rawValue);
    return added;
  }
  constexpr bool remove(CursorModifierState o) {
    bool removed = (rawValue & o.rawValue) != 0;
    rawValue = static_cast<uint8_t>(rawValue & ~o.rawValue);
    return removed;
  }
  constexpr void update(CursorModifierState o) { rawValue = static_cast<uint8_t>(rawValue | o.rawValue); }
  constexpr void subtract(CursorModifierState o) { rawValue = static_cast<uint8_t>(rawValue & ~o.rawValue); }

  constexpr bool operator==(const CursorModifierState&) const = default;
};

inline constexpr CursorModifierState CursorModifierState::command{uint8_t{1}};
inline constexpr CursorModifierState CursorModifierState::shift{uint8_t{2}};
inline constexpr CursorModifierState CursorModifierState::option{uint8_t{4}};
inline constexpr CursorModifierState CursorModifierState::control{uint8_t{8}};

namespace CursorSpeedBypassPolicy {
// Holding command gives the system's own pointer speed.
bool isActive(CursorModifierState state);
}

}  // namespace corvane
