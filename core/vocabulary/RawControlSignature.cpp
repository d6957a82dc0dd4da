#include "core/vocabulary/RawControlSignature.h"

#include <algorithm>

namespace corvane {

Json RawControlChange::toJson() const {
  return Json{{"byteOffset", byteOffset},
              {"changedMask", changedMask},
              {"releasedValue", releasedValue},
              {"pressedValue", pressedValue}};
}

RawControlChange RawControlChange::fromJson(const JsonIn& in) {
  in.requireObject();
  return RawControlChange{in.required<int64_t>("byteOffset"), in.required<uint8_t>("changedMask"),
                          in.required<uint8_t>("releasedValue"), in.required<uint8_t>("pressedValue")};
}

RawControlSignature::RawControlSignature(HIDEndpointID endpointID, int64_t reportID,
                                         std::vector<RawControlChange> changes)
    : endpointID(std::move(endpointID)), reportID(reportID), changes(std::move(changes)) {
  std::stable_sort(this->changes.begin(), this->changes.end(),
                   [](const RawControlChange& a, const RawControlChange& b) { return a.byteOffset < b.byteOffset; });
}

std::string RawControlSignature::id() const {
  std::string text = endpointID.rawValue + "/report:" + std::to_string(reportID) + "/";
  bool first = true;
  for (const RawControlChange& c : changes) {
    if (!first) text += ',';
    first = false;
    text += std::to_string(c.byteOffset) + ':' + std::to_string(c.changedMask) + ':' +
            std::to_string(c.releasedValue) + ':' + std::to_string(c.pressedValue);
  }
  return text;
}

RawControlPressState RawControlSignature::pressState(std::span<const uint8_t> bytes) const {
  // Every offset is checked before any byte is read, so a short report is never half-read.
  for (const RawControlChange& c : changes) {
    if (c.byteOffset < 0 || static_cast<uint64_t>(c.byteOffset) >= bytes.size()) return RawControlPressState::none;
  }
  auto matches = [&](auto valueOf) {
    return std::all_of(changes.begin(), changes.end(), [&](const RawControlChange& c) {
      return ((bytes[static_cast<size_t>(c.byteOffset)] ^ valueOf(c)) & c.changedMask) == 0;
    });
  };
  // No changes reads as pressed (the all-of over an empty list holds).
  if (matches([](const RawControlChange& c) { return c.pressedValue; })) return RawControlPressState::pressed;
  if (matches([](const RawControlChange& c) { return c.releasedValue; })) return RawControlPressState::released;
  return RawControlPressState::none;
}

Json RawControlSignature::toJson() const {
  return Json{{"endpointID", endpointID.toJson()}, {"reportID", reportID}, {"changes", corvane::toJson(changes)}};
}

RawControlSignature RawControlSignature::fromJson(const JsonIn& in) {
  in.requireObject();
  RawControlSignature s;
  s.endpointID = in.required<HIDEndpointID>("endpointID");
  s.reportID = in.required<int64_t>("reportID");
  s.changes = in.required<std::vector<RawControlChange>>("changes");
  return s;
}

Json VerifiedRawControl::toJson() const {
  return Json{{"logicalDeviceID", logicalDeviceID.toJson()}, {"signature", signature.toJson()}};
}

VerifiedRawControl VerifiedRawControl::fromJson(const JsonIn& in) {
  in.requireObject();
  return VerifiedRawControl{in.required<LogicalDeviceID>("logicalDeviceID"),
                            in.required<RawControlSignature>("signature")};
}

}  // namespace corvane
