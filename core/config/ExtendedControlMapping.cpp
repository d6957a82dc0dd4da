#include "core/config/ExtendedControlMapping.h"

#include "core/foundation/JsonFields.h"

namespace corvane {

MouseMapping ExtendedControlMapping::executionProxy() const {
  MouseMapping m;
  m.id = id;
  m.trigger = MouseTrigger(2, ModifierSet());
  m.action = action;
  m.isEnabled = isEnabled;
  m.screenZoomRestorePolicy = screenZoomRestorePolicy;
  m.displayBrightnessTarget = displayBrightnessTarget;
  m.dpiAdjustmentStep = dpiAdjustmentStep;
  m.windowTransitionDuration = windowTransitionDuration;
  return m;
}

bool ExtendedControlMapping::isSupportedByDirectExtendedInput() const {
  using A = MappingAction;
  if (action.is<A::DeviceControl>() || action.is<A::CanvasPan>() || action.is<A::WindowDrag>() ||
      action.is<A::WindowResize>())
    return false;
  if (auto* r = action.getIf<A::RepeatedActionSequence>())
    return r->value.executionMode != ActionSequenceExecutionMode::whileHeld;
  if (auto* c = action.getIf<A::MouseClick>()) return c->value.method != MouseClickMethod::hold;
  if (auto* s = action.getIf<A::ConfiguredScroll>()) return s->value.direction != ScrollDirection::autoDirection;
  return true;
}

namespace {
constexpr auto kExtendedControlMappingFields = jsonFields(
    jsonField("id", &ExtendedControlMapping::id), jsonField("control", &ExtendedControlMapping::control),
    jsonField("action", &ExtendedControlMapping::action), jsonField("isEnabled", &ExtendedControlMapping::isEnabled),
    jsonField("screenZoomRestorePolicy", &ExtendedControlMapping::screenZoomRestorePolicy),
    jsonField("displayBrightnessTarget", &ExtendedControlMapping::displayBrightnessTarget),
    jsonField("dpiAdjustmentStep", &ExtendedControlMapping::dpiAdjustmentStep),
    jsonField("windowTransitionDuration", &ExtendedControlMapping::windowTransitionDuration));
}  // namespace

ExtendedControlMapping ExtendedControlMapping::fromJson(const JsonIn& in) {
  return kExtendedControlMappingFields.decode(in);
}

Json ExtendedControlMapping::toJson() const { return kExtendedControlMappingFields.encode(*this); }

}  // namespace corvane
