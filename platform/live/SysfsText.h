#pragma once
// Reading the kernel's sysfs attribute files: small text files of decimal or hexadecimal
// numbers. Shared by the hidraw devices and the power-supply batteries.
#include <cstdint>
#include <optional>
#include <string>

namespace corvane::live::sysfs {

// Up to 8 hexadecimal digits, no prefix; anything else is no number.
inline std::optional<uint32_t> hexNumber(const std::string& text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return value;
}

// Up to 18 decimal digits, no sign; anything else is no number.
inline std::optional<int64_t> decimalNumber(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace corvane::live::sysfs
