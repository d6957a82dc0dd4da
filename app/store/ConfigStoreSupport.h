#pragma once
// Look-ups shared by the store's named operations: first match in list order.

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

// Whether any two of the profile's mouse mappings (enabled or not) have conflicting triggers.
inline bool hasConflictingPair(const Profile& profile) {
  const std::vector<MouseMapping> mappings = profile.mappings();
  for (size_t i = 0; i < mappings.size(); ++i) {
    for (size_t j = i + 1; j < mappings.size(); ++j) {
      if (mappings[i].trigger.conflicts(mappings[j].trigger)) return true;
    }
  }
  return false;
}

}  // namespace corvane::store_support
