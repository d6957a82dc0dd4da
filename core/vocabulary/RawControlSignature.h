#pragma once
// A control that no standard usage describes, recognised by the masked bits it changes in one
// input report of one endpoint. Stored in the configuration with learned controls, so the JSON
// form is a file format.

#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/foundation/Json.h"
#include "core/vocabulary/HIDEndpointID.h"
#include "core/vocabulary/LogicalDeviceID.h"

namespace corvane {

struct RawControlChange {
  int64_t byteOffset = 0;
  uint8_t changedMask = 0;
  uint8_t releasedValue = 0;
  uint8_t pressedValue = 0;

  bool operator==(const RawControlChange&) const = default;
  auto operator<=>(const RawControlChange&) const = default;

  Json toJson() const;
  static RawControlChange fromJson(const JsonIn& in);
};

// What one report reads as under a signature; transient.
enum class RawControlPressState { pressed, released, none };

struct RawControlSignature {
  HIDEndpointID endpointID;
  int64_t reportID = 0;
  std::vector<RawControlChange> changes;  // ascending byte offset when constructed

  RawControlSignature() = default;
  // Puts the changes in ascending byte offset, keeping the given order of equal offsets.
  RawControlSignature(HIDEndpointID endpointID, int64_t reportID, std::vector<RawControlChange> changes);

  // "<endpoint>/report:<id>/<offset>:<mask>:<released>:<pressed>,..."
  std::string id() const;

  // Reads the report's bytes; the caller has matched endpoint and report id already.
  RawControlPressState pressState(std::span<const uint8_t> bytes) const;

  bool operator==(const RawControlSignature&) const = default;
  auto operator<=>(const RawControlSignature&) const = default;

  Json toJson() const;
  // Keeps the stored order of the changes (no sorting).
  static RawControlSignature fromJson(const JsonIn& in);
};

struct VerifiedRawControl {
  LogicalDeviceID logicalDeviceID;
  RawControlSignature signature;

  bool operator==(const VerifiedRawControl&) const = default;

  Json toJson() const;
  static VerifiedRawControl fromJson(const JsonIn& in);
};

}  // namespace corvane
