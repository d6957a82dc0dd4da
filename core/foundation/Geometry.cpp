#include "core/foundation/Geometry.h"

#include <algorithm>

namespace corvane {

Rect Rect::standardized() const {
  Rect r = *this;
  if (r.width < 0) {
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}

bool Rect::contains(Point p) const {
  const Rect r = standardized();
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

bool Rect::containsRect(const Rect& other) const {
  const Rect a = standardized();
  const Rect b = other.standardized();
  return b.x >= a.x && b.y >= a.y && b.x + b.width <= a.x + a.width && b.y + b.height <= a.y + a.height;
}

std::optional<Rect> Rect::intersection(const Rect& other) const {
  const Rect a = standardized();
  const Rect b = other.standardized();
  const double left = std::max(a.x, b.x);
  const double bottom = std::max(a.y, b.y);
  const double right = std::min(a.x + a.width, b.x + b.width);
  const double top = std::min(a.y + a.height, b.y + b.height);
  // Written so that NaN edges also give no overlap.
  if (!(right >= left) || !(top >= bottom)) return std::nullopt;
  return Rect(left, bottom, right - left, top - bottom);
}

Rect Rect::insetBy(double dx, double dy) const {
  const Rect r = standardized();
  return Rect(r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy);
}

Rect Rect::offsetBy(double dx, double dy) const { return Rect(x + dx, y + dy, width, height); }

bool isUsable(const Rect& r) {
  const Rect s = r.standardized();
  return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.width) && std::isfinite(s.height) &&
         s.width > 0 && s.height > 0;
}

}  // namespace corvane
