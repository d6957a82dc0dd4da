#pragma once
// Which drawn window-action image stands for an action: a window-button glyph, the centre
// marker, or none (the settings visuals and the trackpad feedback badge); and which navigation
// picture stands for a "one step left or right" action (a window, the desktop or an
// application with an arrow), with the name under which the pickers draw it.

#include <optional>
#include <string>
#include <string_view>

#include "core/config/MappingAction.h"
#include "core/foundation/Geometry.h"
#include "core/vocabulary/TrackpadGesture.h"

namespace corvane {

enum class WindowButtonGlyph { close, closeTab, quit, minimize, fullScreen, open, previousWindow, nextWindow };

struct WindowActionImage {
  std::optional<WindowButtonGlyph> glyph;  // none: the centre marker
  bool operator==(const WindowActionImage&) const = default;
};

// Opening, restoring and switching windows have an image only on the Dock.
std::optional<WindowActionImage> windowActionImage(const MappingAction& action, TrackpadRegion region);

enum class NavigationGlyphSubject { window, desktop, application };
enum class NavigationGlyphDirection { left, right };
struct NavigationGlyphKey {
  NavigationGlyphSubject subject = NavigationGlyphSubject::window;
  NavigationGlyphDirection direction = NavigationGlyphDirection::left;
  bool operator==(const NavigationGlyphKey&) const = default;
  auto operator<=>(const NavigationGlyphKey&) const = default;
};
std::optional<NavigationGlyphKey> navigationGlyphKey(const MappingAction& action);
std::string_view navigationBaseSymbol(NavigationGlyphSubject subject);
std::string_view navigationArrowSymbol(NavigationGlyphDirection direction);
// In the 20-point design square, y up.
Rect navigationArrowBox(NavigationGlyphSubject subject);
// min(width, height), or none when not positive.
std::optional<double> navigationGlyphSide(double width, double height);
// The pickers draw their images by name: a navigation picture goes by a name that no symbol
// drawing has ("navigation-glyph.desktop.left"), and the name leads back to its picture.
std::string navigationGlyphName(NavigationGlyphKey key);
std::optional<NavigationGlyphKey> navigationGlyphKeyNamed(std::string_view name);

}  // namespace corvane
