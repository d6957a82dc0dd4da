#include "app/eventtap/EventTapHeldActions.h"

namespace corvane::eventtap_held {

std::optional<MouseClickSpec> mouseHoldSpec(const MappingAction& a) {
  if (const auto* m = a.getIf<MappingAction::Mouse>()) {
    if (m->value == MouseOutputAction::clickLock || !mouseButtonNumber(m->value)) return std::nullopt;
    if (m->value == MouseOutputAction::leftDoubleClick || m->value == MouseOutputAction::tripleClick) return std::nullopt;
    return MouseClickSpec::make(m->value, MouseClickMethod::single, ModifierSet());
  }
  if (const auto* c = a.getIf<MappingAction::MouseClick>()) {
    if (c->value.action == MouseOutputAction::clickLock || !mouseButtonNumber(c->value.action)) return std::nullopt;
    if (c->value.method != MouseClickMethod::single && c->value.method != MouseClickMethod::hold) return std::nullopt;
    return c->value;
  }
  return std::nullopt;
}

bool isWhileHeldSequence(const MappingAction& a) {
  const auto* s = a.getIf<MappingAction::RepeatedActionSequence>();
  return s != nullptr && s->value.executionMode == ActionSequenceExecutionMode::whileHeld;
}

}  // namespace corvane::eventtap_held
