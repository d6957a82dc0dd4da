#pragma once
// The keyboard modifiers a trigger requires or a synthesised event carries: one byte of bits.
// Bits 32, 64 and 128 name no modifier but are kept as stored, so a file written by a newer
// version keeps them through a round trip.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/foundation/Json.h"

namespace corvane {

struct ModifierSet {
  uint8_t rawValue = 0;

  constexpr ModifierSet() = default;
  constexpr explicit ModifierSet(uint8_t raw) : rawValue(raw) {}
  // The union of the listed members; an empty list is the empty set.
  constexpr ModifierSet(std::initializer_list<ModifierSet> members) {
    for (ModifierSet m : members) rawValue = static_cast<uint8_t>(rawValue | m.rawValue);
  }

  static const ModifierSet command;
  static const ModifierSet shift;
  static const ModifierSet option;
  static const ModifierSet control;
  static const ModifierSet function;

  // One named member with how it is shown and how it maps to platform events.
  struct Member {
    uint8_t bit;
    std::string_view glyph;
    uint64_t eventFlagMask;   // the platform event flag of the modifier
    uint16_t modifierKeyCode; // the left-hand key posted for it
  };
  // In display order: command, shift, option, control, function.
  static constexpr std::array<Member, 5> kMembers{{
      {1, "\u2318", 0x100000, 55},
      {2, "\u21E7", 0x20000, 56},
      {4, "\u2325", 0x80000, 58},
      {8, "\u2303", 0x40000, 59},
      {16, "fn", 0x800000, 63},
  }};

  // The five (member, glyph) pairs in display order.
  static std::array<std::pair<ModifierSet, std::string_view>, 5> allCases();

  constexpr bool isEmpty() const { return rawValue == 0; }
  constexpr bool contains(ModifierSet other) const { return (rawValue & other.rawValue) == other.rawValue; }
  constexpr bool isSubset(ModifierSet of) const { return (rawValue & of.rawValue) == rawValue; }
  constexpr bool isSuperset(ModifierSet of) const { return of.isSubset(*this); }
  constexpr bool isDisjoint(ModifierSet with) const { return (rawValue & with.rawValue) == 0; }
  constexpr ModifierSet unionWith(ModifierSet o) const { return ModifierSet(static_cast<uint8_t>(rawValue | o.rawValue)); }
  constexpr ModifierSet intersection(ModifierSet o) const {
    return ModifierSet(static_cast<uint8_t>(rawValue & o.rawValue));
  }
  constexpr ModifierSet symmetricDifference(ModifierSet o) const {
    return ModifierSet(static_cast<uint8_t>(rawValue ^ o.rawValue));
  }
  constexpr ModifierSet subtracting(ModifierSet o) const {
    return ModifierSet(static_cast<uint8_t>(rawValue & ~o.rawValue));
  }
  // Returns whether anything was added.
  constexpr bool insert(ModifierSet o) {
    bool added = !contains(o);
    rawValue = static_cast<uint8_t>(rawValue | o.rawValue);
    return added;
  }
  // Returns whether anything was removed.
  constexpr bool remove(ModifierSet o) {
    bool removed = (rawValue & o.rawValue) != 0;
    rawValue = static_cast<uint8_t>(rawValue & ~o.rawValue);
    return removed;
  }
  constexpr void update(ModifierSet o) { rawValue = static_cast<uint8_t>(rawValue | o.rawValue); }

  // Glyphs of the members held, in display order, with no separator.
  std::string symbols() const;

  // The members whose platform event flags are set in `flags`.
  static ModifierSet fromEventFlags(uint64_t flags);
  uint64_t eventFlags() const;

  static ModifierSet fromJson(const JsonIn& in) { return ModifierSet(in.decode<uint8_t>()); }
  Json toJson() const { return rawValue; }

  constexpr bool operator==(const ModifierSet&) const = default;
  constexpr auto operator<=>(const ModifierSet&) const = default;
};

inline constexpr ModifierSet ModifierSet::command{uint8_t{1}};
inline constexpr ModifierSet ModifierSet::shift{uint8_t{2}};
inline constexpr ModifierSet ModifierSet::option{uint8_t{4}};
inline constexpr ModifierSet ModifierSet::control{uint8_t{8}};
inline constexpr ModifierSet ModifierSet::function{uint8_t{16}};

constexpr ModifierSet operator|(ModifierSet a, ModifierSet b) { return a.unionWith(b); }
constexpr ModifierSet operator&(ModifierSet a, ModifierSet b) { return a.intersection(b); }

}  // namespace corvane

template <>
struct std::hash<corvane::ModifierSet> {
  size_t operator()(corvane::ModifierSet m) const noexcept { return std::hash<uint8_t>{}(m.rawValue); }
};
