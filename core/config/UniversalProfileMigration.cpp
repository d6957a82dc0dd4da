#include "core/config/UniversalProfileMigration.h"

#include <algorithm>
#include <map>

namespace corvane {

namespace {

bool isNoAction(const MappingAction& action) { return action.is<MappingAction::NoAction>(); }

std::string displayName(const Profile& p) {
  return p.applicationName ? *p.applicationName : p.applicationBundleID.value_or("");
}

// Adds one mapping of a folded profile to the base, unless the base already has a mapping for a
// conflicting trigger with a real action.
void fold(Profile& base, const MouseMapping& candidate) {
  std::vector<MouseMapping> mappings = base.mappings();
  auto conflict = std::find_if(mappings.begin(), mappings.end(),
                               [&](const MouseMapping& m) { return m.trigger.conflicts(candidate.trigger); });
  if (conflict == mappings.end()) {
    mappings.push_back(candidate);
  } else if (isNoAction(conflict->action) && !isNoAction(candidate.action)) {
    *conflict = candidate;
  } else {
    return;
  }
  base.setMappings(std::move(mappings));
}

}  // namespace

CorvaneConfiguration migrateToUniversalProfiles(const CorvaneConfiguration& configuration) {
  const auto& profiles = configuration.profiles;
  const bool anyLegacy =
      std::any_of(profiles.begin(), profiles.end(), [](const Profile& p) { return p.legacyDeviceID.has_value(); });
  if (configuration.version >= 2 && !anyLegacy) {
    if (std::any_of(profiles.begin(), profiles.end(), [](const Profile& p) { return p.isGlobal(); })) {
      return configuration;
    }
    CorvaneConfiguration result = configuration;
    result.profiles.insert(result.profiles.begin(), CorvaneConfiguration::newGlobalProfile());
    return result;
  }

  // Groups by bundle identifier, ascending, the absent identifier counting as "".
  std::map<std::string, std::vector<const Profile*>> groups;
  for (const auto& p : profiles) groups[p.applicationBundleID.value_or("")].push_back(&p);
  // An application profile with an empty identifier is a group of its own, distinct from the
  // global profiles, so split the "" key by presence.
  std::vector<std::vector<const Profile*>> ordered;
  for (auto& [key, members] : groups) {
    std::vector<const Profile*> absent, present;
    for (const Profile* p : members) (p->applicationBundleID ? present : absent).push_back(p);
    if (!absent.empty()) ordered.push_back(absent);
    if (!present.empty()) ordered.push_back(present);
  }

  std::vector<Profile> result;
  for (auto& group : ordered) {
    std::vector<std::pair<size_t, const Profile*>> ranked;
    for (const Profile* p : group) ranked.emplace_back(p->mappings().size(), p);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first > b.first;
      return a.second->id.uuidString() < b.second->id.uuidString();
    });
    Profile base = *ranked.front().second;
    base.legacyDeviceID.reset();
    for (size_t i = 1; i < ranked.size(); ++i) {
      for (const auto& candidate : ranked[i].second->mappings()) fold(base, candidate);
    }
    result.push_back(std::move(base));
  }
  if (std::none_of(result.begin(), result.end(), [](const Profile& p) { return p.isGlobal(); })) {
    result.insert(result.begin(), CorvaneConfiguration::newGlobalProfile());
  }
  std::stable_sort(result.begin(), result.end(), [](const Profile& a, const Profile& b) {
    if (a.isGlobal() != b.isGlobal()) return a.isGlobal();
    if (a.isGlobal()) return false;
    return displayName(a) < displayName(b);
  });
  return CorvaneConfiguration::make(2, configuration.devices, std::move(result),
                                    configuration.backgroundWindowClickSettings,
                                    configuration.ignoredTrackpadApplications, configuration.macroLibrary,
                                    configuration.macroLibraryGroups);
}

CorvaneConfiguration CorvaneConfiguration::migratedToUniversal() const { return migrateToUniversalProfiles(*this); }

}  // namespace corvane
