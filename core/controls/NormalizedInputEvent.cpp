#include "core/controls/NormalizedInputEvent.h"

namespace corvane {

Json NormalizedInputEvent::toJson() const {
  Json o = Json::object();
  o["id"] = corvane::toJson(id);
  putOptional(o, "deviceID", deviceID);
  o["deviceAttribution"] = corvane::toJson(deviceAttribution);
  o["control"] = corvane::toJson(control);
  o["phase"] = corvane::toJson(phase);
  putOptional(o, "value", value);
  o["timestamp"] = corvane::toJson(timestamp);
  putOptional(o, "possibleDuplicateOf", possibleDuplicateOf);
  return o;
}

NormalizedInputEvent NormalizedInputEvent::fromJson(const JsonIn& in) {
  in.requireObject();
  NormalizedInputEvent e;
  e.id = in.required<Uuid>("id");
  e.deviceID = in.optional<LogicalDeviceID>("deviceID");
  e.deviceAttribution = in.required<InputDeviceAttribution>("deviceAttribution");
  e.control = in.required<PhysicalControl>("control");
  e.phase = in.required<NormalizedInputPhase>("phase");
  e.value = in.optional<int64_t>("value");
  e.timestamp = in.required<double>("timestamp");
  e.possibleDuplicateOf = in.optional<Uuid>("possibleDuplicateOf");
  return e;
}

}  // namespace corvane
