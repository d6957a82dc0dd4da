#pragma once
// The root of the configuration document: known devices, the global and per-application
// profiles, background-window click settings, the applications the trackpad ignores and the
// macro library; and the queries that say what is in force for an application and a device.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/config/DeviceIdentity.h"
#include "core/config/ExtendedControlMapping.h"
#include "core/config/MacroLibrary.h"
#include "core/config/MouseMapping.h"
#include "core/config/PhysicalWheelSettings.h"
#include "core/config/Profile.h"
#include "core/config/ScrollExperienceSettings.h"
#include "core/foundation/Json.h"

namespace corvane {

struct CorvaneConfiguration {
  static constexpr int64_t kReadDefaultVersion = 2;
  static constexpr int64_t kCurrentVersion = 3;

  int64_t version = kReadDefaultVersion;
  std::vector<DeviceIdentity> devices;
  std::vector<Profile> profiles;
  BackgroundWindowClickSettings backgroundWindowClickSettings;
  std::set<std::string> ignoredTrackpadApplications;
  // Change these two through replaceMacroLibrary, which keeps them normalised.
  std::vector<MacroLibraryItem> macroLibrary;
  std::vector<MacroLibraryGroup> macroLibraryGroups{MacroLibraryGroup::defaultGroup()};

  // Normalises the macro library; the other fields are stored as given.
  static CorvaneConfiguration make(int64_t version, std::vector<DeviceIdentity> devices, std::vector<Profile> profiles,
                                   BackgroundWindowClickSettings backgroundWindowClickSettings,
                                   std::set<std::string> ignoredTrackpadApplications,
                                   std::vector<MacroLibraryItem> macroLibrary,
                                   std::vector<MacroLibraryGroup> macroLibraryGroups);

  // The global profile of a new document (fresh random id).
  static Profile newGlobalProfile();

  void replaceMacroLibrary(std::vector<MacroLibraryGroup> groups, std::vector<MacroLibraryItem> items);

  // Folds device-bound profiles into universal ones.
  CorvaneConfiguration migratedToUniversal() const;
  // The document of a first start.
  static CorvaneConfiguration newUserConfiguration();
  // Default group first and once; duplicate ids and unnamed groups dropped.
  static std::vector<MacroLibraryGroup> normalizedMacroGroups(const std::vector<MacroLibraryGroup>& groups);
  // Items of unknown groups move to the default group.
  static std::vector<MacroLibraryItem> normalizedMacroItems(std::vector<MacroLibraryItem> items,
                                                            const std::vector<MacroLibraryGroup>& groups);

  // ----- what is in force -----
  std::vector<MouseMapping> resolvedMappings(const std::optional<std::string>& applicationBundleID,
                                             bool includeDisabled) const;
  std::vector<ExtendedControlMapping> resolvedExtendedControlMappings(
      const std::optional<std::string>& applicationBundleID) const;
  ScrollExperienceSettings resolvedScrollExperience(const std::optional<std::string>& applicationBundleID) const;
  std::optional<double> applicationScrollSpeedMultiplier(const std::optional<std::string>& applicationBundleID,
                                                         bool isVertical) const;
  std::optional<ApplicationScrollOverride> activeApplicationWheelOverride(
      const std::optional<std::string>& applicationBundleID) const;
  PhysicalWheelSettings physicalWheelSettings(const std::string& deviceID,
                                              const std::optional<std::string>& applicationBundleID) const;
  std::optional<HardwareWheelSettings> hardwareWheelSettings(const std::string& deviceID,
                                                             const std::optional<std::string>& applicationBundleID) const;
  bool hasHardwareWheelApplicationOverride(const std::string& deviceID,
                                           const std::optional<std::string>& applicationBundleID) const;
  bool applicationWheelSettingsAreCustom(const Uuid& profileID) const;
  std::vector<MouseMapping> wheelScopeMappings(const Profile& profile, const std::vector<MouseMapping>& inherited) const;
  bool hasConflict(const MouseMapping& mapping, const Uuid& profileID, const std::optional<Uuid>& ignoring) const;

  // The first profile without bundle identifier.
  const Profile* globalProfile() const;
  // The first profile of the bundle identifier, enabled or not.
  const Profile* firstProfile(const std::string& applicationBundleID) const;
  // The first enabled profile of the bundle identifier.
  const Profile* firstEnabledProfile(const std::string& applicationBundleID) const;
  const DeviceIdentity* device(const std::string& deviceID) const;

  static CorvaneConfiguration fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const CorvaneConfiguration&) const = default;
};

// The ids of an application's mappings that belong to its own wheel settings.
std::set<Uuid> customWheelScopeMappingIDs(const std::vector<MouseMapping>& applicationMappings,
                                          const std::vector<MouseMapping>& globalMappings);

}  // namespace corvane
