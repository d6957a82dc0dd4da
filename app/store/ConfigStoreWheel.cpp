// Wheel settings: per device in its record (what the global profile shows) or per
// application in the application profile's scroll override.

#include <algorithm>

#include "app/store/ConfigStore.h"
#include "app/store/ConfigStoreSupport.h"

namespace corvane {
using store_support::findDevice;
using store_support::findProfile;

void ConfigStore::setHardwareWheelSettings(const HardwareWheelSettings& settings, const std::string& deviceID) {
  CorvaneConfiguration configuration = this->configuration();
  DeviceIdentity* device = findDevice(configuration, deviceID);
  if (!device) return;
  device->hardwareWheelSettings = settings;
  save(std::move(configuration));
}

ApplicationScrollOverride ConfigStore::seededApplicationScrollOverride(
    const Uuid& profileID, const std::optional<std::string>& deviceID) const {
  CorvaneConfiguration configuration = this->configuration();
  if (const Profile* profile = findProfile(std::as_const(configuration), profileID);
      profile && profile->applicationScrollOverride) {
    ApplicationScrollOverride stored = *profile->applicationScrollOverride;
    stored.isEnabled = true;
    return stored;
  }
  ApplicationScrollOverride seeded;
  seeded.experience = configuration.resolvedScrollExperience(std::nullopt);
  seeded.isEnabled = true;
  const DeviceIdentity* device = deviceID ? configuration.device(*deviceID) : nullptr;
  if (device && device->physicalWheelSettings) {
    const PhysicalWheelSettings& wheel = *device->physicalWheelSettings;
    seeded.reversalMode = wheel.reversalMode();
    seeded.modifierDirectionFollowsWheel = wheel.modifierDirectionFollowsWheel;
    seeded.verticalSpeedMultiplier = wheel.vertical.speedMultiplier;
    seeded.horizontalSpeedMultiplier = wheel.horizontal.speedMultiplier;
    seeded.unifiedSpeed = wheel.unifiedSpeed;
  } else {
    seeded.reversalMode = WheelReversalMode::defaultDirection;
    seeded.modifierDirectionFollowsWheel = false;
    seeded.verticalSpeedMultiplier = 1.0;
    seeded.horizontalSpeedMultiplier = 1.0;
    seeded.unifiedSpeed = std::nullopt;
  }
  return seeded;
}

void ConfigStore::setUnifiedWheelSpeed(WheelScrollSpeed speed, const std::string& deviceID, const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return;
  if (!profile->isGlobal()) {
    if (!configuration.applicationWheelSettingsAreCustom(profileID)) return;
    ApplicationScrollOverride scrollOverride = seededApplicationScrollOverride(profileID, deviceID);
    scrollOverride.verticalSpeedMultiplier = 1.0;
    scrollOverride.horizontalSpeedMultiplier = 1.0;
    scrollOverride.unifiedSpeed = speed;
    profile->applicationScrollOverride = scrollOverride;
    save(std::move(configuration));
    return;
  }
  DeviceIdentity* device = findDevice(configuration, deviceID);
  if (!device) return;
  device->physicalWheelSettings =
      device->physicalWheelSettings.value_or(PhysicalWheelSettings{}).settingUnifiedSpeed(speed);
  save(std::move(configuration));
}

void ConfigStore::setWheelSpeedMultipliers(const std::string& deviceID, const Uuid& profileID, double vertical,
                                           double horizontal) {
  vertical = WheelAxisSettings::clampedSpeed(vertical);
  horizontal = WheelAxisSettings::clampedSpeed(horizontal);
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile) return;
  if (!profile->isGlobal()) {
    if (!configuration.applicationWheelSettingsAreCustom(profileID)) return;
    ApplicationScrollOverride scrollOverride = seededApplicationScrollOverride(profileID, deviceID);
    scrollOverride.verticalSpeedMultiplier = vertical;
    scrollOverride.horizontalSpeedMultiplier = horizontal;
    scrollOverride.unifiedSpeed = std::nullopt;
    profile->applicationScrollOverride = scrollOverride;
    save(std::move(configuration));
    return;
  }
  DeviceIdentity* device = findDevice(configuration, deviceID);
  if (!device) return;
  PhysicalWheelSettings settings = device->physicalWheelSettings.value_or(PhysicalWheelSettings{});
  settings.vertical.speedMultiplier = vertical;
  settings.horizontal.speedMultiplier = horizontal;
  settings.unifiedSpeed = std::nullopt;
  device->physicalWheelSettings = settings;
  save(std::move(configuration));
}

void ConfigStore::setWheelReversal(WheelReversalMode mode, const std::string& deviceID) {
  CorvaneConfiguration configuration = this->configuration();
  DeviceIdentity* device = findDevice(configuration, deviceID);
  if (!device) return;
  device->physicalWheelSettings =
      device->physicalWheelSettings.value_or(PhysicalWheelSettings{}).settingReversalMode(mode);
  save(std::move(configuration));
}

void ConfigStore::setApplicationWheelReversal(WheelReversalMode mode, const Uuid& profileID,
                                              const std::string& deviceID) {
  const CorvaneConfiguration configuration = this->configuration();
  if (!configuration.applicationWheelSettingsAreCustom(profileID)) return;
  const Profile* profile = findProfile(configuration, profileID);
  if (!profile || profile->isGlobal()) return;
  ApplicationScrollOverride scrollOverride = seededApplicationScrollOverride(profileID, deviceID);
  scrollOverride.reversalMode = mode;
  scrollOverride.modifierDirectionFollowsWheel = true;
  setApplicationScrollOverride(scrollOverride, profileID);
}

void ConfigStore::setScrollExperience(const ScrollExperienceSettings& settings, const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile || !profile->isGlobal()) return;
  profile->scrollExperienceSettings = settings;
  save(std::move(configuration));
}

void ConfigStore::setApplicationScrollOverride(const ApplicationScrollOverride& scrollOverride, const Uuid& profileID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile || profile->isGlobal()) return;
  profile->applicationScrollOverride = scrollOverride;
  save(std::move(configuration));
}

void ConfigStore::setApplicationWheelSettingsCustom(bool custom, const Uuid& profileID, const std::string& deviceID) {
  CorvaneConfiguration configuration = this->configuration();
  Profile* profile = findProfile(configuration, profileID);
  if (!profile || profile->isGlobal()) return;
  if (configuration.applicationWheelSettingsAreCustom(profileID) == custom) return;
  ApplicationScrollOverride scrollOverride = seededApplicationScrollOverride(profileID, deviceID);
  scrollOverride.isEnabled = custom;
  profile->applicationScrollOverride = scrollOverride;
  save(std::move(configuration));
}

}  // namespace corvane
