#pragma once
// The user's named, reusable action sequences and the groups they are filed in.

#include <string>

#include "core/config/ActionSequence.h"
#include "core/foundation/Json.h"

namespace corvane {

struct MacroLibraryGroup {
  Uuid id;
  std::string name;

  // Trims the name (it may end up empty).
  static MacroLibraryGroup make(Uuid id, std::string_view name);

  // "00000000-0000-0000-0000-000000000010": holds every macro whose group is missing.
  static const Uuid& defaultID();
  static const MacroLibraryGroup& defaultGroup();
  bool isDefault() const { return id == defaultID(); }

  static MacroLibraryGroup fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const MacroLibraryGroup&) const = default;
};

struct MacroLibraryItem {
  Uuid id;
  std::string name;
  ActionSequenceSpec sequence;
  Uuid groupID = MacroLibraryGroup::defaultID();

  static MacroLibraryItem make(Uuid id, std::string_view name, ActionSequenceSpec sequence,
                               Uuid groupID = MacroLibraryGroup::defaultID());

  static MacroLibraryItem fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const MacroLibraryItem&) const = default;
};

}  // namespace corvane
