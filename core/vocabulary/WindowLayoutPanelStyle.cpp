#include "core/vocabulary/WindowLayoutPanelStyle.h"

namespace corvane {

std::string titleKey(WindowLayoutPanelStyle style) {
  return "windowManagement.style." + std::string(rawValue(style));
}

std::string titleKey(TrackpadLayoutActivation activation) {
  return "trackpad.layout.activation." + std::string(rawValue(activation));
}

std::optional<int> contactCount(TrackpadLayoutActivation activation) {
  switch (activation) {
    case TrackpadLayoutActivation::off: return std::nullopt;
    case TrackpadLayoutActivation::threeFinger: return 3;
    case TrackpadLayoutActivation::fourFinger: return 4;
  }
  return std::nullopt;
}

}  // namespace corvane
