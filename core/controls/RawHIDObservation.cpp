#include "core/controls/RawHIDObservation.h"

namespace corvane {

Json RawHIDObservation::toJson() const {
  Json o = Json::object();
  o["id"] = corvane::toJson(id);
  o["logicalDeviceID"] = logicalDeviceID.toJson();
  o["endpointID"] = endpointID.toJson();
  o["reportID"] = reportID;
  o["bytes"] = corvane::toJson(bytes);
  o["timestamp"] = corvane::toJson(timestamp);
  return o;
}

RawHIDObservation RawHIDObservation::fromJson(const JsonIn& in) {
  in.requireObject();
  RawHIDObservation r;
  r.id = in.required<Uuid>("id");
  r.logicalDeviceID = in.required<LogicalDeviceID>("logicalDeviceID");
  r.endpointID = in.required<HIDEndpointID>("endpointID");
  r.reportID = in.required<int64_t>("reportID");
  r.bytes = in.required<std::vector<uint8_t>>("bytes");
  r.timestamp = in.required<double>("timestamp");
  return r;
}

}  // namespace corvane
