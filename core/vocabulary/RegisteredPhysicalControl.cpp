#include "core/vocabulary/RegisteredPhysicalControl.h"

namespace corvane {

std::string PhysicalControlAddress::id() const { return logicalDeviceID.rawValue + "/" + controlID.id(); }

Json PhysicalControlAddress::toJson() const {
  return Json{{"logicalDeviceID", logicalDeviceID.toJson()}, {"controlID", controlID.toJson()}};
}

PhysicalControlAddress PhysicalControlAddress::fromJson(const JsonIn& in) {
  in.requireObject();
  return PhysicalControlAddress{in.required<LogicalDeviceID>("logicalDeviceID"),
                                in.required<PhysicalControlID>("controlID")};
}

std::optional<WheelTiltDirection> RegisteredPhysicalControl::wheelTiltDirection() const {
  if (control.kind != PhysicalControlKind::tilt || control.id.namespace_ != PhysicalControlNamespace::rawHID) {
    return std::nullopt;
  }
  const std::string& value = control.id.value;
  if (value.starts_with("wheelTilt.left.")) return WheelTiltDirection::left;
  if (value.starts_with("wheelTilt.right.")) return WheelTiltDirection::right;
  return std::nullopt;
}

Json RegisteredPhysicalControl::toJson() const {
  Json o = Json::object();
  o["address"] = address.toJson();
  o["control"] = control.toJson();
  o["source"] = corvane::toJson(source);
  o["displayName"] = displayName;
  putOptional(o, "rawSignature", rawSignature);
  return o;
}

RegisteredPhysicalControl RegisteredPhysicalControl::fromJson(const JsonIn& in) {
  in.requireObject();
  RegisteredPhysicalControl r;
  r.address = in.required<PhysicalControlAddress>("address");
  r.control = in.required<PhysicalControl>("control");
  r.source = in.required<PhysicalControlRegistrationSource>("source");
  r.displayName = in.required<std::string>("displayName");
  r.rawSignature = in.optional<RawControlSignature>("rawSignature");
  return r;
}

}  // namespace corvane
