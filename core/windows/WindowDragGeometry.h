#pragma once
// Pure geometry of the direct manipulation of windows: modifier-drag moves and corner resizes
// (mouse-event space, y downward: a window's top edge is its minimum y), the restore of a
// laid-out window dragged away by its title bar (y upward), eased frame transitions, thumbnail
// corner radii and transition durations.

#include <array>
#include <optional>
#include <string_view>

#include "core/foundation/Geometry.h"
#include "core/foundation/Json.h"

namespace corvane {

// A synthetic title-bar drag that follows the pointer.
struct WindowDragTranslation {
  Point start;
  Point titlePoint;
  double offsetY = 0;

  // Absent unless `start` is finite and inside a usable window and 1 <= titleInset < height.
  static std::optional<WindowDragTranslation> make(Point start, const Rect& window, double titleInset);
  // Keeps the pointer's x and stays offsetY from it, so the drag remains in the title bar.
  Point point(Point pointer) const;
  // At least 3 points from `start`.
  bool hasMoved(Point pointer) const;

  bool operator==(const WindowDragTranslation&) const = default;
};

enum class WindowResizeCorner { topLeft, topRight, bottomLeft, bottomRight };

template <>
struct EnumTraits<WindowResizeCorner> {
  static constexpr std::string_view typeName = "WindowResizeCorner";
  static constexpr std::array table{std::pair{WindowResizeCorner::topLeft, std::string_view("topLeft")},
                                    std::pair{WindowResizeCorner::topRight, std::string_view("topRight")},
                                    std::pair{WindowResizeCorner::bottomLeft, std::string_view("bottomLeft")},
                                    std::pair{WindowResizeCorner::bottomRight, std::string_view("bottomRight")}};
};

namespace window_resize_corner {
bool movesLeft(WindowResizeCorner corner);
bool movesTop(WindowResizeCorner corner);
// Right when x >= mid x, bottom when y >= mid y (ties go right and bottom).
WindowResizeCorner nearest(Point point, const Rect& rect);
// The point `inset` points inside the corner.
Point anchor(WindowResizeCorner corner, const Rect& rect, double inset);
// The frame a resize from this corner gives after the pointer moved by `delta`: the opposite
// corner stays, each side is at least 40 unless a moving edge is stopped by `visible`.
Rect predictedFrame(WindowResizeCorner corner, const Rect& start, Point delta, const std::optional<Rect>& visible);
}  // namespace window_resize_corner

// A synthetic resize drag from the corner nearest the press.
struct WindowResizeTranslation {
  Point start;
  Rect window;
  WindowResizeCorner corner = WindowResizeCorner::bottomRight;
  Point anchor;

  // Absent unless `start` is finite and inside a usable window more than 10 by 10 points.
  static std::optional<WindowResizeTranslation> make(Point start, const Rect& window);
  Point point(Point pointer) const;
  bool hasMoved(Point pointer) const;

  bool operator==(const WindowResizeTranslation&) const = default;
};

namespace WindowDragRestoreGeometry {
// The pre-layout size back under the pointer when a laid-out window is dragged from the top
// band of its frame (y upward); absent when the press is not in that band.
std::optional<Rect> frame(const Rect& original, const Rect& snapped, Point press, Point pointer);
}  // namespace WindowDragRestoreGeometry

namespace WindowFrameInterpolation {
// Smoothstep between two frames; progress <= 0 gives `from`, >= 1 gives `to`.
std::optional<Rect> frame(const Rect& from, const Rect& to, double progress);
}  // namespace WindowFrameInterpolation

namespace WindowThumbnailCornerPolicy {
inline constexpr double referenceShortSide = 48;
inline constexpr double referenceRadius = 16;
double radius(Size thumbnail);
}  // namespace WindowThumbnailCornerPolicy

namespace WindowTransition {
inline constexpr double defaultDuration = 0.16;
inline constexpr double maximumDuration = 0.3;
// Non-finite gives 0; otherwise limited to 0...0.3 s.
double normalized(double duration);
}  // namespace WindowTransition

}  // namespace corvane
