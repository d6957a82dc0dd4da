#pragma once
// The stable identity of one logical device (the one mouse the user knows). The device model
// builds its text; everything else treats it as opaque and compares it exactly.

#include <functional>
#include <string>
#include <utility>

#include "core/foundation/Json.h"

namespace corvane {

struct LogicalDeviceID {
  std::string rawValue;

  LogicalDeviceID() = default;
  explicit LogicalDeviceID(std::string text) : rawValue(std::move(text)) {}

  const std::string& id() const { return rawValue; }

  bool operator==(const LogicalDeviceID&) const = default;
  auto operator<=>(const LogicalDeviceID&) const = default;

  // {"rawValue": text}; a bare string fails.
  Json toJson() const { return Json{{"rawValue", rawValue}}; }
  static LogicalDeviceID fromJson(const JsonIn& in) {
    in.requireObject();
    return LogicalDeviceID(in.required<std::string>("rawValue"));
  }
};

}  // namespace corvane

template <>
struct std::hash<corvane::LogicalDeviceID> {
  size_t operator()(const corvane::LogicalDeviceID& v) const noexcept { return std::hash<std::string>{}(v.rawValue); }
};
