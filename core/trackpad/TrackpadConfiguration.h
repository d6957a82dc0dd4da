#pragma once
// Which trackpad bindings and options of a configuration document are in force. Trackpad
// bindings are global: they live in the global trackpad profile (the first profile without an
// application); an application can only be excluded through `ignoredTrackpadApplications`.

#include <optional>
#include <string>
#include <vector>

#include "core/config/CorvaneConfiguration.h"
#include "core/config/TrackpadGestureOptions.h"
#include "core/config/TrackpadMapping.h"

namespace corvane {

// The first profile in document order without an application; its isEnabled is not examined.
const Profile* globalTrackpadProfile(const CorvaneConfiguration& configuration);
// False for none; otherwise exact, case-sensitive membership of the ignored set.
bool isTrackpadIgnored(const CorvaneConfiguration& configuration, const std::optional<std::string>& applicationBundleID);
// The global profile's enabled and safe mappings, in stored order; empty for an ignored
// application. The global profile's own enabled flag does not matter here.
std::vector<TrackpadMapping> resolvedTrackpadMappings(const CorvaneConfiguration& configuration,
                                                      const std::optional<std::string>& applicationBundleID);
// The global profile's options, or the defaults; the application never changes the result.
TrackpadGestureOptions resolvedTrackpadOptions(const CorvaneConfiguration& configuration,
                                               const std::optional<std::string>& applicationBundleID);
// Whether anything would make the trackpad engine act: an enabled global profile with the
// layout panel gesture on or at least one enabled, safe mapping.
bool hasActiveTrackpadFeatures(const CorvaneConfiguration& configuration);

}  // namespace corvane
