// Trackpad edit operations: trackpad mappings and options live in the global profile only.

#include <algorithm>

#include "app/store/ConfigStore.h"
#include "app/store/ConfigStoreSupport.h"
#include "core/windows/RadialWheelSlot.h"

namespace corvane {
using store_support::findProfile;

namespace {

void setInitialisedFlags(Profile& profile) {
  profile.trackpadDefaultsInitialized = true;
  profile.trackpadDockWindowSwitchingInitialized = true;
  profile.trackpadDockContinuedPinchInitialized = true;
}

// The global profile of the id, or null for a missing or application profile.
Profile* findGlobal(CorvaneConfiguration& configuration, const Uuid& id) {
  Profile* profile = findProfile(configuration, id);
  return profile && profile->isGlobal() ? profile : nullptr;
}

bool isDefaultGrid(const WindowGridConfiguration& grid) {
  return grid.slots == WindowGridConfiguration::defaultSlots() &&
         grid.secondarySlots == WindowGridConfiguration::defaultSecondarySlots();
}

bool isDefaultRadialWheel(const RadialWheelConfiguration& wheel) {
  return wheel.slots == defaultRadialWheelSlots() &&
         wheel.secondarySlots == RadialWheelConfiguration::defaultSecondarySlots();
}

}  // namespace

bool ConfigStore::replaceTrackpadMappings(const std::vector<TrackpadMapping>& mappings, const Uuid& profileID) {
  if (mappings.empty()) return false;
  if (!std::all_of(mappings.begin(), mappings.end(), [](const TrackpadMapping& m) { return m.isSafe(); })) {
    return false;
  }
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findGlobal(configuration, profileID);
  if (!profile) return false;
  std::vector<TrackpadMapping> list = profile->trackpadMappings;
  for (const TrackpadMapping& given : mappings) {
    auto existing = std::find_if(list.begin(), list.end(), [&](const TrackpadMapping& m) { return m.id == given.id; });
    if (existing != list.end()) {
      *existing = given;
    } else {
      list.push_back(given);
    }
  }
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t j = i + 1; j < list.size(); ++j) {
      if (list[i].conflicts(list[j])) return false;
    }
  }
  profile->trackpadMappings = std::move(list);
  profile->trackpadDefaultsInitialized = true;
  save(std::move(configuration));
  return true;
}

void ConfigStore::seedTrackpadDefaults(const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findGlobal(configuration, profileID);
  if (!profile || profile->trackpadDefaultsInitialized) return;
  if (profile->trackpadMappings.empty()) profile->trackpadMappings = TrackpadMapping::windowPresets(ModifierSet{});
  setInitialisedFlags(*profile);
  save(std::move(configuration));
}

void ConfigStore::restoreTrackpadDefaults(const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findGlobal(configuration, profileID);
  if (!profile) return;
  profile->trackpadMappings = TrackpadMapping::windowPresets(ModifierSet{});
  profile->trackpadGestureOptions = TrackpadGestureOptions{};
  setInitialisedFlags(*profile);
  profile->trackpadGestureRevision = Profile::kNewTrackpadGestureRevision;
  save(std::move(configuration));
}

bool ConfigStore::setTrackpadGestureOptions(const TrackpadGestureOptions& options, const Uuid& profileID) {
  if (!options.isValid()) return false;
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findGlobal(configuration, profileID);
  if (!profile) return false;
  profile->trackpadGestureOptions = options;
  return saveReportingSuccess(std::move(configuration));
}

bool ConfigStore::setTrackpadWindowGrid(const WindowGridConfiguration& grid, const Uuid& profileID) {
  if (!grid.isValid()) return false;
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findGlobal(configuration, profileID);
  if (!profile) return false;
  TrackpadGestureOptions options = profile->trackpadGestureOptions.value_or(TrackpadGestureOptions{});
  options.grid = isDefaultGrid(grid) ? std::nullopt : std::optional(grid);
  if (!options.isValid()) return false;
  profile->trackpadGestureOptions = options;
  return saveReportingSuccess(std::move(configuration));
}

bool ConfigStore::setTrackpadRadialWheel(const RadialWheelConfiguration& wheel, const Uuid& profileID) {
  if (!wheel.isValid()) return false;
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findGlobal(configuration, profileID);
  if (!profile) return false;
  TrackpadGestureOptions options = profile->trackpadGestureOptions.value_or(TrackpadGestureOptions{});
  options.radialWheel = isDefaultRadialWheel(wheel) ? std::nullopt : std::optional(wheel);
  if (!options.isValid()) return false;
  profile->trackpadGestureOptions = options;
  return saveReportingSuccess(std::move(configuration));
}

void ConfigStore::deleteTrackpadMapping(const Uuid& mappingID, const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findGlobal(configuration, profileID);
  if (!profile) return;
  std::erase_if(profile->trackpadMappings, [&](const TrackpadMapping& m) { return m.id == mappingID; });
  save(std::move(configuration));
}

bool ConfigStore::clearTrackpadMappings(const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findGlobal(configuration, profileID);
  if (!profile) return false;
  profile->trackpadMappings.clear();
  setInitialisedFlags(*profile);
  return saveReportingSuccess(std::move(configuration));
}

void ConfigStore::deleteExtendedControlMapping(const Uuid& mappingID, const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return;
  std::erase_if(profile->extendedControlMappings, [&](const ExtendedControlMapping& m) { return m.id == mappingID; });
  save(std::move(configuration));
}

bool ConfigStore::applyWindowLayoutSettings(const WindowLayoutSettings& settings, CorvaneConfiguration& configuration) {
  Profile* global = store_support::findGlobalProfile(configuration);
  if (!global) return false;
  const TrackpadGestureOptions options = global->trackpadGestureOptions.value_or(TrackpadGestureOptions{});
  TrackpadGestureOptions applied = settings.applying(options);
  if (!applied.isValid()) return false;
  global->trackpadGestureOptions = std::move(applied);
  return true;
}

}  // namespace corvane
