#include "core/vocabulary/TrackpadTripleLayout.h"

#include <cmath>

namespace corvane {

std::string symbol(TrackpadDirection direction) { return "arrow." + std::string(rawValue(direction)); }

std::string titleKey(TrackpadTripleLayout layout) { return "trackpad.layouts." + std::string(rawValue(layout)); }

std::string_view symbol(TrackpadTripleLayout layout) {
  switch (layout) {
    case TrackpadTripleLayout::columns: return "rectangle.split.3x1";
    case TrackpadTripleLayout::rows: return "rectangle.grid.1x3";
  }
  return "rectangle.split.3x1";
}

namespace {

// The parts between boundaries b[0..3] along the layout's length.
std::vector<Rect> partsFromBoundaries(TrackpadTripleLayout layout, const Rect& area, const std::array<double, 4>& b) {
  std::vector<Rect> out;
  out.reserve(3);
  for (int i = 0; i < 3; ++i) {
    const double length = b[i + 1] - b[i];
    if (layout == TrackpadTripleLayout::columns) {
      out.push_back(Rect(area.minX() + b[i], area.minY(), length, area.height));
    } else {
      out.push_back(Rect(area.minX(), area.maxY() - b[i + 1], area.width, length));
    }
  }
  return out;
}

double lengthOf(TrackpadTripleLayout layout, const Rect& area) {
  return layout == TrackpadTripleLayout::columns ? area.width : area.height;
}

}  // namespace

std::vector<Rect> frames(TrackpadTripleLayout layout, const Rect& area) {
  if (!isUsable(area)) return {};
  const double length = lengthOf(layout, area);
  std::array<double, 4> b{};
  for (int k = 0; k <= 3; ++k) b[k] = roundHalfAway(length * k / 3);
  return partsFromBoundaries(layout, area, b);
}

std::optional<std::vector<Rect>> frames(TrackpadTripleLayout layout, const Rect& area,
                                                    const std::vector<double>& minimumLengths) {
  if (!isUsable(area) || minimumLengths.size() != 3) return std::nullopt;
  std::array<double, 3> minimum{};
  for (int i = 0; i < 3; ++i) {
    const double m = minimumLengths[i];
    if (!std::isfinite(m) || m < 0) return std::nullopt;
    minimum[i] = std::ceil(m);
  }
  const double length = lengthOf(layout, area);
  if (length < minimum[0] + minimum[1] + minimum[2]) return std::nullopt;

  std::array<double, 3> size{};
  std::array<bool, 3> open{true, true, true};
  int openCount = 3;
  double remaining = length;
  while (openCount > 0) {
    const double share = remaining / openCount;
    bool anyTooSmall = false;
    for (int i = 0; i < 3; ++i) {
      if (open[i] && minimum[i] > share) anyTooSmall = true;
    }
    if (!anyTooSmall) {
      for (int i = 0; i < 3; ++i) {
        if (open[i]) size[i] = share;
      }
      break;
    }
    for (int i = 0; i < 3; ++i) {
      if (open[i] && minimum[i] > share) {
        size[i] = minimum[i];
        remaining -= minimum[i];
        open[i] = false;
        --openCount;
      }
    }
  }
  std::array<double, 4> b{};
  b[0] = 0;
  b[1] = roundHalfAway(size[0]);
  b[2] = roundHalfAway(b[1] + size[1]);
  b[3] = length;  // the last part takes exactly the rest
  return partsFromBoundaries(layout, area, b);
}

}  // namespace corvane
