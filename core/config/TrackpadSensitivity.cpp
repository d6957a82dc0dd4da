#include "core/config/TrackpadSensitivity.h"

namespace corvane {

std::string titleKey(TrackpadSensitivity s) { return "trackpad.sensitivity." + std::string(rawValue(s)); }

std::string titleKey(TrackpadFeedbackSize s) { return "trackpad.feedbackSize." + std::string(rawValue(s)); }

std::string titleKey(TrackpadExtensionModifier m) {
  if (m == TrackpadExtensionModifier::off) return "trackpad.options.off";
  return "wheel.modifier." + std::string(rawValue(m));
}

}  // namespace corvane
