#pragma once
// The identity of one HID endpoint (one interface the HID manager reports). Its text is
// stored in learned controls of the configuration, so it is compared exactly and never parsed.

#include <functional>
#include <string>
#include <utility>

#include "core/foundation/Json.h"

namespace corvane {

struct HIDEndpointID {
  std::string rawValue;

  HIDEndpointID() = default;
  explicit HIDEndpointID(std::string text) : rawValue(std::move(text)) {}

  const std::string& id() const { return rawValue; }

  bool operator==(const HIDEndpointID&) const = default;
  auto operator<=>(const HIDEndpointID&) const = default;

  // {"rawValue": text}; a bare string fails.
  Json toJson() const { return Json{{"rawValue", rawValue}}; }
  static HIDEndpointID fromJson(const JsonIn& in) {
    in.requireObject();
    return HIDEndpointID(in.required<std::string>("rawValue"));
  }
};

}  // namespace corvane

template <>
struct std::hash<corvane::HIDEndpointID> {
  size_t operator()(const corvane::HIDEndpointID& v) const noexcept { return std::hash<std::string>{}(v.rawValue); }
};
