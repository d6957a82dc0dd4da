#pragma once
// Look-ups shared by the store's named operations: first match in list order.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/config/CorvaneConfiguration.h"

namespace corvane::store_support {

inline Profile* findProfile(CorvaneConfiguration& configuration, const Uuid& id) {
  for (Profile& p : configuration.profiles) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

inline const Profile* findProfile(const CorvaneConfiguration& configuration, const Uuid& id) {
  for (const Profile& p : configuration.profiles) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// The global profile: the first without bundle identifier.
inline Profile* findGlobalProfile(CorvaneConfiguration& configuration) {
  for (Profile& p : configuration.profiles) {
    if (p.isGlobal()) return &p;
  }
  return nullptr;
}

inline DeviceIdentity* findDevice(CorvaneConfiguration& configuration, const std::string& id) {
  for (DeviceIdentity& d : configuration.devices) {
    if (d.id() == id) return &d;
  }
  return nullptr;
}

// Whether a mapping of `touched` (by id) has a trigger conflicting with another of the profile's
// mouse mappings (enabled or not). Only pairs with an edited mapping count: a pair that already
// conflicted (an import, an older version) does not block every later edit.
inline bool hasConflictTouching(const Profile& profile, const std::set<Uuid>& touched) {
  const std::vector<MouseMapping> mappings = profile.mappings();
  for (size_t i = 0; i < mappings.size(); ++i) {
    for (size_t j = i + 1; j < mappings.size(); ++j) {
      if (!touched.contains(mappings[i].id) && !touched.contains(mappings[j].id)) continue;
      if (mappings[i].trigger.conflicts(mappings[j].trigger)) return true;
    }
  }
  return false;
}

// The ids of `after` that are new or differ from the mapping of the same id in `before`.
inline std::set<Uuid> changedMappingIDs(const std::vector<MouseMapping>& before, const std::vector<MouseMapping>& after) {
  std::set<Uuid> changed;
  for (const MouseMapping& m : after) {
    const auto old = std::find_if(before.begin(), before.end(), [&](const MouseMapping& b) { return b.id == m.id; });
    if (old == before.end() || !(*old == m)) changed.insert(m.id);
  }
  return changed;
}

}  // namespace corvane::store_support
