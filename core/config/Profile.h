#pragma once
// One set of mappings and settings: the global profile (no bundle identifier) or the profile
// of one application. Mouse mappings are stored as button rules and combination rules; the
// flat `mappings()` list and its one setter are where they are sorted and cleaned.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/ExtendedControlMapping.h"
#include "core/config/MouseMapping.h"
#include "core/config/ScrollExperienceSettings.h"
#include "core/config/TrackpadGestureOptions.h"
#include "core/config/TrackpadMapping.h"
#include "core/foundation/Json.h"

namespace corvane {

struct Profile {
  static constexpr int64_t kNewTrackpadGestureRevision = 5;

  Uuid id;
  std::optional<std::string> applicationBundleID;
  std::optional<std::string> applicationName;
  bool isEnabled = true;
  std::vector<ButtonRule> buttonRules;
  std::vector<CombinationRule> combinationRules;
  std::vector<ExtendedControlMapping> extendedControlMappings;
  std::vector<TrackpadMapping> trackpadMappings;
  int64_t trackpadGestureRevision = kNewTrackpadGestureRevision;
  std::optional<TrackpadGestureOptions> trackpadGestureOptions;
  bool trackpadDefaultsInitialized = false;
  bool trackpadDockWindowSwitchingInitialized = true;
  bool trackpadDockContinuedPinchInitialized = true;
  std::optional<ScrollExperienceSettings> scrollExperienceSettings;
  std::optional<ApplicationScrollOverride> applicationScrollOverride;
  // Read from older per-device documents, never written.
  std::optional<std::string> legacyDeviceID;

  // A new profile: revision 5, default trackpad options for the global profile, mappings
  // filed through setMappings.
  static Profile make(Uuid id, std::optional<std::string> applicationBundleID,
                      std::optional<std::string> applicationName, bool isEnabled, std::vector<MouseMapping> mappings,
                      std::vector<ExtendedControlMapping> extendedControlMappings = {},
                      std::vector<TrackpadMapping> trackpadMappings = {},
                      std::optional<ScrollExperienceSettings> scrollExperienceSettings = std::nullopt,
                      std::optional<ApplicationScrollOverride> applicationScrollOverride = std::nullopt,
                      std::optional<std::string> legacyDeviceID = std::nullopt);

  bool isGlobal() const { return !applicationBundleID.has_value(); }

  // Button mappings, then combination mappings.
  std::vector<MouseMapping> mappings() const;
  // The one setter that replaces retired actions and files each mapping by its trigger.
  // Every in-place change of the mappings goes through it.
  void setMappings(std::vector<MouseMapping> mappings);
  std::vector<MouseMapping> buttonMappings() const;
  std::vector<MouseMapping> combinationMappings() const;
  // Store as given, without sorting or cleaning.
  void setButtonRules(const std::vector<MouseMapping>& mappings);
  void setCombinationRules(const std::vector<MouseMapping>& mappings);

  static Profile fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const Profile&) const = default;
};

// The document-wide switches of the click-through onto background windows.
struct BackgroundWindowClickSettings {
  bool directLeftClick = false;
  bool directRightClick = false;

  bool isEnabled(int64_t mouseButton) const;

  static BackgroundWindowClickSettings fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const BackgroundWindowClickSettings&) const = default;
};

}  // namespace corvane
