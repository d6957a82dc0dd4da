#include "core/devices/DeviceTopology.h"

namespace corvane {

TransportID TransportID::fromJson(const JsonIn& in) {
  in.requireObject();
  return TransportID(in.required<std::string>("rawValue"));
}

Json ReceiverID::toJson() const { return Json{{"transportID", transportID.toJson()}}; }
ReceiverID ReceiverID::fromJson(const JsonIn& in) {
  in.requireObject();
  return ReceiverID(in.required<TransportID>("transportID"));
}

Json ReceiverSlotID::toJson() const { return Json{{"receiverID", receiverID.toJson()}, {"value", value}}; }
ReceiverSlotID ReceiverSlotID::fromJson(const JsonIn& in) {
  in.requireObject();
  return ReceiverSlotID{in.required<ReceiverID>("receiverID"), in.required<std::string>("value")};
}

TransportKind transportKind(std::string_view hostTransport) {
  // ASCII lower-casing suffices: no other character lower-cases to a letter of these words.
  std::string lower(hostTransport);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "usb") return TransportKind::usb;
  if (lower == "bluetooth") return TransportKind::bluetooth;
  return TransportKind::unknown;
}

Json TransportDescriptor::toJson() const {
  Json o{{"id", id.toJson()}, {"kind", corvane::toJson(kind)}};
  putOptional(o, "hostLocationToken", hostLocationToken);
  return o;
}
TransportDescriptor TransportDescriptor::fromJson(const JsonIn& in) {
  in.requireObject();
  return TransportDescriptor{in.required<TransportID>("id"), in.required<TransportKind>("kind"),
                             in.optional<std::string>("hostLocationToken")};
}

Json HIDEndpointDescriptor::toJson() const {
  return Json{{"id", id.toJson()},
              {"transportID", transportID.toJson()},
              {"role", corvane::toJson(role)},
              {"isStableAcrossReconnects", isStableAcrossReconnects}};
}
HIDEndpointDescriptor HIDEndpointDescriptor::fromJson(const JsonIn& in) {
  in.requireObject();
  return HIDEndpointDescriptor{in.required<HIDEndpointID>("id"), in.required<TransportID>("transportID"),
                               in.required<HIDEndpointRole>("role"), in.required<bool>("isStableAcrossReconnects")};
}

Json ReceiverDescriptor::toJson() const { return Json{{"id", id.toJson()}}; }
ReceiverDescriptor ReceiverDescriptor::fromJson(const JsonIn& in) {
  in.requireObject();
  return ReceiverDescriptor{in.required<ReceiverID>("id")};
}

Json LogicalDeviceDescriptor::toJson() const {
  Json o{{"id", id.toJson()},
         {"endpointIDs", corvane::toJson(endpointIDs)},
         {"identityOrigin", corvane::toJson(identityOrigin)}};
  putOptional(o, "receiverSlotID", receiverSlotID);
  return o;
}
LogicalDeviceDescriptor LogicalDeviceDescriptor::fromJson(const JsonIn& in) {
  in.requireObject();
  LogicalDeviceDescriptor d;
  d.id = in.required<LogicalDeviceID>("id");
  d.endpointIDs = in.required<std::set<HIDEndpointID>>("endpointIDs");
  d.receiverSlotID = in.optional<ReceiverSlotID>("receiverSlotID");
  d.identityOrigin = in.required<LogicalDeviceIdentityOrigin>("identityOrigin");
  return d;
}

Json ReceiverSlotBinding::toJson() const {
  return Json{{"slotID", slotID.toJson()},
              {"endpointIDs", corvane::toJson(endpointIDs)},
              {"logicalDeviceID", logicalDeviceID.toJson()}};
}
ReceiverSlotBinding ReceiverSlotBinding::fromJson(const JsonIn& in) {
  in.requireObject();
  return ReceiverSlotBinding{in.required<ReceiverSlotID>("slotID"), in.required<std::set<HIDEndpointID>>("endpointIDs"),
                             in.required<LogicalDeviceID>("logicalDeviceID")};
}

Json DeviceTopologySnapshot::toJson() const {
  return Json{{"transports", corvane::toJson(transports)},
              {"receivers", corvane::toJson(receivers)},
              {"endpoints", corvane::toJson(endpoints)},
              {"logicalDevices", corvane::toJson(logicalDevices)},
              {"receiverSlots", corvane::toJson(receiverSlots)}};
}
DeviceTopologySnapshot DeviceTopologySnapshot::fromJson(const JsonIn& in) {
  in.requireObject();
  return DeviceTopologySnapshot{in.required<std::vector<TransportDescriptor>>("transports"),
                                in.required<std::vector<ReceiverDescriptor>>("receivers"),
                                in.required<std::vector<HIDEndpointDescriptor>>("endpoints"),
                                in.required<std::vector<LogicalDeviceDescriptor>>("logicalDevices"),
                                in.required<std::vector<ReceiverSlotBinding>>("receiverSlots")};
}

}  // namespace corvane
