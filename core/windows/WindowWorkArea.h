#pragma once
// A display's work area: its visible frame, except that a Dock which hides automatically
// gives back the strip the system keeps free along its edge. Screen space, y upward.

#include <array>
#include <string_view>

#include "core/foundation/Geometry.h"
#include "core/foundation/Json.h"

namespace corvane {

// The raw values are those of the Dock's orientation preference.
enum class WindowDockEdge { bottom, left, right };

template <>
struct EnumTraits<WindowDockEdge> {
  static constexpr std::string_view typeName = "WindowDockEdge";
  static constexpr std::array table{std::pair{WindowDockEdge::bottom, std::string_view("bottom")},
                                    std::pair{WindowDockEdge::left, std::string_view("left")},
                                    std::pair{WindowDockEdge::right, std::string_view("right")}};
};

namespace WindowWorkArea {
// `visible` unchanged unless the Dock hides and both rectangles overlap usably; then their
// overlap reaches out to the screen's edge on the Dock's side (the menu bar stays excluded).
Rect resolve(const Rect& screen, const Rect& visible, bool dockHidden, WindowDockEdge dockEdge);
}  // namespace WindowWorkArea

}  // namespace corvane
