#pragma once
// The vocabulary that names every input: which control of which device, seen through which
// source. One control keeps one identity across event taps, HID usages, raw reports and
// vendor notifications, so mappings can bind to controls that have no button number.

#include <array>
#include <cstdint>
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

enum class InputSource { cgEvent, hid, rawHID, vendor };
enum class PhysicalControlKind { button, verticalWheel, horizontalWheel, tilt, gesture, special, unknown };
enum class NormalizedInputPhase { down, up, delta, state };
enum class InputDeviceAttribution { exact, correlated, unattributed };
enum class CanonicalControl { b1, b2, b3, b4, b5, verticalWheel, horizontalWheel };
enum class PhysicalControlNamespace { canonical, hid, rawHID, vendor, systemEvent };

template <>
struct EnumTraits<InputSource> {
  static constexpr std::string_view typeName = "InputSource";
  static constexpr std::array table{
      std::pair{InputSource::cgEvent, std::string_view("cgEvent")}, std::pair{InputSource::hid, std::string_view("hid")},
      std::pair{InputSource::rawHID, std::string_view("rawHID")}, std::pair{InputSource::vendor, std::string_view("vendor")}};
};
template <>
struct EnumTraits<PhysicalControlKind> {
  static constexpr std::string_view typeName = "PhysicalControlKind";
  static constexpr std::array table{std::pair{PhysicalControlKind::button, std::string_view("button")},
                                    std::pair{PhysicalControlKind::verticalWheel, std::string_view("verticalWheel")},
                                    std::pair{PhysicalControlKind::horizontalWheel, std::string_view("horizontalWheel")},
                                    std::pair{PhysicalControlKind::tilt, std::string_view("tilt")},
                                    std::pair{PhysicalControlKind::gesture, std::string_view("gesture")},
                                    std::pair{PhysicalControlKind::special, std::string_view("special")},
                                    std::pair{PhysicalControlKind::unknown, std::string_view("unknown")}};
};
template <>
struct EnumTraits<NormalizedInputPhase> {
  static constexpr std::string_view typeName = "NormalizedInputPhase";
  static constexpr std::array table{std::pair{NormalizedInputPhase::down, std::string_view("down")},
                                    std::pair{NormalizedInputPhase::up, std::string_view("up")},
                                    std::pair{NormalizedInputPhase::delta, std::string_view("delta")},
                                    std::pair{NormalizedInputPhase::state, std::string_view("state")}};
};
template <>
struct EnumTraits<InputDeviceAttribution> {
  static constexpr std::string_view typeName = "InputDeviceAttribution";
  static constexpr std::array table{std::pair{InputDeviceAttribution::exact, std::string_view("exact")},
                                    std::pair{InputDeviceAttribution::correlated, std::string_view("correlated")},
                                    std::pair{InputDeviceAttribution::unattributed, std::string_view("unattributed")}};
};
template <>
struct EnumTraits<CanonicalControl> {
  static constexpr std::string_view typeName = "CanonicalControl";
  static constexpr std::array table{std::pair{CanonicalControl::b1, std::string_view("b1")},
                                    std::pair{CanonicalControl::b2, std::string_view("b2")},
                                    std::pair{CanonicalControl::b3, std::string_view("b3")},
                                    std::pair{CanonicalControl::b4, std::string_view("b4")},
                                    std::pair{CanonicalControl::b5, std::string_view("b5")},
                                    std::pair{CanonicalControl::verticalWheel, std::string_view("verticalWheel")},
                                    std::pair{CanonicalControl::horizontalWheel, std::string_view("horizontalWheel")}};
};
template <>
struct EnumTraits<PhysicalControlNamespace> {
  static constexpr std::string_view typeName = "PhysicalControlNamespace";
  static constexpr std::array table{std::pair{PhysicalControlNamespace::canonical, std::string_view("canonical")},
                                    std::pair{PhysicalControlNamespace::hid, std::string_view("hid")},
                                    std::pair{PhysicalControlNamespace::rawHID, std::string_view("rawHID")},
                                    std::pair{PhysicalControlNamespace::vendor, std::string_view("vendor")},
                                    std::pair{PhysicalControlNamespace::systemEvent, std::string_view("systemEvent")}};
};

// The canonical button for a mouse-button number (1 is the first button); none for 0,
// negative numbers and 6 and above.
std::optional<CanonicalControl> canonicalButtonForLegacyMouseButton(int64_t buttonNumber);

// The identity of one control. `namespace_` is the family ("namespace" in JSON; the trailing
// underscore only avoids the keyword).
struct PhysicalControlID {
  PhysicalControlNamespace namespace_ = PhysicalControlNamespace::canonical;
  std::string value;
  std::optional<LogicalDeviceID> deviceID;

  static PhysicalControlID canonical(CanonicalControl control);
  static PhysicalControlID unattributedSystemEvent(std::string value);
  // Only hid, rawHID and vendor identities carry a device; any other namespace throws
  // std::logic_error (a programming error, never a user input).
  static PhysicalControlID deviceBound(LogicalDeviceID device, PhysicalControlNamespace ns, std::string value);

  // "device:<raw>" or "global", then "/<namespace>/<value>". A key for lists and sorting only.
  std::string id() const;

  bool operator==(const PhysicalControlID&) const = default;
  auto operator<=>(const PhysicalControlID&) const = default;

  Json toJson() const;
  static PhysicalControlID fromJson(const JsonIn& in);
};

struct LegacyControlAlias {
  int64_t buttonNumber = 0;

  bool operator==(const LegacyControlAlias&) const = default;
  auto operator<=>(const LegacyControlAlias&) const = default;

  Json toJson() const;
  static LegacyControlAlias fromJson(const JsonIn& in);
};

struct PhysicalControlDescriptor {
  std::optional<int64_t> usagePage;
  std::optional<int64_t> usage;
  std::optional<int64_t> reportID;
  std::optional<int64_t> vendorControlID;
  std::optional<HIDEndpointID> endpointID;

  bool operator==(const PhysicalControlDescriptor&) const = default;

  Json toJson() const;
  static PhysicalControlDescriptor fromJson(const JsonIn& in);
};

struct PhysicalControl {
  std::optional<LogicalDeviceID> logicalDeviceID;
  PhysicalControlID id;
  PhysicalControlKind kind = PhysicalControlKind::unknown;
  InputSource source = InputSource::hid;
  PhysicalControlDescriptor descriptor;
  std::set<NormalizedInputPhase> supportedPhases;
  std::vector<LegacyControlAlias> legacyAliases;

  bool operator==(const PhysicalControl&) const = default;

  Json toJson() const;
  static PhysicalControl fromJson(const JsonIn& in);
};

}  // namespace corvane

template <>
struct std::hash<corvane::PhysicalControlID> {
  size_t operator()(const corvane::PhysicalControlID& v) const noexcept;
};
