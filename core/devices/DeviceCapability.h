#pragma once
// What a logical device or a receiver can do, where that knowledge comes from and whether it
// is usable now, with the two registries that keep the latest value of each.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/devices/DeviceTopology.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/LogicalDeviceID.h"

namespace corvane {

enum class DeviceCapabilityKind { battery, dpi, wheelMode, smartShift, lighting, connection };
enum class CapabilityAccess { readable, writable, readableWritable, physicalOnly, unknown, notApplicable };
enum class CapabilitySource { standardHID, system, vendorAdapter, userDeclared };
enum class CapabilitySupport { supported, unsupported, unknown };
enum class CapabilityStateKind { available, temporarilyUnavailable, blocked, unknown };
enum class ReceiverOperationKind { slotInventory, pair, unpair };

#define CORVANE_CASE(E, c) std::pair{E::c, std::string_view(#c)}
template <>
struct EnumTraits<DeviceCapabilityKind> {
  static constexpr std::string_view typeName = "DeviceCapabilityKind";
  static constexpr std::array table{CORVANE_CASE(DeviceCapabilityKind, battery), CORVANE_CASE(DeviceCapabilityKind, dpi),
                                    CORVANE_CASE(DeviceCapabilityKind, wheelMode),
                                    CORVANE_CASE(DeviceCapabilityKind, smartShift),
                                    CORVANE_CASE(DeviceCapabilityKind, lighting),
                                    CORVANE_CASE(DeviceCapabilityKind, connection)};
};
template <>
struct EnumTraits<CapabilityAccess> {
  static constexpr std::string_view typeName = "CapabilityAccess";
  static constexpr std::array table{
      CORVANE_CASE(CapabilityAccess, readable),     CORVANE_CASE(CapabilityAccess, writable),
      CORVANE_CASE(CapabilityAccess, readableWritable), CORVANE_CASE(CapabilityAccess, physicalOnly),
      CORVANE_CASE(CapabilityAccess, unknown),      CORVANE_CASE(CapabilityAccess, notApplicable)};
};
template <>
struct EnumTraits<CapabilitySource> {
  static constexpr std::string_view typeName = "CapabilitySource";
  static constexpr std::array table{CORVANE_CASE(CapabilitySource, standardHID), CORVANE_CASE(CapabilitySource, system),
                                    CORVANE_CASE(CapabilitySource, vendorAdapter),
                                    CORVANE_CASE(CapabilitySource, userDeclared)};
};
template <>
struct EnumTraits<CapabilitySupport> {
  static constexpr std::string_view typeName = "CapabilitySupport";
  static constexpr std::array table{CORVANE_CASE(CapabilitySupport, supported),
                                    CORVANE_CASE(CapabilitySupport, unsupported),
                                    CORVANE_CASE(CapabilitySupport, unknown)};
};
template <>
struct EnumTraits<CapabilityStateKind> {
  static constexpr std::string_view typeName = "CapabilityStateKind";
  static constexpr std::array table{
      CORVANE_CASE(CapabilityStateKind, available), CORVANE_CASE(CapabilityStateKind, temporarilyUnavailable),
      CORVANE_CASE(CapabilityStateKind, blocked), CORVANE_CASE(CapabilityStateKind, unknown)};
};
template <>
struct EnumTraits<ReceiverOperationKind> {
  static constexpr std::string_view typeName = "ReceiverOperationKind";
  static constexpr std::array table{CORVANE_CASE(ReceiverOperationKind, slotInventory),
                                    CORVANE_CASE(ReceiverOperationKind, pair),
                                    CORVANE_CASE(ReceiverOperationKind, unpair)};
};
#undef CORVANE_CASE

struct CapabilityState {
  CapabilityStateKind kind = CapabilityStateKind::unknown;
  std::optional<std::string> value;
  std::optional<std::string> reason;

  static CapabilityState available(std::optional<std::string> value) {
    return {CapabilityStateKind::available, std::move(value), std::nullopt};
  }
  static CapabilityState temporarilyUnavailable(std::string reason) {
    return {CapabilityStateKind::temporarilyUnavailable, std::nullopt, std::move(reason)};
  }
  static CapabilityState blocked(std::string reason) {
    return {CapabilityStateKind::blocked, std::nullopt, std::move(reason)};
  }
  static CapabilityState unknown() { return {}; }

  bool operator==(const CapabilityState&) const = default;
  Json toJson() const;
  static CapabilityState fromJson(const JsonIn& in);
};

struct DeviceCapability {
  LogicalDeviceID logicalDeviceID;
  DeviceCapabilityKind kind = DeviceCapabilityKind::battery;
  CapabilityAccess access = CapabilityAccess::unknown;
  std::optional<CapabilitySource> source;
  CapabilitySupport support = CapabilitySupport::unknown;
  CapabilityState state;
  std::optional<std::string> value;
  std::optional<Date> updatedAt;

  // Without a state: available with the value when one is given, else unknown.
  static DeviceCapability make(LogicalDeviceID logicalDeviceID, DeviceCapabilityKind kind, CapabilityAccess access,
                               std::optional<CapabilitySource> source, CapabilitySupport support,
                               std::optional<CapabilityState> state = std::nullopt,
                               std::optional<std::string> value = std::nullopt,
                               std::optional<Date> updatedAt = std::nullopt);

  // Device id text + "/" + kind.
  std::string id() const;
  static std::string makeID(const LogicalDeviceID& device, DeviceCapabilityKind kind);

  bool operator==(const DeviceCapability&) const = default;
  Json toJson() const;
  static DeviceCapability fromJson(const JsonIn& in);
};

struct ReceiverOperationCapability {
  ReceiverID receiverID;
  ReceiverOperationKind kind = ReceiverOperationKind::slotInventory;
  std::optional<CapabilitySource> source;
  CapabilitySupport support = CapabilitySupport::unknown;
  CapabilityState state;
  std::optional<Date> updatedAt;

  // Receiver identity text + "/" + kind.
  std::string id() const;
  static std::string makeID(const ReceiverID& receiver, ReceiverOperationKind kind);

  bool operator==(const ReceiverOperationCapability&) const = default;
  Json toJson() const;
  static ReceiverOperationCapability fromJson(const JsonIn& in);
};

class CapabilityRegistry final {
 public:
  CapabilityRegistry() = default;
  CapabilityRegistry(const CapabilityRegistry&) = delete;
  CapabilityRegistry& operator=(const CapabilityRegistry&) = delete;

  void upsert(const DeviceCapability& capability);
  std::optional<DeviceCapability> capability(const LogicalDeviceID& device, DeviceCapabilityKind kind) const;

 private:
  mutable std::mutex lock;
  std::map<std::string, DeviceCapability> values;
};

class ReceiverCapabilityRegistry final {
 public:
  ReceiverCapabilityRegistry() = default;
  ReceiverCapabilityRegistry(const ReceiverCapabilityRegistry&) = delete;
  ReceiverCapabilityRegistry& operator=(const ReceiverCapabilityRegistry&) = delete;

  void upsert(const ReceiverOperationCapability& capability);
  std::optional<ReceiverOperationCapability> capability(const ReceiverID& receiver, ReceiverOperationKind kind) const;

 private:
  mutable std::mutex lock;
  std::map<std::string, ReceiverOperationCapability> values;
};

}  // namespace corvane
