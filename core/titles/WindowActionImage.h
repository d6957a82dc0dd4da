#pragma once
// Which drawn window-action image stands for an action: a window-button glyph, the centre
// marker, or none. One decision for the settings visuals and the trackpad feedback badge.

#include <optional>

#include "core/config/MappingAction.h"
#include "core/vocabulary/TrackpadGesture.h"

namespace corvane {

enum class WindowButtonGlyph { close, closeTab, quit, minimize, fullScreen, open, previousWindow, nextWindow };

struct WindowActionImage {
  std::optional<WindowButtonGlyph> glyph;  // none: the centre marker
  bool operator==(const WindowActionImage&) const = default;
};

// Opening, restoring and switching windows have an image only on the Dock.
std::optional<WindowActionImage> windowActionImage(const MappingAction& action, TrackpadRegion region);

}  // namespace corvane
