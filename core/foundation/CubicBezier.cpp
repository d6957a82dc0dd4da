#include "core/foundation/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace corvane {

double cubicBezierTiming(double x, double x1, double y1, double x2, double y2) {
  if (!std::isfinite(x) || x <= 0) return 0;
  if (x >= 1) return 1;
  auto at = [](double t, double p1, double p2) {
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
  };
  // x(t) rises monotonically for control x in 0...1, so halving converges.
  double lo = 0;
  double hi = 1;
  for (int i = 0; i < 40; ++i) {
    double mid = (lo + hi) / 2;
    if (at(mid, x1, x2) < x) lo = mid;
    else hi = mid;
  }
  return at((lo + hi) / 2, y1, y2);
}

}  // namespace corvane
