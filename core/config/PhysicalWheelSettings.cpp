#include "core/config/PhysicalWheelSettings.h"

#include <cmath>
#include <cstdlib>

namespace corvane {

double WheelAxisSettings::clampedSpeed(double value) {
  // A value that is no number fails every comparison and would pass the clamp unchanged, so it
  // gets the neutral speed; an infinite one is clamped like any other.
  if (std::isnan(value)) return defaultSpeed;
  return speedRange.clamped(value);
}

WheelAxisSettings WheelAxisSettings::make(double speedMultiplier, bool isReversed) {
  return {clampedSpeed(speedMultiplier), isReversed};
}

WheelAxisSettings WheelAxisSettings::fromJson(const JsonIn& in) {
  in.requireObject();
  // One statement per key, in the stated order: the first bad key is the one reported.
  const double speedMultiplier = in.value("speedMultiplier", defaultSpeed);
  const bool isReversed = in.value("isReversed", false);
  return make(speedMultiplier, isReversed);
}

Json WheelAxisSettings::toJson() const {
  return Json{{"speedMultiplier", corvane::toJson(speedMultiplier)}, {"isReversed", isReversed}};
}

WheelReversalMode PhysicalWheelSettings::reversalMode() const {
  if (vertical.isReversed && horizontal.isReversed) return WheelReversalMode::all;
  if (vertical.isReversed) return WheelReversalMode::verticalOnly;
  if (horizontal.isReversed) return WheelReversalMode::horizontalOnly;
  return WheelReversalMode::defaultDirection;
}

PhysicalWheelSettings PhysicalWheelSettings::settingReversalMode(WheelReversalMode mode) const {
  PhysicalWheelSettings s = *this;
  s.vertical.isReversed = verticalIsReversed(mode);
  s.horizontal.isReversed = horizontalIsReversed(mode);
  s.usesUnifiedReversal = true;
  s.modifierDirectionFollowsWheel = true;
  return s;
}

PhysicalWheelSettings PhysicalWheelSettings::settingUnifiedReversal(bool reversed) const {
  PhysicalWheelSettings s = *this;
  s.vertical.isReversed = reversed;
  s.horizontal.isReversed = reversed;
  s.usesUnifiedReversal = true;
  s.modifierDirectionFollowsWheel = true;
  return s;
}

PhysicalWheelSettings PhysicalWheelSettings::settingUnifiedSpeed(WheelScrollSpeed speed) const {
  PhysicalWheelSettings s = *this;
  s.unifiedSpeed = speed;
  s.vertical.speedMultiplier = 1.0;
  s.horizontal.speedMultiplier = 1.0;
  return s;
}

const WheelAxisSettings& PhysicalWheelSettings::settings(WheelInputDirection direction) const {
  return wheel_direction::isVertical(direction) ? vertical : horizontal;
}

namespace {
ScrollDirection flipped(ScrollDirection d) {
  switch (d) {
    case ScrollDirection::up: return ScrollDirection::down;
    case ScrollDirection::down: return ScrollDirection::up;
    case ScrollDirection::left: return ScrollDirection::right;
    case ScrollDirection::right: return ScrollDirection::left;
    case ScrollDirection::autoDirection: return ScrollDirection::autoDirection;
  }
  return d;
}
}  // namespace

ScrollDirection PhysicalWheelSettings::outputDirection(WheelInputDirection direction,
                                                       std::optional<ScrollDirection> mappedDirection) const {
  const ScrollDirection d = mappedDirection.value_or(wheel_direction::defaultScrollDirection(direction));
  return settings(direction).isReversed ? flipped(d) : d;
}

PhysicalWheelSettings PhysicalWheelSettings::fromJson(const JsonIn& in) {
  in.requireObject();
  PhysicalWheelSettings s;
  s.vertical = in.value("vertical", WheelAxisSettings{});
  s.horizontal = in.value("horizontal", WheelAxisSettings{});
  s.unifiedSpeed = in.optional<WheelScrollSpeed>("unifiedSpeed");
  s.usesUnifiedReversal = in.value("usesUnifiedReversal", false);
  s.modifierDirectionFollowsWheel = in.value("modifierDirectionFollowsWheel", false);
  return s;
}

Json PhysicalWheelSettings::toJson() const {
  Json o{{"vertical", vertical.toJson()},
         {"horizontal", horizontal.toJson()},
         {"usesUnifiedReversal", usesUnifiedReversal},
         {"modifierDirectionFollowsWheel", modifierDirectionFollowsWheel}};
  putOptional(o, "unifiedSpeed", unifiedSpeed);
  return o;
}

namespace PhysicalWheelDeltaTransform {

int64_t apply(int64_t delta, double gain, bool isReversed) {
  if (delta == 0 || !std::isfinite(gain) || !(gain > 0)) return 0;
  const double magnitude = std::fabs(static_cast<double>(delta));
  double m = std::round(std::min(gain * magnitude, 1e12));
  if (m < 1) m = 1;
  int64_t result = static_cast<int64_t>(m);
  if (delta < 0) result = -result;
  return isReversed ? -result : result;
}

}  // namespace PhysicalWheelDeltaTransform

namespace MainWheelReverseRules {

namespace {

// Index of the first plain mapping of a wheel direction's control number.
std::optional<size_t> plainMapping(const std::vector<MouseMapping>& mappings, int64_t control) {
  for (size_t i = 0; i < mappings.size(); ++i) {
    const MouseTrigger& t = mappings[i].trigger;
    if (t.sourceButton == control && t.modifiers.isEmpty() && !t.chordButton &&
        t.pressKind == ButtonPressKind::single && !t.requiresLongPress)
      return i;
  }
  return std::nullopt;
}

std::optional<ScrollDirection> scrollDirection(const MappingAction& action) {
  if (auto* s = action.getIf<MappingAction::Scroll>()) return s->value;
  if (auto* c = action.getIf<MappingAction::ConfiguredScroll>()) return c->value.direction;
  return std::nullopt;
}

constexpr int64_t kUp = 101;
constexpr int64_t kDown = 102;

}  // namespace

bool isReversed(const std::vector<MouseMapping>& mappings) {
  auto up = plainMapping(mappings, kUp);
  auto down = plainMapping(mappings, kDown);
  if (!up || !down) return false;
  return scrollDirection(mappings[*up].action) == ScrollDirection::down &&
         scrollDirection(mappings[*down].action) == ScrollDirection::up;
}

bool canSetReversed(const std::vector<MouseMapping>& mappings) {
  for (int64_t control : {kUp, kDown}) {
    auto index = plainMapping(mappings, control);
    if (!index) continue;
    auto d = scrollDirection(mappings[*index].action);
    if (d != ScrollDirection::up && d != ScrollDirection::down) return false;
  }
  return true;
}

std::vector<MouseMapping> applying(bool reversed, std::vector<MouseMapping> mappings) {
  if (!canSetReversed(mappings)) return mappings;
  for (int64_t control : {kUp, kDown}) {
    const bool isUp = control == kUp;
    const ScrollDirection target =
        (isUp != reversed) ? ScrollDirection::up : ScrollDirection::down;  // up: natural up, reversed down
    auto index = plainMapping(mappings, control);
    if (index) {
      MouseMapping& m = mappings[*index];
      if (auto* c = std::get_if<MappingAction::ConfiguredScroll>(&m.action.value)) {
        c->value.direction = target;
      } else if (reversed) {
        m.action = MappingAction::scroll(target);
      } else {
        mappings.erase(mappings.begin() + static_cast<std::ptrdiff_t>(*index));
      }
    } else if (reversed) {
      MouseMapping m;
      m.id = Uuid::random();
      m.trigger = MouseTrigger(control, ModifierSet());
      m.action = MappingAction::scroll(target);
      m.isEnabled = true;
      mappings.push_back(std::move(m));
    }
  }
  return mappings;
}

}  // namespace MainWheelReverseRules

}  // namespace corvane
