#pragma once
// Whether the trackpad features run, and the one status notice that says why they do not.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.h"

namespace corvane {

enum class TrackpadHardwarePresence {
  available,  // a multitouch device named like a trackpad was found
  absent,     // the search succeeded and found none
  unknown,    // the search failed, or has not run yet
};

// The native probe answers 1 (found), 0 (none) or -1 (cannot search); anything else is unknown.
constexpr TrackpadHardwarePresence trackpadHardwarePresence(int probeResult) {
  if (probeResult == 1) return TrackpadHardwarePresence::available;
  if (probeResult == 0) return TrackpadHardwarePresence::absent;
  return TrackpadHardwarePresence::unknown;
}

enum class TrackpadFeaturePreference { automatic, enabled, disabled };

template <>
struct EnumTraits<TrackpadFeaturePreference> {
  static constexpr std::string_view typeName = "TrackpadFeaturePreference";
  static constexpr std::array table{
      std::pair{TrackpadFeaturePreference::automatic, std::string_view("automatic")},
      std::pair{TrackpadFeaturePreference::enabled, std::string_view("enabled")},
      std::pair{TrackpadFeaturePreference::disabled, std::string_view("disabled")},
  };
};

// The user defaults key of the preference; `automatic` is stored by removing it.
inline constexpr std::string_view kTrackpadFeaturePreferenceKey = "trackpad.enhancements.preference";
// A missing or unrecognised stored value (letter case counts) reads as automatic.
TrackpadFeaturePreference trackpadFeaturePreference(const std::optional<std::string>& stored);

enum class TrackpadFeatureNotice { noDevice, waitingForDevice, detectionUnavailable, permissionsRequired, startupFailed };

template <>
struct EnumTraits<TrackpadFeatureNotice> {
  static constexpr std::string_view typeName = "TrackpadFeatureNotice";
  static constexpr std::array table{
      std::pair{TrackpadFeatureNotice::noDevice, std::string_view("noDevice")},
      std::pair{TrackpadFeatureNotice::waitingForDevice, std::string_view("waitingForDevice")},
      std::pair{TrackpadFeatureNotice::detectionUnavailable, std::string_view("detectionUnavailable")},
      std::pair{TrackpadFeatureNotice::permissionsRequired, std::string_view("permissionsRequired")},
      std::pair{TrackpadFeatureNotice::startupFailed, std::string_view("startupFailed")},
  };
};

// "trackpad.feature.status." followed by the raw value.
std::string localizationKey(TrackpadFeatureNotice notice);

struct TrackpadFeaturePolicy {
  TrackpadFeaturePolicy() = delete;

  static bool isEnabled(TrackpadFeaturePreference preference, TrackpadHardwarePresence presence);
  static bool shouldStart(TrackpadFeaturePreference preference, TrackpadHardwarePresence presence,
                          bool applicationAllowed, bool permissionsGranted);
  static std::optional<TrackpadFeatureNotice> notice(TrackpadFeaturePreference preference,
                                                     TrackpadHardwarePresence presence, bool permissionsGranted,
                                                     bool inputUnavailable, bool inputRunning);
};

}  // namespace corvane
