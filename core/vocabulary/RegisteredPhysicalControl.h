#pragma once
// The records of registered extra controls. RegisteredPhysicalControl is also how the
// configuration stores the control of an extended-control mapping.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/foundation/Json.h"
#include "core/vocabulary/LogicalDeviceID.h"
#include "core/vocabulary/PhysicalControl.h"
#include "core/vocabulary/RawControlSignature.h"
#include "core/vocabulary/WheelTiltDirection.h"

namespace corvane {

struct PhysicalControlAddress {
  LogicalDeviceID logicalDeviceID;
  PhysicalControlID controlID;

  // "<device raw>/<control identity text>"
  std::string id() const;

  bool operator==(const PhysicalControlAddress&) const = default;
  auto operator<=>(const PhysicalControlAddress&) const = default;

  Json toJson() const;
  static PhysicalControlAddress fromJson(const JsonIn& in);
};

enum class PhysicalControlRegistrationSource { canonicalHID, standardHID, verifiedRawLearning, vendorAdapter };

template <>
struct EnumTraits<PhysicalControlRegistrationSource> {
  static constexpr std::string_view typeName = "PhysicalControlRegistrationSource";
  static constexpr std::array table{
      std::pair{PhysicalControlRegistrationSource::canonicalHID, std::string_view("canonicalHID")},
      std::pair{PhysicalControlRegistrationSource::standardHID, std::string_view("standardHID")},
      std::pair{PhysicalControlRegistrationSource::verifiedRawLearning, std::string_view("verifiedRawLearning")},
      std::pair{PhysicalControlRegistrationSource::vendorAdapter, std::string_view("vendorAdapter")}};
};

struct RegisteredPhysicalControl {
  PhysicalControlAddress address;
  PhysicalControl control;
  PhysicalControlRegistrationSource source = PhysicalControlRegistrationSource::standardHID;
  std::string displayName;
  std::optional<RawControlSignature> rawSignature;

  // The identity of its address.
  std::string id() const { return address.id(); }
  // Left or right for a verified tilt control (kind tilt, rawHID identity "wheelTilt.left." or
  // "wheelTilt.right."), none otherwise.
  std::optional<WheelTiltDirection> wheelTiltDirection() const;

  bool operator==(const RegisteredPhysicalControl&) const = default;

  Json toJson() const;
  static RegisteredPhysicalControl fromJson(const JsonIn& in);
};

}  // namespace corvane

template <>
struct std::hash<corvane::PhysicalControlAddress> {
  size_t operator()(const corvane::PhysicalControlAddress& v) const noexcept {
    return std::hash<std::string>{}(v.logicalDeviceID.rawValue) * 31 + std::hash<corvane::PhysicalControlID>{}(v.controlID);
  }
};
