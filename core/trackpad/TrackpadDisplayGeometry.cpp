#include "core/trackpad/TrackpadDisplayGeometry.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace corvane {

std::optional<uint32_t> TrackpadDisplayGeometry::neighbor(uint32_t from, TrackpadDirection direction,
                                                           const std::vector<WindowPanelDisplay>& displays) {
  if (displays.size() < 2) return std::nullopt;
  std::set<uint32_t> ids;
  for (const auto& d : displays) ids.insert(d.id);
  if (ids.size() != displays.size()) return std::nullopt;
  const auto source = std::find_if(displays.begin(), displays.end(), [from](const auto& d) { return d.id == from; });
  if (source == displays.end()) return std::nullopt;
  for (const auto& d : displays) {
    if (!isUsable(d.frame)) return std::nullopt;
  }

  struct Candidate {
    uint32_t id;
    bool overlaps;
    double squaredDistance;
  };
  const bool horizontal = direction == TrackpadDirection::left || direction == TrackpadDirection::right;
  const Rect& s = source->frame;
  std::optional<Candidate> best;
  for (const auto& d : displays) {
    if (d.id == from) continue;
    const Rect& f = d.frame;
    const double dx = f.midX() - s.midX();
    const double dy = f.midY() - s.midY();
    double forward = 0;
    switch (direction) {
      case TrackpadDirection::right: forward = dx; break;
      case TrackpadDirection::left: forward = -dx; break;
      case TrackpadDirection::up: forward = dy; break;
      case TrackpadDirection::down: forward = -dy; break;
    }
    if (!(forward > 1)) continue;
    const double overlap = horizontal ? std::min(f.maxY(), s.maxY()) - std::max(f.minY(), s.minY())
                                      : std::min(f.maxX(), s.maxX()) - std::max(f.minX(), s.minX());
    const double across = horizontal ? std::fabs(dy) : std::fabs(dx);
    // Overlapping on the other axis, or within 45 degrees of the direction.
    if (!(overlap > 0 || forward >= across)) continue;
    const Candidate c{d.id, overlap > 0, dx * dx + dy * dy};
    const auto better = [](const Candidate& a, const Candidate& b) {
      if (a.overlaps != b.overlaps) return a.overlaps;
      if (a.squaredDistance != b.squaredDistance) return a.squaredDistance < b.squaredDistance;
      return a.id < b.id;
    };
    if (!best || better(c, *best)) best = c;
  }
  if (!best) return std::nullopt;
  return best->id;
}

std::optional<Rect> TrackpadDisplayGeometry::transferredFrame(const Rect& current, const Rect& source,
                                                               const Rect& destination, bool canResize) {
  if (!isUsable(current) || !isUsable(source) || !isUsable(destination)) return std::nullopt;
  if (!canResize && (current.width > destination.width || current.height > destination.height)) return std::nullopt;
  const double width = std::min(current.width, destination.width);
  const double height = std::min(current.height, destination.height);
  double u = source.width > current.width ? (current.minX() - source.minX()) / (source.width - current.width) : 0.5;
  double v =
      source.height > current.height ? (source.maxY() - current.maxY()) / (source.height - current.height) : 0.5;
  u = std::clamp(u, 0.0, 1.0);
  v = std::clamp(v, 0.0, 1.0);
  const double x = destination.minX() + (destination.width - width) * u;
  const double y = destination.maxY() - height - (destination.height - height) * v;
  return Rect(roundHalfAway(x), roundHalfAway(y), width, height);
}

bool TrackpadFullscreenToolbarPolicy::permitsLinkedWindow(const Rect& nativeFrame, const Rect& documentFrame,
                                                          Point point, bool isFullScreen, bool isHitWindowOrAncestor,
                                                          bool hitNativeWindowMatches) {
  if (!(isFullScreen && isHitWindowOrAncestor && hitNativeWindowMatches)) return false;
  if (!isUsable(nativeFrame) || !isUsable(documentFrame) || !point.isFinite()) return false;
  if (!nativeFrame.contains(point)) return false;
  if (!(documentFrame.height - nativeFrame.height > 96)) return false;
  if (std::fabs(nativeFrame.minX() - documentFrame.minX()) > 2 || std::fabs(nativeFrame.maxX() - documentFrame.maxX()) > 2) {
    return false;
  }
  // A toolbar inside the top of the window.
  const bool inside = documentFrame.contains(point) && nativeFrame.height >= 12 && nativeFrame.height <= 96 &&
                      std::fabs(nativeFrame.minY() - documentFrame.minY()) <= 2 &&
                      nativeFrame.maxY() <= documentFrame.minY() + 96;
  // A toolbar just above the window, overlapping its top by at most 48 points.
  const double startsAbove = documentFrame.minY() - nativeFrame.minY();
  const double reachesInto = nativeFrame.maxY() - documentFrame.minY();
  const bool above = nativeFrame.height >= 12 && nativeFrame.height <= 192 && startsAbove > 0 && startsAbove <= 160 &&
                     reachesInto >= 0 && reachesInto <= 48;
  return inside || above;
}

}  // namespace corvane
