#include "core/config/ExtendedControlMapping.h"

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

ExtendedControlMapping ExtendedControlMapping::fromJson(const JsonIn& in) {
  in.requireObject();
  ExtendedControlMapping m;
  m.id = in.required<Uuid>("id");
  m.control = in.required<RegisteredPhysicalControl>("control");
  m.action = in.required<MappingAction>("action");
  m.isEnabled = in.required<bool>("isEnabled");
  m.screenZoomRestorePolicy = in.optional<ScreenZoomRestorePolicy>("screenZoomRestorePolicy");
  m.displayBrightnessTarget = in.optional<DisplayBrightnessTarget>("displayBrightnessTarget");
  m.dpiAdjustmentStep = in.optional<DPIAdjustmentStep>("dpiAdjustmentStep");
  m.windowTransitionDuration = in.optional<double>("windowTransitionDuration");
  return m;
}

Json ExtendedControlMapping::toJson() const {
  Json o = Json::object();
  o["id"] = id.uuidString();
  o["control"] = control.toJson();
  o["action"] = action.toJson();
  o["isEnabled"] = isEnabled;
  putOptional(o, "screenZoomRestorePolicy", screenZoomRestorePolicy);
  putOptional(o, "displayBrightnessTarget", displayBrightnessTarget);
  putOptional(o, "dpiAdjustmentStep", dpiAdjustmentStep);
  putOptional(o, "windowTransitionDuration", windowTransitionDuration);
  return o;
}

}  // namespace corvane
