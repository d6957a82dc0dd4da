#include "core/trackpad/TrackpadConfiguration.h"

namespace corvane {

namespace {

bool isActive(const TrackpadMapping& m) { return m.isEnabled && m.isSafe(); }

}  // namespace

const Profile* globalTrackpadProfile(const CorvaneConfiguration& configuration) {
  for (const Profile& p : configuration.profiles) {
    if (!p.applicationBundleID) return &p;
  }
  return nullptr;
}

bool isTrackpadIgnored(const CorvaneConfiguration& configuration, const std::optional<std::string>& applicationBundleID) {
  return applicationBundleID && configuration.ignoredTrackpadApplications.contains(*applicationBundleID);
}

std::vector<TrackpadMapping> resolvedTrackpadMappings(const CorvaneConfiguration& configuration,
                                                      const std::optional<std::string>& applicationBundleID) {
  if (isTrackpadIgnored(configuration, applicationBundleID)) return {};
  const Profile* global = globalTrackpadProfile(configuration);
  if (!global) return {};
  std::vector<TrackpadMapping> out;
  for (const TrackpadMapping& m : global->trackpadMappings) {
    if (isActive(m)) out.push_back(m);
  }
  return out;
}

TrackpadGestureOptions resolvedTrackpadOptions(const CorvaneConfiguration& configuration,
                                               const std::optional<std::string>& /*applicationBundleID*/) {
  const Profile* global = globalTrackpadProfile(configuration);
  if (global && global->trackpadGestureOptions) return *global->trackpadGestureOptions;
  return TrackpadGestureOptions();
}

bool hasActiveTrackpadFeatures(const CorvaneConfiguration& configuration) {
  const Profile* global = globalTrackpadProfile(configuration);
  if (!global || !global->isEnabled) return false;
  if (resolvedTrackpadOptions(configuration, std::nullopt).layoutActivation != TrackpadLayoutActivation::off) {
    return true;
  }
  for (const TrackpadMapping& m : global->trackpadMappings) {
    if (isActive(m)) return true;
  }
  return false;
}

}  // namespace corvane
