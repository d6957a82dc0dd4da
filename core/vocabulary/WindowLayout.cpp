#include "core/vocabulary/WindowLayout.h"

#include <algorithm>

namespace corvane {

using L = WindowLayout;

std::string titleKey(WindowLayout layout) { return "windowLayout." + std::string(rawValue(layout)); }

std::string_view symbolName(WindowLayout layout) {
  switch (layout) {
    case L::leftHalf: return "rectangle.lefthalf.inset.filled";
    case L::rightHalf: return "rectangle.righthalf.inset.filled";
    case L::topHalf: return "rectangle.tophalf.filled";
    case L::bottomHalf: return "rectangle.bottomhalf.filled";
    case L::topLeftQuarter: return "rectangle.inset.topleft.filled";
    case L::topRightQuarter: return "rectangle.inset.topright.filled";
    case L::bottomLeftQuarter: return "rectangle.inset.bottomleft.filled";
    case L::bottomRightQuarter: return "rectangle.inset.bottomright.filled";
    case L::leftThird: return "rectangle.lefthalf.filled";
    case L::centerThird: return "rectangle.center.inset.filled";
    case L::rightThird: return "rectangle.righthalf.filled";
    case L::leftTwoThirds: return "rectangle.lefthalf.filled";
    case L::rightTwoThirds: return "rectangle.righthalf.filled";
    case L::topThird: return "rectangle.tophalf.filled";
    case L::middleThird: return "rectangle.center.inset.filled";
    case L::bottomThird: return "rectangle.bottomhalf.filled";
    case L::topTwoThirds: return "rectangle.tophalf.filled";
    case L::bottomTwoThirds: return "rectangle.bottomhalf.filled";
    case L::maximize: return "rectangle.fill";
    case L::center: return "rectangle.center.inset.filled";
  }
  return {};
}

bool isFractional(WindowLayout layout) {
  return static_cast<int>(layout) >= static_cast<int>(L::leftThird) &&
         static_cast<int>(layout) <= static_cast<int>(L::bottomTwoThirds);
}

std::optional<WindowLayout> halfFallback(WindowLayout layout) {
  switch (layout) {
    case L::leftThird:
    case L::leftTwoThirds: return L::leftHalf;
    case L::rightThird:
    case L::rightTwoThirds: return L::rightHalf;
    case L::topThird:
    case L::topTwoThirds: return L::topHalf;
    case L::bottomThird:
    case L::bottomTwoThirds: return L::bottomHalf;
    default: return std::nullopt;
  }
}

std::optional<Rect> frame(WindowLayout layout, const Rect& current, const Rect& visible) {
  if (!isUsable(current) || !isUsable(visible)) return std::nullopt;
  const Rect v = visible.standardized();
  const double X = v.x, Y = v.y, W = v.width, H = v.height, T = v.maxY();
  // Thirds are differences of rounded boundaries, so the three parts always add up to W (or H).
  const double w3 = roundHalfAway(W / 3), w23 = roundHalfAway(2 * W / 3);
  const double h3 = roundHalfAway(H / 3), h23 = roundHalfAway(2 * H / 3);
  switch (layout) {
    case L::leftHalf: return Rect(X, Y, W / 2, H);
    case L::rightHalf: return Rect(X + W / 2, Y, W / 2, H);
    case L::topHalf: return Rect(X, Y + H / 2, W, H / 2);
    case L::bottomHalf: return Rect(X, Y, W, H / 2);
    case L::topLeftQuarter: return Rect(X, Y + H / 2, W / 2, H / 2);
    case L::topRightQuarter: return Rect(X + W / 2, Y + H / 2, W / 2, H / 2);
    case L::bottomLeftQuarter: return Rect(X, Y, W / 2, H / 2);
    case L::bottomRightQuarter: return Rect(X + W / 2, Y, W / 2, H / 2);
    case L::leftThird: return Rect(X, Y, w3, H);
    case L::centerThird: return Rect(X + w3, Y, w23 - w3, H);
    case L::rightThird: return Rect(X + w23, Y, W - w23, H);
    case L::leftTwoThirds: return Rect(X, Y, w23, H);
    case L::rightTwoThirds: return Rect(X + w3, Y, W - w3, H);
    case L::topThird: return Rect(X, T - h3, W, h3);
    case L::middleThird: return Rect(X, T - h23, W, h23 - h3);
    case L::bottomThird: return Rect(X, Y, W, H - h23);
    case L::topTwoThirds: return Rect(X, T - h23, W, h23);
    case L::bottomTwoThirds: return Rect(X, Y, W, H - h3);
    case L::maximize: return std::nullopt;
    case L::center: {
      const Rect c = current.standardized();
      const double w = c.width, h = c.height;
      // A window taller than the area keeps its top edge at the area's top.
      return Rect(v.midX() - w / 2, std::min(T - h, v.midY() - h / 2), w, h);
    }
  }
  return std::nullopt;
}

std::optional<Rect> frameForFixedWindow(WindowLayout layout, const Rect& current, const Rect& visible) {
  if (!isUsable(current) || !isUsable(visible)) return std::nullopt;
  const Rect v = visible.standardized();
  const Rect c = current.standardized();
  const double w = c.width, h = c.height;
  double x = v.midX() - w / 2;
  switch (layout) {
    case L::leftHalf:
    case L::topLeftQuarter:
    case L::bottomLeftQuarter:
    case L::leftThird:
    case L::leftTwoThirds: x = v.minX(); break;
    case L::rightHalf:
    case L::topRightQuarter:
    case L::bottomRightQuarter:
    case L::rightThird:
    case L::rightTwoThirds: x = v.maxX() - w; break;
    default: break;
  }
  double y = v.midY() - h / 2;
  switch (layout) {
    case L::topHalf:
    case L::topLeftQuarter:
    case L::topRightQuarter:
    case L::topThird:
    case L::topTwoThirds:
    case L::maximize: y = v.maxY() - h; break;
    case L::bottomHalf:
    case L::bottomLeftQuarter:
    case L::bottomRightQuarter:
    case L::bottomThird:
    case L::bottomTwoThirds: y = v.minY(); break;
    default: break;
  }
  return Rect(roundHalfAway(x), roundHalfAway(y), w, h);
}

std::optional<Rect> halfFallbackFrame(WindowLayout layout, const Rect& current, const Rect& visible) {
  if (!isUsable(current) || !isUsable(visible)) return std::nullopt;
  const Rect v = visible.standardized();
  switch (layout) {
    case L::centerThird: return Rect(v.x + v.width / 4, v.y, v.width / 2, v.height);
    case L::middleThird: return Rect(v.x, v.y + v.height / 4, v.width, v.height / 2);
    default: break;
  }
  if (auto half = halfFallback(layout)) return frame(*half, current, visible);
  return std::nullopt;
}

std::optional<size_t> screenIndex(const Rect& frame, std::span<const Rect> screens) {
  if (!isUsable(frame)) return std::nullopt;
  std::optional<size_t> best;
  double bestArea = 0;
  for (size_t i = 0; i < screens.size(); ++i) {
    if (!isUsable(screens[i])) continue;
    auto overlap = frame.intersection(screens[i]);
    if (!overlap) continue;
    const double area = overlap->width * overlap->height;
    if (area > bestArea) {
      best = i;
      bestArea = area;
    }
  }
  return best;
}

std::optional<size_t> sourceScreenIndex(const Rect& frame, std::span<const Rect> screens) {
  if (!isUsable(frame) || screens.empty()) return std::nullopt;
  const Point centre = frame.center();
  for (size_t i = 0; i < screens.size(); ++i) {
    if (screens[i].contains(centre)) return i;
  }
  return 0;
}

}  // namespace corvane
