#include "core/trackpad/TrackpadSnapLayout.h"

namespace corvane {

namespace {

using Axis = TrackpadSnapLayout::Axis;
using Span = TrackpadSnapLayout::Span;
using Band = TrackpadSnapLayout::Band;

struct Parts {
  int from, to, of;
};

Parts spanParts(Span s) {
  switch (s) {
    case Span::leadingThird: return {0, 1, 3};
    case Span::leadingTwoThirds: return {0, 2, 3};
    case Span::middleThird: return {1, 2, 3};
    case Span::trailingTwoThirds: return {1, 3, 3};
    case Span::trailingThird: return {2, 3, 3};
    case Span::full: return {0, 3, 3};
  }
  return {0, 3, 3};
}

std::optional<Parts> bandParts(Band b) {
  switch (b) {
    case Band::full: return std::nullopt;
    case Band::leading: return Parts{0, 1, 2};
    case Band::trailing: return Parts{1, 2, 2};
    case Band::leadingThird: return Parts{0, 1, 3};
    case Band::leadingTwoThirds: return Parts{0, 2, 3};
    case Band::middleThird: return Parts{1, 2, 3};
    case Band::trailingTwoThirds: return Parts{1, 3, 3};
    case Band::trailingThird: return Parts{2, 3, 3};
  }
  return std::nullopt;
}

// Rounded boundaries of parts from...to of `of` along a length; the far end is exact.
std::pair<double, double> boundaries(double length, Parts p) {
  const double start = p.from == 0 ? 0 : roundHalfAway(length * p.from / p.of);
  const double end = p.to == p.of ? length : roundHalfAway(length * p.to / p.of);
  return {start, end};
}

// The band of a rectangle across the axis (leading: the top for horizontal, left for vertical).
Rect applyBand(const Rect& r, Axis axis, Band band) {
  auto parts = bandParts(band);
  if (!parts) return r;
  if (axis == Axis::horizontal) {
    auto [start, end] = boundaries(r.height, *parts);
    return Rect(r.x, r.maxY() - end, r.width, end - start);
  }
  auto [start, end] = boundaries(r.width, *parts);
  return Rect(r.minX() + start, r.y, end - start, r.height);
}

}  // namespace

std::optional<TrackpadSnapLayout> TrackpadSnapLayout::seed(TrackpadGesture gesture) {
  using G = TrackpadGesture;
  const auto h = [](Span s, Band b) { return TrackpadSnapLayout(Axis::horizontal, s, b); };
  switch (gesture) {
    case G::swipeLeft:
    case G::holdSwipeLeft: return h(Span::leadingThird, Band::full);
    case G::swipeRight:
    case G::holdSwipeRight: return h(Span::trailingThird, Band::full);
    case G::swipeUp:
    case G::continueSwipeUp:
    case G::holdSwipeUp: return nearMaximize();
    case G::swipeDown:
    case G::continueSwipeDown:
    case G::holdSwipeDown: return h(Span::full, Band::trailingThird);
    case G::swipeUpLeft: return h(Span::leadingThird, Band::leadingThird);
    case G::swipeUpRight: return h(Span::trailingThird, Band::leadingThird);
    case G::swipeDownLeft: return h(Span::leadingThird, Band::trailingThird);
    case G::swipeDownRight: return h(Span::trailingThird, Band::trailingThird);
    case G::hold: return h(Span::middleThird, Band::full);
    case G::pinchIn:
    case G::continuePinchIn:
    case G::pinchOut:
    case G::doubleTap: return std::nullopt;
  }
  return std::nullopt;
}

WindowLayout TrackpadSnapLayout::primaryLayout() const {
  using L = WindowLayout;
  const bool h = axis == Axis::horizontal;
  switch (span) {
    case Span::leadingThird: return h ? L::leftThird : L::topThird;
    case Span::leadingTwoThirds: return h ? L::leftTwoThirds : L::topTwoThirds;
    case Span::middleThird: return h ? L::centerThird : L::middleThird;
    case Span::trailingTwoThirds: return h ? L::rightTwoThirds : L::bottomTwoThirds;
    case Span::trailingThird: return h ? L::rightThird : L::bottomThird;
    case Span::full: return L::maximize;
  }
  return L::maximize;
}

std::optional<WindowLayout> TrackpadSnapLayout::secondaryLayout() const {
  using L = WindowLayout;
  const bool h = axis == Axis::horizontal;
  switch (band) {
    case Band::full: return std::nullopt;
    case Band::leading: return h ? L::topHalf : L::leftHalf;
    case Band::trailing: return h ? L::bottomHalf : L::rightHalf;
    case Band::leadingThird: return h ? L::topThird : L::leftThird;
    case Band::leadingTwoThirds: return h ? L::topTwoThirds : L::leftTwoThirds;
    case Band::middleThird: return h ? L::middleThird : L::centerThird;
    case Band::trailingTwoThirds: return h ? L::bottomTwoThirds : L::rightTwoThirds;
    case Band::trailingThird: return h ? L::bottomThird : L::rightThird;
  }
  return std::nullopt;
}

std::optional<Rect> TrackpadSnapLayout::frame(const Rect& visible) const {
  if (!isUsable(visible)) return std::nullopt;
  Rect r;
  if (isNearMaximize) {
    const double dx = visible.width * 0.05;
    const double dy = visible.height * 0.05;
    r = Rect(visible.x + dx, visible.y + dy, visible.width - 2 * dx, visible.height - 2 * dy);
  } else {
    if (axis == Axis::horizontal) {
      auto [start, end] = boundaries(visible.width, spanParts(span));
      r = Rect(visible.x + start, visible.y, end - start, visible.height);
    } else {
      auto [start, end] = boundaries(visible.height, spanParts(span));
      r = Rect(visible.x, visible.maxY() - end, visible.width, end - start);
    }
    r = applyBand(r, axis, band);
  }
  if (!isUsable(r)) return std::nullopt;
  return r;
}

std::vector<Rect> TrackpadSnapLayout::fallbackFrames(const Rect& visible) const {
  std::vector<Rect> out;
  const auto add = [&out](const Rect& r) {
    if (isUsable(r)) out.push_back(r);
  };
  if (!isUsable(visible)) return out;
  if (isNearMaximize) {
    add(visible);
    return out;
  }
  if (span == Span::full) {
    if (auto secondary = secondaryLayout()) {
      if (auto half = halfFallbackFrame(*secondary, visible, visible)) add(*half);
    }
    add(visible);
    return out;
  }
  auto half = halfFallbackFrame(primaryLayout(), visible, visible);
  if (!half) return out;
  if (band != Band::full) add(applyBand(*half, axis, band));
  add(*half);
  return out;
}

std::optional<Rect> TrackpadSnapLayout::frameForFixedWindow(const Rect& current, const Rect& visible) const {
  using L = WindowLayout;
  if (!isUsable(current) || !isUsable(visible)) return std::nullopt;
  const double w = current.width;
  const double h = current.height;
  const double centredX = visible.minX() + (visible.width - w) / 2;
  const double centredY = visible.minY() + (visible.height - h) / 2;
  if (isNearMaximize) return Rect(roundHalfAway(centredX), roundHalfAway(centredY), w, h);

  const L anchor = span == Span::full ? L::center : primaryLayout();
  double x = centredX;
  if (anchor == L::leftThird || anchor == L::leftTwoThirds) x = visible.minX();
  if (anchor == L::rightThird || anchor == L::rightTwoThirds) x = visible.maxX() - w;
  double y = centredY;
  if (anchor == L::topThird || anchor == L::topTwoThirds || anchor == L::maximize) y = visible.maxY() - h;
  if (anchor == L::bottomThird || anchor == L::bottomTwoThirds) y = visible.minY();
  Rect result(roundHalfAway(x), roundHalfAway(y), w, h);
  if (auto secondary = secondaryLayout()) {
    if (auto across = corvane::frameForFixedWindow(*secondary, current, visible)) {
      if (axis == Axis::horizontal) {
        result.y = across->y;
      } else {
        result.x = across->x;
      }
    }
  }
  return result;
}

}  // namespace corvane
