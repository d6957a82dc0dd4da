// Application profiles and the storage of mouse and extended-control mappings, with their
// safety and conflict checks.

#include <algorithm>

#include "app/store/ConfigStore.h"
#include "app/store/ConfigStoreSupport.h"
#include "core/foundation/Text.h"

namespace corvane {
using store_support::findProfile;

namespace config_store_profiles {

// Removes the bundle identifiers' per-application hardware wheel settings from every device.
void removeHardwareWheelEntries(CorvaneConfiguration& configuration, const std::set<std::string>& bundleIDs) {
  for (DeviceIdentity& device : configuration.devices) {
    if (!device.hardwareWheelApplicationSettings) continue;
    for (const std::string& id : bundleIDs) device.hardwareWheelApplicationSettings->erase(id);
    if (device.hardwareWheelApplicationSettings->empty()) device.hardwareWheelApplicationSettings = std::nullopt;
  }
}

bool sameControl(const ExtendedControlMapping& a, const ExtendedControlMapping& b) {
  return a.control.address.logicalDeviceID == b.control.address.logicalDeviceID &&
         a.control.address.controlID == b.control.address.controlID;
}

}  // namespace config_store_profiles

void ConfigStore::setBackgroundWindowClickSettings(const BackgroundWindowClickSettings& settings) {
  CorvaneConfiguration configuration = this->configuration();
  if (configuration.backgroundWindowClickSettings.directLeftClick == settings.directLeftClick &&
      configuration.backgroundWindowClickSettings.directRightClick == settings.directRightClick) {
    return;
  }
  configuration.backgroundWindowClickSettings = settings;
  save(std::move(configuration));
}

Uuid ConfigStore::addApplicationProfile(const std::string& bundleIdentifier, const std::string& applicationName) {
  CorvaneConfiguration configuration = this->configuration();
  const std::string folded = text::folded(bundleIdentifier, text::FoldOptions{.caseInsensitive = true});
  for (Profile& profile : configuration.profiles) {
    if (!profile.applicationBundleID) continue;
    if (text::folded(*profile.applicationBundleID, text::FoldOptions{.caseInsensitive = true}) != folded) continue;
    profile.applicationName = applicationName;
    profile.isEnabled = true;
    const Uuid id = profile.id;
    save(std::move(configuration));
    return id;
  }
  Profile profile = Profile::make(Uuid::random(), bundleIdentifier, applicationName, true, {});
  const Uuid id = profile.id;
  configuration.profiles.push_back(std::move(profile));
  save(std::move(configuration));
  return id;
}

void ConfigStore::setApplicationProfileEnabled(bool enabled, const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  for (Profile& profile : configuration.profiles) {
    if (profile.id != profileID || profile.isGlobal()) continue;
    profile.isEnabled = enabled;
    save(std::move(configuration));
    return;
  }
}

void ConfigStore::deleteApplicationProfile(const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  const Profile* profile = findProfile(std::as_const(configuration), profileID);
  if (!profile || profile->isGlobal()) return;
  const std::string bundleID = *profile->applicationBundleID;
  std::erase_if(configuration.profiles, [&](const Profile& p) { return p.id == profileID; });
  config_store_profiles::removeHardwareWheelEntries(configuration, {bundleID});
  save(std::move(configuration));
}

void ConfigStore::deleteAllApplicationProfiles() {
  CorvaneConfiguration configuration = this->configuration();
  std::set<std::string> bundleIDs;
  for (const Profile& p : configuration.profiles) {
    if (p.applicationBundleID) bundleIDs.insert(*p.applicationBundleID);
  }
  if (bundleIDs.empty()) return;
  std::erase_if(configuration.profiles, [](const Profile& p) { return !p.isGlobal(); });
  config_store_profiles::removeHardwareWheelEntries(configuration, bundleIDs);
  save(std::move(configuration));
}

void ConfigStore::clearMappings(const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return;
  profile->buttonRules.clear();
  profile->combinationRules.clear();
  profile->extendedControlMappings.clear();
  if (profile->isGlobal()) profile->scrollExperienceSettings = std::nullopt;
  save(std::move(configuration));
}

EditResult ConfigStore::storeMouseMappings(const std::vector<MouseMapping>& mappings, const Uuid& profileID,
                                           bool combination,
                                           const std::optional<WindowLayoutSettings>& windowLayoutSettings) {
  if (mappings.empty()) return EditResult::refused(EditRefusal::empty);
  if (!std::all_of(mappings.begin(), mappings.end(), [](const MouseMapping& m) { return m.trigger.isSafe(); })) {
    return EditResult::refused(EditRefusal::unsafe);
  }
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return EditResult::refused(EditRefusal::missingProfile);
  std::vector<MouseMapping> list = combination ? profile->combinationMappings() : profile->buttonMappings();
  const std::vector<MouseMapping> before = list;
  for (const MouseMapping& given : mappings) {
    MouseMapping copy = given;
    copy.dragPairID = std::nullopt;
    auto existing = std::find_if(list.begin(), list.end(), [&](const MouseMapping& m) { return m.id == copy.id; });
    if (existing != list.end()) {
      *existing = std::move(copy);
    } else {
      list.push_back(std::move(copy));
    }
  }
  if (combination) {
    profile->setCombinationRules(list);
  } else {
    profile->setButtonRules(list);
  }
  if (store_support::hasConflictTouching(*profile, store_support::changedMappingIDs(before, list))) {
    return EditResult::refused(EditRefusal::conflict);
  }
  if (!windowLayoutSettings) {
    save(std::move(configuration));
    return EditResult::written(true);
  }
  if (!applyWindowLayoutSettings(*windowLayoutSettings, configuration)) return EditResult::refused(EditRefusal::invalid);
  return EditResult::written(saveReportingSuccess(std::move(configuration)));
}

EditResult ConfigStore::saveMapping(const MouseMapping& mapping, const Uuid& profileID,
                                    const std::optional<WindowLayoutSettings>& windowLayoutSettings) {
  const bool plain = mapping.trigger.isDirectButtonRule();
  if (!windowLayoutSettings) {
    if (plain) return saveButtonRule(ButtonRule{mapping}, profileID);
    return saveCombinationRules({CombinationRule{mapping}}, profileID);
  }
  if (!mapping.action.is<MappingAction::WindowManagement>()) return EditResult::refused(EditRefusal::invalid);
  return storeMouseMappings({mapping}, profileID, !plain, windowLayoutSettings);
}

EditResult ConfigStore::saveButtonRule(const ButtonRule& rule, const Uuid& profileID) {
  if (!rule.mapping.trigger.isDirectButtonRule()) return EditResult::refused(EditRefusal::invalid);
  return storeMouseMappings({rule.mapping}, profileID, false);
}

EditResult ConfigStore::saveCombinationRules(const std::vector<CombinationRule>& rules, const Uuid& profileID) {
  std::vector<MouseMapping> mappings;
  for (const CombinationRule& rule : rules) {
    if (rule.mapping.trigger.isDirectButtonRule()) return EditResult::refused(EditRefusal::invalid);
    mappings.push_back(rule.mapping);
  }
  return storeMouseMappings(mappings, profileID, true);
}

void ConfigStore::deleteRule(const Uuid& mappingID, const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return;
  std::erase_if(profile->buttonRules, [&](const ButtonRule& r) { return r.mapping.id == mappingID; });
  std::erase_if(profile->combinationRules, [&](const CombinationRule& r) { return r.mapping.id == mappingID; });
  save(std::move(configuration));
}

EditResult ConfigStore::deleteCombinationRules(const std::set<Uuid>& mappingIDs, const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return EditResult::refused(EditRefusal::missingProfile);
  if (mappingIDs.empty()) return EditResult::written(true);
  std::erase_if(profile->combinationRules, [&](const CombinationRule& r) { return mappingIDs.contains(r.mapping.id); });
  return EditResult::written(saveReportingSuccess(std::move(configuration)));
}

EditResult ConfigStore::upsertExtendedControlMapping(const ExtendedControlMapping& mapping, const Uuid& profileID,
                                                     const std::optional<WindowLayoutSettings>& windowLayoutSettings) {
  if (!mapping.isSupportedByDirectExtendedInput()) return EditResult::refused(EditRefusal::invalid);
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return EditResult::refused(EditRefusal::missingProfile);
  auto& list = profile->extendedControlMappings;
  auto existing = std::find_if(list.begin(), list.end(), [&](const ExtendedControlMapping& m) {
    return config_store_profiles::sameControl(m, mapping);
  });
  if (existing != list.end()) {
    *existing = mapping;
  } else {
    list.push_back(mapping);
  }
  if (!windowLayoutSettings) {
    save(std::move(configuration));
    return EditResult::written(true);
  }
  if (!mapping.action.is<MappingAction::WindowManagement>()) return EditResult::refused(EditRefusal::invalid);
  if (!applyWindowLayoutSettings(*windowLayoutSettings, configuration)) return EditResult::refused(EditRefusal::invalid);
  return EditResult::written(saveReportingSuccess(std::move(configuration)));
}

}  // namespace corvane
