#include "core/trackpad/TrackpadFeaturePolicy.h"

namespace corvane {

TrackpadFeaturePreference trackpadFeaturePreference(const std::optional<std::string>& stored) {
  if (!stored) return TrackpadFeaturePreference::automatic;
  return enumFromRaw<TrackpadFeaturePreference>(*stored).value_or(TrackpadFeaturePreference::automatic);
}

std::string localizationKey(TrackpadFeatureNotice notice) {
  return "trackpad.feature.status." + std::string(rawValue(notice));
}

bool TrackpadFeaturePolicy::isEnabled(TrackpadFeaturePreference preference, TrackpadHardwarePresence presence) {
  switch (preference) {
    case TrackpadFeaturePreference::enabled: return true;
    case TrackpadFeaturePreference::disabled: return false;
    case TrackpadFeaturePreference::automatic: return presence == TrackpadHardwarePresence::available;
  }
  return false;
}

bool TrackpadFeaturePolicy::shouldStart(TrackpadFeaturePreference preference, TrackpadHardwarePresence presence,
                                        bool applicationAllowed, bool permissionsGranted) {
  // A user who insists still gets nothing while the search says there is no trackpad.
  return applicationAllowed && permissionsGranted && presence != TrackpadHardwarePresence::absent &&
         isEnabled(preference, presence);
}

std::optional<TrackpadFeatureNotice> TrackpadFeaturePolicy::notice(TrackpadFeaturePreference preference,
                                                                   TrackpadHardwarePresence presence,
                                                                   bool permissionsGranted, bool inputUnavailable,
                                                                   bool inputRunning) {
  if (preference == TrackpadFeaturePreference::disabled) return std::nullopt;
  if (presence == TrackpadHardwarePresence::absent) {
    return preference == TrackpadFeaturePreference::enabled ? TrackpadFeatureNotice::waitingForDevice
                                                            : TrackpadFeatureNotice::noDevice;
  }
  if (preference == TrackpadFeaturePreference::automatic && presence == TrackpadHardwarePresence::unknown) {
    return TrackpadFeatureNotice::detectionUnavailable;
  }
  if (!permissionsGranted) return TrackpadFeatureNotice::permissionsRequired;
  if (inputUnavailable) return TrackpadFeatureNotice::startupFailed;
  if (presence == TrackpadHardwarePresence::unknown) {
    if (inputRunning) return std::nullopt;
    return TrackpadFeatureNotice::detectionUnavailable;
  }
  return std::nullopt;
}

}  // namespace corvane
