// Trackpad edit operations: trackpad mappings and options live in the global profile only.

#include <algorithm>

#include "app/store/ConfigStore.h"
#include "app/store/ConfigStoreSupport.h"
#include "core/config/RadialWheelSlot.h"

namespace corvane {
using store_support::findProfile;

namespace config_store_trackpad {

void setInitialisedFlags(Profile& profile) {
  profile.trackpadDefaultsInitialized = true;
  profile.trackpadDockWindowSwitchingInitialized = true;
  profile.trackpadDockContinuedPinchInitialized = true;
}

// The global profile of the id; null with the reason for a missing or application profile.
Profile* editableProfile(CorvaneConfiguration& configuration, const Uuid& id, EditRefusal& refusal) {
  Profile* profile = findProfile(configuration, id);
  if (!profile) {
    refusal = EditRefusal::missingProfile;
    return nullptr;
  }
  if (!profile->isGlobal()) {
    refusal = EditRefusal::applicationProfile;
    return nullptr;
  }
  return profile;
}

Profile* findGlobalTrackpadProfile(CorvaneConfiguration& configuration, const Uuid& id) {
  EditRefusal ignored{};
  return editableProfile(configuration, id, ignored);
}

bool isDefaultGrid(const WindowGridConfiguration& grid) {
  return grid.slots == WindowGridConfiguration::defaultSlots() &&
         grid.secondarySlots == WindowGridConfiguration::defaultSecondarySlots();
}

bool isDefaultRadialWheel(const RadialWheelConfiguration& wheel) {
  return wheel.slots == defaultRadialWheelSlots() &&
         wheel.secondarySlots == RadialWheelConfiguration::defaultSecondarySlots();
}

}  // namespace config_store_trackpad

EditResult ConfigStore::replaceTrackpadMappings(const std::vector<TrackpadMapping>& mappings, const Uuid& profileID) {
  if (mappings.empty()) return EditResult::refused(EditRefusal::empty);
  if (!std::all_of(mappings.begin(), mappings.end(), [](const TrackpadMapping& m) { return m.isSafe(); })) {
    return EditResult::refused(EditRefusal::unsafe);
  }
  CorvaneConfiguration configuration = this->configuration();
  EditRefusal refusal{};
  Profile* profile = config_store_trackpad::editableProfile(configuration, profileID, refusal);
  if (!profile) return EditResult::refused(refusal);
  std::vector<TrackpadMapping> list = profile->trackpadMappings;
  // Entries this call changed or added; only pairs with one of them are checked, so a pair that
  // already conflicted (an import, an older version) does not block every later edit.
  std::vector<bool> touched(list.size(), false);
  for (const TrackpadMapping& given : mappings) {
    auto existing = std::find_if(list.begin(), list.end(), [&](const TrackpadMapping& m) { return m.id == given.id; });
    if (existing == list.end()) {
      list.push_back(given);
      touched.push_back(true);
    } else if (!(*existing == given)) {
      *existing = given;
      touched[static_cast<size_t>(existing - list.begin())] = true;
    }
  }
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t j = i + 1; j < list.size(); ++j) {
      if ((touched[i] || touched[j]) && list[i].conflicts(list[j])) return EditResult::refused(EditRefusal::conflict);
    }
  }
  profile->trackpadMappings = std::move(list);
  profile->trackpadDefaultsInitialized = true;
  save(std::move(configuration));
  return EditResult::written(true);
}

void ConfigStore::seedTrackpadDefaults(const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = config_store_trackpad::findGlobalTrackpadProfile(configuration, profileID);
  if (!profile || profile->trackpadDefaultsInitialized) return;
  if (profile->trackpadMappings.empty()) profile->trackpadMappings = TrackpadMapping::windowPresets(ModifierSet{});
  config_store_trackpad::setInitialisedFlags(*profile);
  save(std::move(configuration));
}

void ConfigStore::restoreTrackpadDefaults(const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = config_store_trackpad::findGlobalTrackpadProfile(configuration, profileID);
  if (!profile) return;
  profile->trackpadMappings = TrackpadMapping::windowPresets(ModifierSet{});
  profile->trackpadGestureOptions = TrackpadGestureOptions{};
  config_store_trackpad::setInitialisedFlags(*profile);
  profile->trackpadGestureRevision = Profile::kNewTrackpadGestureRevision;
  save(std::move(configuration));
}

EditResult ConfigStore::setTrackpadGestureOptions(const TrackpadGestureOptions& options, const Uuid& profileID) {
  if (!options.isValid()) return EditResult::refused(EditRefusal::invalid);
  CorvaneConfiguration configuration = this->configuration();
  EditRefusal refusal{};
  Profile* profile = config_store_trackpad::editableProfile(configuration, profileID, refusal);
  if (!profile) return EditResult::refused(refusal);
  profile->trackpadGestureOptions = options;
  return EditResult::written(saveReportingSuccess(std::move(configuration)));
}

EditResult ConfigStore::setTrackpadWindowGrid(const WindowGridConfiguration& grid, const Uuid& profileID) {
  if (!grid.isValid()) return EditResult::refused(EditRefusal::invalid);
  CorvaneConfiguration configuration = this->configuration();
  EditRefusal refusal{};
  Profile* profile = config_store_trackpad::editableProfile(configuration, profileID, refusal);
  if (!profile) return EditResult::refused(refusal);
  TrackpadGestureOptions options = profile->trackpadGestureOptions.value_or(TrackpadGestureOptions{});
  options.grid = config_store_trackpad::isDefaultGrid(grid) ? std::nullopt : std::optional(grid);
  if (!options.isValid()) return EditResult::refused(EditRefusal::invalid);
  profile->trackpadGestureOptions = options;
  return EditResult::written(saveReportingSuccess(std::move(configuration)));
}

EditResult ConfigStore::setTrackpadRadialWheel(const RadialWheelConfiguration& wheel, const Uuid& profileID) {
  if (!wheel.isValid()) return EditResult::refused(EditRefusal::invalid);
  CorvaneConfiguration configuration = this->configuration();
  EditRefusal refusal{};
  Profile* profile = config_store_trackpad::editableProfile(configuration, profileID, refusal);
  if (!profile) return EditResult::refused(refusal);
  TrackpadGestureOptions options = profile->trackpadGestureOptions.value_or(TrackpadGestureOptions{});
  options.radialWheel = config_store_trackpad::isDefaultRadialWheel(wheel) ? std::nullopt : std::optional(wheel);
  if (!options.isValid()) return EditResult::refused(EditRefusal::invalid);
  profile->trackpadGestureOptions = options;
  return EditResult::written(saveReportingSuccess(std::move(configuration)));
}

void ConfigStore::deleteTrackpadMapping(const Uuid& mappingID, const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = config_store_trackpad::findGlobalTrackpadProfile(configuration, profileID);
  if (!profile) return;
  std::erase_if(profile->trackpadMappings, [&](const TrackpadMapping& m) { return m.id == mappingID; });
  save(std::move(configuration));
}

EditResult ConfigStore::clearTrackpadMappings(const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  EditRefusal refusal{};
  Profile* profile = config_store_trackpad::editableProfile(configuration, profileID, refusal);
  if (!profile) return EditResult::refused(refusal);
  profile->trackpadMappings.clear();
  config_store_trackpad::setInitialisedFlags(*profile);
  return EditResult::written(saveReportingSuccess(std::move(configuration)));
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
