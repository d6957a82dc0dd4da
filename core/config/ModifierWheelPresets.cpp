#include "core/config/ModifierWheelPresets.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace ModifierWheelPresetRules {

namespace {

using Trigger = ModifierWheelPresetTrigger;
constexpr int64_t kUp = 101;
constexpr int64_t kDown = 102;
constexpr double kTolerance = 1e-6;

// In the order a pair is looked for.
std::vector<Trigger> candidateTriggers() {
  return {Trigger::modifier(ModifierSet::command), Trigger::modifier(ModifierSet::shift),
          Trigger::modifier(ModifierSet::option),  Trigger::modifier(ModifierSet::control),
          Trigger::modifier(ModifierSet::function), Trigger::noModifier(),
          Trigger::heldMouseButton(4),             Trigger::heldMouseButton(5)};
}

struct WheelTriggers {
  MouseTrigger up;
  MouseTrigger down;
};

std::optional<WheelTriggers> wheelTriggers(const Trigger& trigger) {
  if (auto* m = std::get_if<Trigger::Modifier>(&trigger.value)) {
    return WheelTriggers{MouseTrigger(kUp, m->modifiers), MouseTrigger(kDown, m->modifiers)};
  }
  if (auto* h = std::get_if<Trigger::HeldMouseButton>(&trigger.value)) {
    return WheelTriggers{MouseTrigger(h->button, ModifierSet(), kUp), MouseTrigger(h->button, ModifierSet(), kDown)};
  }
  if (trigger.is<Trigger::NoModifier>()) {
    return WheelTriggers{MouseTrigger(kUp, ModifierSet()), MouseTrigger(kDown, ModifierSet())};
  }
  return std::nullopt;
}

const ScrollSpec* configuredScroll(const MouseMapping& m) {
  auto* c = m.action.getIf<MappingAction::ConfiguredScroll>();
  return c ? &c->value : nullptr;
}

std::optional<ZoomAction> zoomAction(const MouseMapping& m) {
  auto* z = m.action.getIf<MappingAction::Zoom>();
  if (!z) return std::nullopt;
  return z->value;
}

bool tagged(const MouseMapping& m, ModifierWheelPresetKind kind) { return m.wheelModifierPreset == kind; }

bool isPinchPair(const MouseMapping& u, const MouseMapping& d) {
  auto a = zoomAction(u);
  auto b = zoomAction(d);
  return a && b &&
         ((*a == ZoomAction::pinchZoomIn && *b == ZoomAction::pinchZoomOut) ||
          (*a == ZoomAction::pinchZoomOut && *b == ZoomAction::pinchZoomIn));
}

bool near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

bool hasShape(ModifierWheelPresetKind kind, const MouseMapping& u, const MouseMapping& d) {
  const bool bothTagged = tagged(u, kind) && tagged(d, kind);
  if (kind == ModifierWheelPresetKind::zoom && bothTagged && isPinchPair(u, d)) return true;
  const ScrollSpec* us = configuredScroll(u);
  const ScrollSpec* ds = configuredScroll(d);
  if (!us || !ds || us->mode != ScrollMode::linear || ds->mode != ScrollMode::linear) return false;
  if (!near(us->sensitivity, ds->sensitivity)) return false;
  const double s = us->sensitivity;
  switch (kind) {
    case ModifierWheelPresetKind::speedShift:
    case ModifierWheelPresetKind::quick:
    case ModifierWheelPresetKind::precise: {
      if (!us->modifiers.isEmpty() || !ds->modifiers.isEmpty()) return false;
      if (us->direction != ScrollDirection::up || ds->direction != ScrollDirection::down) return false;
      if (!near(s, 1.0) && !near(s, -1.0)) return false;
      if (kind == ModifierWheelPresetKind::speedShift) return !u.wheelModifierPreset.has_value();
      if (kind == ModifierWheelPresetKind::quick) return s > 0;
      return s < 0;
    }
    case ModifierWheelPresetKind::zoom: {
      const ModifierSet expected = bothTagged ? ModifierSet::command : ModifierSet::control;
      if (us->modifiers != expected || ds->modifiers != expected) return false;
      return (us->direction == ScrollDirection::up && ds->direction == ScrollDirection::down) ||
             (us->direction == ScrollDirection::down && ds->direction == ScrollDirection::up);
    }
    case ModifierWheelPresetKind::horizontal: {
      if (!us->modifiers.isEmpty() || !ds->modifiers.isEmpty()) return false;
      return (us->direction == ScrollDirection::left && ds->direction == ScrollDirection::right) ||
             (us->direction == ScrollDirection::right && ds->direction == ScrollDirection::left);
    }
  }
  return false;
}

struct Pair {
  Trigger trigger;
  size_t up;
  size_t down;
};

std::optional<size_t> firstEnabled(const std::vector<MouseMapping>& mappings, const MouseTrigger& trigger) {
  for (size_t i = 0; i < mappings.size(); ++i) {
    if (mappings[i].isEnabled && mappings[i].trigger == trigger) return i;
  }
  return std::nullopt;
}

std::optional<Pair> findPair(ModifierWheelPresetKind kind, const std::vector<MouseMapping>& mappings) {
  for (const Trigger& t : candidateTriggers()) {
    auto w = wheelTriggers(t);
    auto u = firstEnabled(mappings, w->up);
    auto d = firstEnabled(mappings, w->down);
    if (u && d && hasShape(kind, mappings[*u], mappings[*d])) return Pair{t, *u, *d};
  }
  return std::nullopt;
}

ModifierWheelPresetState defaultState() { return ModifierWheelPresetState{}; }

ModifierWheelPresetState pairState(ModifierWheelPresetKind kind, const Trigger& trigger, const MouseMapping& u) {
  if (kind == ModifierWheelPresetKind::zoom && tagged(u, kind)) {
    auto z = zoomAction(u);
    if (z == ZoomAction::pinchZoomIn || z == ZoomAction::pinchZoomOut) {
      return ModifierWheelPresetState::make(trigger, 1.0, z == ZoomAction::pinchZoomOut,
                                            VariableWheelSpeedMode::accelerated);
    }
  }
  if (const ScrollSpec* spec = configuredScroll(u)) {
    const double s = spec->sensitivity;
    bool reversed = false;
    if (kind == ModifierWheelPresetKind::horizontal) reversed = spec->direction == ScrollDirection::right;
    if (kind == ModifierWheelPresetKind::zoom) reversed = spec->direction == ScrollDirection::down;
    return ModifierWheelPresetState::make(trigger, std::pow(2.0, s), reversed,
                                          s < 0 ? VariableWheelSpeedMode::precise : VariableWheelSpeedMode::accelerated);
  }
  return defaultState();
}

double sensitivityForMultiplier(double multiplier) {
  if (multiplier <= 0.5) return -1.0;
  return std::log2(std::min(multiplier, 2.0));
}

}  // namespace

