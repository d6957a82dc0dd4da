#include "app/windows/WindowEngineTypes.h"

#include <cmath>
#include <tuple>

namespace corvane::windowengine {

bool WindowTargetID::operator==(const WindowTargetID& other) const {
  if (pid != other.pid || launchDate != other.launchDate || nativeWindowNumber != other.nativeWindowNumber) {
    return false;
  }
  if (!element || !other.element) return !element && !other.element;
  return platform::sameElement(element, other.element);
}

bool WindowTargetID::operator<(const WindowTargetID& other) const {
  const auto key = [](const WindowTargetID& i) {
    return std::make_tuple(i.pid, i.element ? i.element->owner() : nullptr, i.element ? i.element->element() : 0,
                           i.nativeWindowNumber, i.launchDate.has_value(),
                           i.launchDate ? i.launchDate->secondsSinceReferenceDate : 0.0);
  };
  return key(*this) < key(other);
}

size_t hashValue(const WindowTargetID& id) {
  size_t h = std::hash<int32_t>{}(id.pid);
  const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(id.launchDate ? 1 : 0);
  if (id.launchDate) mix(std::hash<double>{}(id.launchDate->secondsSinceReferenceDate));
  mix(id.element ? std::hash<const void*>{}(id.element->owner()) ^ std::hash<uint64_t>{}(id.element->element()) : 0);
  mix(id.nativeWindowNumber ? 1 : 0);
  if (id.nativeWindowNumber) mix(std::hash<int64_t>{}(*id.nativeWindowNumber));
  return h;
}

std::vector<Rect> displayFrames(const std::vector<WindowDisplay>& displays) {
  std::vector<Rect> frames;
  frames.reserve(displays.size());
  for (const auto& d : displays) frames.push_back(d.frame);
  return frames;
}

std::vector<Rect> workAreas(const std::vector<WindowDisplay>& displays) {
  std::vector<Rect> frames;
  frames.reserve(displays.size());
  for (const auto& d : displays) frames.push_back(d.visibleFrame);
  return frames;
}

bool framesMatch(const std::optional<Rect>& a, const Rect& b) {
  if (!a || !isUsable(*a) || !isUsable(b)) return false;
  const Rect x = a->standardized();
  const Rect y = b.standardized();
  return std::fabs(x.x - y.x) <= 2 && std::fabs(x.y - y.y) <= 2 && std::fabs(x.width - y.width) <= 2 &&
         std::fabs(x.height - y.height) <= 2;
}

std::string_view caseName(WindowActionResult result) {
  switch (result) {
    case WindowActionResult::applied: return "applied";
    case WindowActionResult::unavailable: return "unavailable";
    case WindowActionResult::insufficientWindows: return "insufficientWindows";
    case WindowActionResult::cannotFit: return "cannotFit";
    case WindowActionResult::spaceBoundary: return "spaceBoundary";
    case WindowActionResult::failed: return "failed";
  }
  return "unavailable";
}

}  // namespace corvane::windowengine
