#include "core/windows/WindowDragGeometry.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {
bool movedThreePoints(Point start, Point p) {
  const double dx = p.x - start.x, dy = p.y - start.y;
  return dx * dx + dy * dy >= 9;
}
}  // namespace

std::optional<WindowDragTranslation> WindowDragTranslation::make(Point start, const Rect& window, double titleInset) {
  if (!start.isFinite() || !isUsable(window) || !window.contains(start)) return std::nullopt;
  if (!std::isfinite(titleInset) || titleInset < 1 || !(titleInset < window.absHeight())) return std::nullopt;
  WindowDragTranslation t;
  t.start = start;
  t.titlePoint = {std::round(start.x), std::round(window.minY() + titleInset)};
  t.offsetY = t.titlePoint.y - start.y;
  return t;
}

Point WindowDragTranslation::point(Point pointer) const {
  return {std::round(pointer.x), std::round(pointer.y + offsetY)};
}

bool WindowDragTranslation::hasMoved(Point pointer) const { return movedThreePoints(start, pointer); }

namespace window_resize_corner {
bool movesLeft(WindowResizeCorner c) { return c == WindowResizeCorner::topLeft || c == WindowResizeCorner::bottomLeft; }
bool movesTop(WindowResizeCorner c) { return c == WindowResizeCorner::topLeft || c == WindowResizeCorner::topRight; }

WindowResizeCorner nearest(Point point, const Rect& rect) {
  const bool right = point.x >= rect.midX();
  const bool bottom = point.y >= rect.midY();
  if (bottom) return right ? WindowResizeCorner::bottomRight : WindowResizeCorner::bottomLeft;
  return right ? WindowResizeCorner::topRight : WindowResizeCorner::topLeft;
}

Point anchor(WindowResizeCorner corner, const Rect& rect, double inset) {
  return {movesLeft(corner) ? rect.minX() + inset : rect.maxX() - inset,
          movesTop(corner) ? rect.minY() + inset : rect.maxY() - inset};
}

Rect predictedFrame(WindowResizeCorner corner, const Rect& start, Point delta, const std::optional<Rect>& visible) {
  const bool left = movesLeft(corner), top = movesTop(corner);
  const double width = std::max(40.0, left ? start.absWidth() - delta.x : start.absWidth() + delta.x);
  const double height = std::max(40.0, top ? start.absHeight() - delta.y : start.absHeight() + delta.y);
  double minX = left ? start.maxX() - width : start.minX();
  double maxX = minX + width;
  double minY = top ? start.maxY() - height : start.minY();
  double maxY = minY + height;
  if (visible) {
    if (left) {
      minX = std::max(minX, visible->minX());
    } else {
      maxX = std::min(maxX, visible->maxX());
    }
    if (top) {
      minY = std::max(minY, visible->minY());
    } else {
      maxY = std::min(maxY, visible->maxY());
    }
  }
  return Rect(minX, minY, std::max(0.0, maxX - minX), std::max(0.0, maxY - minY));
}
}  // namespace window_resize_corner

std::optional<WindowResizeTranslation> WindowResizeTranslation::make(Point start, const Rect& window) {
  if (!start.isFinite() || !isUsable(window) || !window.contains(start)) return std::nullopt;
  if (!(window.absWidth() > 10) || !(window.absHeight() > 10)) return std::nullopt;
  WindowResizeTranslation t;
  t.start = start;
  t.window = window;
  t.corner = window_resize_corner::nearest(start, window);
  t.anchor = window_resize_corner::anchor(t.corner, window, 5);
  return t;
}

Point WindowResizeTranslation::point(Point pointer) const {
  return {anchor.x + (pointer.x - start.x), anchor.y + (pointer.y - start.y)};
}

bool WindowResizeTranslation::hasMoved(Point pointer) const { return movedThreePoints(start, pointer); }

namespace WindowDragRestoreGeometry {
std::optional<Rect> frame(const Rect& original, const Rect& snapped, Point press, Point pointer) {
  if (!isUsable(original) || !isUsable(snapped) || !press.isFinite() || !pointer.isFinite()) return std::nullopt;
  if (!snapped.contains(press)) return std::nullopt;
  const Rect s = snapped.standardized();
  if (!(press.y >= s.maxY() - std::min(96.0, s.height))) return std::nullopt;
  const double depth = std::clamp(s.maxY() - press.y, 0.0, 32.0);
  const double share = std::clamp((press.x - s.minX()) / s.width, 0.0, 1.0);
  const double w = original.absWidth(), h = original.absHeight();
  return Rect(std::round(pointer.x - w * share), std::round(pointer.y + depth - h), w, h);
}
}  // namespace WindowDragRestoreGeometry

namespace WindowFrameInterpolation {
std::optional<Rect> frame(const Rect& from, const Rect& to, double progress) {
  if (!isUsable(from) || !isUsable(to) || !std::isfinite(progress)) return std::nullopt;
  if (progress <= 0) return from;
  if (progress >= 1) return to;
  const double t = progress * progress * (3 - 2 * progress);
  return Rect(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.width + (to.width - from.width) * t,
              from.height + (to.height - from.height) * t);
}
}  // namespace WindowFrameInterpolation

namespace WindowThumbnailCornerPolicy {
double radius(Size thumbnail) {
  if (std::isfinite(thumbnail.width) && thumbnail.width > 0 && std::isfinite(thumbnail.height) &&
      thumbnail.height > 0) {
    return std::min(thumbnail.width, thumbnail.height) * referenceRadius / referenceShortSide;
  }
  return 0;
}
}  // namespace WindowThumbnailCornerPolicy

namespace WindowTransition {
double normalized(double duration) {
  if (!std::isfinite(duration)) return 0;
  return std::clamp(duration, 0.0, maximumDuration);
}
}  // namespace WindowTransition

}  // namespace corvane
