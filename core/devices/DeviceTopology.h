#pragma once
// Identifiers and descriptors of the device topology: host transports, HID endpoints,
// Logitech receivers and their pairing slots, and the logical devices endpoints belong to.
// Identity texts are plain concatenations: never escaped, never parsed back.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Json.h"
#include "core/vocabulary/HIDEndpointID.h"
#include "core/vocabulary/LogicalDeviceID.h"

namespace corvane {

struct TransportID {
  std::string rawValue;

  TransportID() = default;
  explicit TransportID(std::string text) : rawValue(std::move(text)) {}
  const std::string& id() const { return rawValue; }

  bool operator==(const TransportID&) const = default;
  auto operator<=>(const TransportID&) const = default;

  Json toJson() const { return Json{{"rawValue", rawValue}}; }
  static TransportID fromJson(const JsonIn& in);
};

struct ReceiverID {
  TransportID transportID;

  ReceiverID() = default;
  explicit ReceiverID(TransportID transport) : transportID(std::move(transport)) {}
  // "receiver:" + transport text.
  std::string id() const { return "receiver:" + transportID.rawValue; }

  bool operator==(const ReceiverID&) const = default;
  auto operator<=>(const ReceiverID&) const = default;

  Json toJson() const;
  static ReceiverID fromJson(const JsonIn& in);
};

struct ReceiverSlotID {
  ReceiverID receiverID;
  std::string value;

  // "receiver:" + transport text + "/slot:" + value.
  std::string id() const { return receiverID.id() + "/slot:" + value; }

  bool operator==(const ReceiverSlotID&) const = default;
  auto operator<=>(const ReceiverSlotID&) const = default;

  Json toJson() const;
  static ReceiverSlotID fromJson(const JsonIn& in);
};

enum class TransportKind { usb, bluetooth, unknown };
enum class HIDEndpointRole { pointingDevice, receiver, unknown };
enum class LogicalDeviceIdentityOrigin { endpoint, receiverSlot, vendorVerified };

template <>
struct EnumTraits<TransportKind> {
  static constexpr std::string_view typeName = "TransportKind";
  static constexpr std::array table{std::pair{TransportKind::usb, std::string_view("usb")},
                                    std::pair{TransportKind::bluetooth, std::string_view("bluetooth")},
                                    std::pair{TransportKind::unknown, std::string_view("unknown")}};
};
template <>
struct EnumTraits<HIDEndpointRole> {
  static constexpr std::string_view typeName = "HIDEndpointRole";
  static constexpr std::array table{std::pair{HIDEndpointRole::pointingDevice, std::string_view("pointingDevice")},
                                    std::pair{HIDEndpointRole::receiver, std::string_view("receiver")},
                                    std::pair{HIDEndpointRole::unknown, std::string_view("unknown")}};
};
template <>
struct EnumTraits<LogicalDeviceIdentityOrigin> {
  static constexpr std::string_view typeName = "LogicalDeviceIdentityOrigin";
  static constexpr std::array table{
      std::pair{LogicalDeviceIdentityOrigin::endpoint, std::string_view("endpoint")},
      std::pair{LogicalDeviceIdentityOrigin::receiverSlot, std::string_view("receiverSlot")},
      std::pair{LogicalDeviceIdentityOrigin::vendorVerified, std::string_view("vendorVerified")}};
};

// The kind for the transport text the HID manager reports: the whole text lower-cased must be
// exactly "usb" or "bluetooth"; anything else ("Bluetooth Low Energy", "") is unknown.
TransportKind transportKind(std::string_view hostTransport);

struct TransportDescriptor {
  TransportID id;
  TransportKind kind = TransportKind::unknown;
  std::optional<std::string> hostLocationToken;

  bool operator==(const TransportDescriptor&) const = default;
  Json toJson() const;
  static TransportDescriptor fromJson(const JsonIn& in);
};

struct HIDEndpointDescriptor {
  HIDEndpointID id;
  TransportID transportID;
  HIDEndpointRole role = HIDEndpointRole::unknown;
  bool isStableAcrossReconnects = false;

  bool operator==(const HIDEndpointDescriptor&) const = default;
  Json toJson() const;
  static HIDEndpointDescriptor fromJson(const JsonIn& in);
};

struct ReceiverDescriptor {
  ReceiverID id;

  bool operator==(const ReceiverDescriptor&) const = default;
  Json toJson() const;
  static ReceiverDescriptor fromJson(const JsonIn& in);
};

struct LogicalDeviceDescriptor {
  LogicalDeviceID id;
  std::set<HIDEndpointID> endpointIDs;
  std::optional<ReceiverSlotID> receiverSlotID;
  LogicalDeviceIdentityOrigin identityOrigin = LogicalDeviceIdentityOrigin::endpoint;

  bool operator==(const LogicalDeviceDescriptor&) const = default;
  Json toJson() const;
  static LogicalDeviceDescriptor fromJson(const JsonIn& in);
};

struct ReceiverSlotBinding {
  ReceiverSlotID slotID;
  std::set<HIDEndpointID> endpointIDs;
  LogicalDeviceID logicalDeviceID;

  bool operator==(const ReceiverSlotBinding&) const = default;
  Json toJson() const;
  static ReceiverSlotBinding fromJson(const JsonIn& in);
};

struct DeviceTopologySnapshot {
  std::vector<TransportDescriptor> transports;
  std::vector<ReceiverDescriptor> receivers;
  std::vector<HIDEndpointDescriptor> endpoints;
  std::vector<LogicalDeviceDescriptor> logicalDevices;
  std::vector<ReceiverSlotBinding> receiverSlots;

  bool operator==(const DeviceTopologySnapshot&) const = default;
  Json toJson() const;
  static DeviceTopologySnapshot fromJson(const JsonIn& in);
};

}  // namespace corvane

template <>
struct std::hash<corvane::TransportID> {
  size_t operator()(const corvane::TransportID& v) const noexcept { return std::hash<std::string>{}(v.rawValue); }
};
template <>
struct std::hash<corvane::ReceiverID> {
  size_t operator()(const corvane::ReceiverID& v) const noexcept {
    return std::hash<corvane::TransportID>{}(v.transportID);
  }
};
template <>
struct std::hash<corvane::ReceiverSlotID> {
  size_t operator()(const corvane::ReceiverSlotID& v) const noexcept {
    size_t h = std::hash<corvane::ReceiverID>{}(v.receiverID);
    return h ^ (std::hash<std::string>{}(v.value) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
};