ModifierWheelPresetState state(ModifierWheelPresetKind kind, const std::vector<MouseMapping>& mappings) {
  auto pair = findPair(kind, mappings);
  if (!pair) return defaultState();
  return pairState(kind, pair->trigger, mappings[pair->up]);
}

std::vector<WheelModifierBinding> runtimeBindings(const std::vector<MouseMapping>& mappings) {
  std::vector<WheelModifierBinding> out;
  for (auto kind : {ModifierWheelPresetKind::horizontal, ModifierWheelPresetKind::zoom, ModifierWheelPresetKind::quick,
                    ModifierWheelPresetKind::precise}) {
    auto pair = findPair(kind, mappings);
    if (!pair) continue;
    const MouseMapping& u = mappings[pair->up];
    const MouseMapping& d = mappings[pair->down];
    Trigger trigger = u.trigger.chordButton      ? Trigger::heldMouseButton(u.trigger.sourceButton)
                      : !u.trigger.modifiers.isEmpty() ? Trigger::modifier(u.trigger.modifiers)
                                                 : Trigger::noModifier();
    WheelModifierBinding b;
    b.kind = kind;
    b.state = pairState(kind, trigger, u);
    b.mappingIDs = {u.id, d.id};
    b.isModern = tagged(u, kind) && tagged(d, kind);
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<MouseTrigger> triggers(ModifierWheelPresetKind kind, const std::vector<MouseMapping>& mappings) {
  auto pair = findPair(kind, mappings);
  if (!pair) return {};
  return {mappings[pair->up].trigger, mappings[pair->down].trigger};
}

bool canUse(const ModifierWheelPresetTrigger& trigger, ModifierWheelPresetKind kind,
            const std::vector<MouseMapping>& mappings) {
  auto w = wheelTriggers(trigger);
  if (!w) return true;
  auto pair = findPair(kind, mappings);
  for (size_t i = 0; i < mappings.size(); ++i) {
    if (pair && (i == pair->up || i == pair->down)) continue;
    const MouseTrigger& t = mappings[i].trigger;
    if (t.pressKind != ButtonPressKind::single || t.requiresLongPress) continue;
    if (t == w->up || t == w->down) return false;
  }
  return true;
}

bool canUse(ModifierSet modifiers, ModifierWheelPresetKind kind, const std::vector<MouseMapping>& mappings) {
  return canUse(Trigger::modifier(modifiers), kind, mappings);
}

std::vector<MouseMapping> makeMappings(ModifierWheelPresetKind kind, const ModifierWheelPresetTrigger& trigger,
                                       const ModifierWheelPresetState& state, bool modern) {
  auto w = wheelTriggers(trigger);
  if (!w) return {};
  ModifierSet modifiers;
  ScrollDirection upDirection = ScrollDirection::up;
  ScrollDirection downDirection = ScrollDirection::down;
  double sensitivity = 0;
  switch (kind) {
    case ModifierWheelPresetKind::horizontal:
      upDirection = ScrollDirection::left;
      downDirection = ScrollDirection::right;
      if (state.isReversed) std::swap(upDirection, downDirection);
      sensitivity = sensitivityForMultiplier(state.speedMultiplier);
      break;
    case ModifierWheelPresetKind::zoom:
      modifiers = modern ? ModifierSet::command : ModifierSet::control;
      if (state.isReversed) std::swap(upDirection, downDirection);
      sensitivity = sensitivityForMultiplier(state.speedMultiplier);
      break;
    case ModifierWheelPresetKind::speedShift:
      sensitivity = state.speedMode == VariableWheelSpeedMode::accelerated ? std::log2(2.0) : std::log2(0.5);
      break;
    case ModifierWheelPresetKind::quick: sensitivity = 1; break;
    case ModifierWheelPresetKind::precise: sensitivity = -1; break;
  }
  sensitivity = std::clamp(sensitivity, -1.0, 1.0);
  const bool tag = kind == ModifierWheelPresetKind::quick || kind == ModifierWheelPresetKind::precise || modern;

  std::vector<MouseMapping> out;
  for (auto [trig, direction] : {std::pair{w->up, upDirection}, std::pair{w->down, downDirection}}) {
    ScrollSpec spec = ScrollSpec::make(direction, ScrollMode::linear, modifiers, 0, sensitivity,
                                       ScrollBehavior::verticalAndHorizontal, ScrollInputMode::mouse,
                                       ScrollSpec::defaultSpeed, false);
    MouseMapping m;
    m.id = Uuid::random();
    m.trigger = trig;
    m.action = MappingAction::configuredScroll(spec);
    m.isEnabled = true;
    if (tag) m.wheelModifierPreset = kind;
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<MouseMapping> makeMappings(ModifierWheelPresetKind kind, ModifierSet modifier,
                                       const ModifierWheelPresetState& state) {
  return makeMappings(kind, Trigger::modifier(modifier), state, false);
}

std::vector<MouseMapping> applying(const ModifierWheelPresetState& state, ModifierWheelPresetKind kind,
                                   std::vector<MouseMapping> mappings) {
  if (auto pair = findPair(kind, mappings)) {
    const Uuid up = mappings[pair->up].id;
    const Uuid down = mappings[pair->down].id;
    std::erase_if(mappings, [&](const MouseMapping& m) { return m.id == up || m.id == down; });
  }
  if (!state.trigger.isEnabled()) return mappings;
  if (!canUse(state.trigger, kind, mappings)) return mappings;
  for (auto& m : makeMappings(kind, state.trigger, state, false)) mappings.push_back(std::move(m));
  return mappings;
}

}  // namespace ModifierWheelPresetRules

namespace WheelActionDisplayPolicy {

// The direction a wheel input scrolls is the physical settings' own answer.
std::optional<MappingAction> effectiveScrollAction(WheelInputDirection direction,
                                                   const std::optional<MappingAction>& mappingAction,
                                                   const PhysicalWheelSettings& physicalSettings) {
  if (!mappingAction) return MappingAction::scroll(physicalSettings.outputDirection(direction, std::nullopt));
  if (auto* s = mappingAction->getIf<MappingAction::Scroll>())
    return MappingAction::scroll(physicalSettings.outputDirection(direction, s->value));
  if (auto* c = mappingAction->getIf<MappingAction::ConfiguredScroll>()) {
    if (c->value.direction == ScrollDirection::autoDirection) return std::nullopt;
    ScrollSpec spec = c->value;
    spec.direction = physicalSettings.outputDirection(direction, spec.direction);
    return MappingAction::configuredScroll(spec);
  }
  return std::nullopt;
}

}  // namespace WheelActionDisplayPolicy

}  // namespace corvane
