#include "core/titles/SymbolCatalog.h"

#include <algorithm>
#include <array>

namespace corvane {

namespace symbol_catalog_detail {
// Sorted, so a lookup is a binary search.
constexpr std::array<std::string_view, 112> kSymbolNames{
    "app",
    "app.badge",
    "app.dashed",
    "arrow.clockwise",
    "arrow.counterclockwise",
    "arrow.counterclockwise.circle",
    "arrow.down",
    "arrow.left",
    "arrow.left.arrow.right",
    "arrow.left.square",
    "arrow.right",
    "arrow.right.square",
    "arrow.up",
    "arrow.up.and.down.and.arrow.left.and.right",
    "arrow.up.forward.app",
    "arrow.up.left.bottomright.rectangle",
    "arrow.uturn.backward",
    "backward.end",
    "bolt.square",
    "camera.viewfinder",
    "chevron.left",
    "chevron.right",
    "circle",
    "circle.dotted",
    "circle.fill",
    "command.circle",
    "computermouse",
    "cursorarrow",
    "desktopcomputer",
    "display",
    "display.2",
    "doc",
    "doc.on.clipboard",
    "doc.on.doc",
    "dock.rectangle",
    "eject",
    "ellipsis",
    "ellipsis.circle",
    "folder",
    "forward.end",
    "gearshape",
    "globe",
    "hand.draw",
    "hare",
    "keyboard",
    "link",
    "list.bullet",
    "lock",
    "macwindow",
    "macwindow.badge.plus",
    "magnifyingglass",
    "menubar.rectangle",
    "mic.slash",
    "minus",
    "minus.circle",
    "minus.magnifyingglass",
    "moon.zzz",
    "nosign",
    "note.text",
    "playpause",
    "plus",
    "plus.forwardslash.minus",
    "plus.magnifyingglass",
    "power",
    "record.circle",
    "rectangle",
    "rectangle.2.swap",
    "rectangle.3.group",
    "rectangle.3.group.bubble",
    "rectangle.bottomhalf.filled",
    "rectangle.center.inset.filled",
    "rectangle.fill",
    "rectangle.grid.1x3",
    "rectangle.inset.bottomleft.filled",
    "rectangle.inset.bottomright.filled",
    "rectangle.inset.filled",
    "rectangle.inset.topleft.filled",
    "rectangle.inset.topright.filled",
    "rectangle.lefthalf.filled",
    "rectangle.lefthalf.inset.filled",
    "rectangle.lefthalf.inset.filled.arrow.left",
    "rectangle.on.rectangle",
    "rectangle.portrait.and.arrow.right",
    "rectangle.righthalf.filled",
    "rectangle.righthalf.inset.filled",
    "rectangle.righthalf.inset.filled.arrow.right",
    "rectangle.rightthird.inset.filled",
    "rectangle.split.1x2",
    "rectangle.split.2x1",
    "rectangle.split.2x2",
    "rectangle.split.3x1",
    "rectangle.stack.badge.play",
    "rectangle.tophalf.filled",
    "repeat",
    "rotate.left",
    "rotate.right",
    "scope",
    "slider.horizontal.3",
    "sparkles",
    "sparkles.rectangle.stack",
    "speaker.slash",
    "speaker.wave.1",
    "speaker.wave.3",
    "square.arrowtriangle.4.outward",
    "square.grid.2x2",
    "sun.max",
    "sun.min",
    "text.magnifyingglass",
    "viewfinder",
    "xmark",
    "xmark.circle",
    "xmark.circle.fill",
};
}  // namespace symbol_catalog_detail

namespace SymbolCatalog {

std::span<const std::string_view> allNames() { return symbol_catalog_detail::kSymbolNames; }

std::optional<std::string_view> canonicalName(std::string_view name) {
  const auto& names = symbol_catalog_detail::kSymbolNames;
  auto it = std::lower_bound(names.begin(), names.end(), name);
  if (it == names.end() || *it != name) return std::nullopt;
  return *it;
}

bool contains(std::string_view name) { return canonicalName(name).has_value(); }

std::optional<std::string> fileName(std::string_view name) {
  auto known = canonicalName(name);
  if (!known) return std::nullopt;
  return std::string(*known) + ".svg";
}

}  // namespace SymbolCatalog

std::optional<std::string> bundleTemplateIconFileName(std::string_view resourceName) {
  if (resourceName == "FigmaChordMore" || resourceName == "ThumbWheelRecalibrate" || resourceName == "AdvancedButtonSettings") {
    return std::string(resourceName) + ".svg";
  }
  return std::nullopt;
}

}  // namespace corvane
