#include "core/vocabulary/PhysicalControl.h"

#include <stdexcept>

namespace corvane {

std::optional<CanonicalControl> canonicalButtonForLegacyMouseButton(int64_t buttonNumber) {
  switch (buttonNumber) {
    case 1: return CanonicalControl::b1;
    case 2: return CanonicalControl::b2;
    case 3: return CanonicalControl::b3;
    case 4: return CanonicalControl::b4;
    case 5: return CanonicalControl::b5;
    default: return std::nullopt;
  }
}

PhysicalControlID PhysicalControlID::canonical(CanonicalControl control) {
  return PhysicalControlID{PhysicalControlNamespace::canonical, std::string(rawValue(control)), std::nullopt};
}

PhysicalControlID PhysicalControlID::unattributedSystemEvent(std::string value) {
  return PhysicalControlID{PhysicalControlNamespace::systemEvent, std::move(value), std::nullopt};
}

PhysicalControlID PhysicalControlID::deviceBound(LogicalDeviceID device, PhysicalControlNamespace ns,
                                                 std::string value) {
  if (ns == PhysicalControlNamespace::canonical || ns == PhysicalControlNamespace::systemEvent) {
    throw std::logic_error("A device-bound control identity needs the hid, rawHID or vendor namespace.");
  }
  return PhysicalControlID{ns, std::move(value), std::move(device)};
}

std::string PhysicalControlID::id() const {
  std::string text = deviceID ? "device:" + deviceID->rawValue : std::string("global");
  text += '/';
  text += rawValue(namespace_);
  text += '/';
  text += value;
  return text;
}

Json PhysicalControlID::toJson() const {
  Json o = Json::object();
  o["namespace"] = corvane::toJson(namespace_);
  o["value"] = value;
  putOptional(o, "deviceID", deviceID);
  return o;
}

PhysicalControlID PhysicalControlID::fromJson(const JsonIn& in) {
  in.requireObject();
  return PhysicalControlID{in.required<PhysicalControlNamespace>("namespace"), in.required<std::string>("value"),
                           in.optional<LogicalDeviceID>("deviceID")};
}

Json LegacyControlAlias::toJson() const { return Json{{"buttonNumber", buttonNumber}}; }

LegacyControlAlias LegacyControlAlias::fromJson(const JsonIn& in) {
  in.requireObject();
  return LegacyControlAlias{in.required<int64_t>("buttonNumber")};
}

Json PhysicalControlDescriptor::toJson() const {
  Json o = Json::object();
  putOptional(o, "usagePage", usagePage);
  putOptional(o, "usage", usage);
  putOptional(o, "reportID", reportID);
  putOptional(o, "vendorControlID", vendorControlID);
  putOptional(o, "endpointID", endpointID);
  return o;
}

PhysicalControlDescriptor PhysicalControlDescriptor::fromJson(const JsonIn& in) {
  in.requireObject();
  return PhysicalControlDescriptor{in.optional<int64_t>("usagePage"), in.optional<int64_t>("usage"),
                                   in.optional<int64_t>("reportID"), in.optional<int64_t>("vendorControlID"),
                                   in.optional<HIDEndpointID>("endpointID")};
}

Json PhysicalControl::toJson() const {
  Json o = Json::object();
  putOptional(o, "logicalDeviceID", logicalDeviceID);
  o["id"] = corvane::toJson(id);
  o["kind"] = corvane::toJson(kind);
  o["source"] = corvane::toJson(source);
  o["descriptor"] = corvane::toJson(descriptor);
  o["supportedPhases"] = corvane::toJson(supportedPhases);
  o["legacyAliases"] = corvane::toJson(legacyAliases);
  return o;
}

PhysicalControl PhysicalControl::fromJson(const JsonIn& in) {
  in.requireObject();
  PhysicalControl c;
  c.logicalDeviceID = in.optional<LogicalDeviceID>("logicalDeviceID");
  c.id = in.required<PhysicalControlID>("id");
  c.kind = in.required<PhysicalControlKind>("kind");
  c.source = in.required<InputSource>("source");
  c.descriptor = in.required<PhysicalControlDescriptor>("descriptor");
  c.supportedPhases = in.required<std::set<NormalizedInputPhase>>("supportedPhases");
  c.legacyAliases = in.required<std::vector<LegacyControlAlias>>("legacyAliases");
  return c;
}

}  // namespace corvane

size_t std::hash<corvane::PhysicalControlID>::operator()(const corvane::PhysicalControlID& v) const noexcept {
  size_t h = std::hash<int>{}(static_cast<int>(v.namespace_));
  h = h * 31 + std::hash<std::string>{}(v.value);
  h = h * 31 + (v.deviceID ? std::hash<std::string>{}(v.deviceID->rawValue) + 1 : 0);
  return h;
}
