#pragma once
// Raw bytes that JSON stores as Base64 text (file bookmarks, archived values).
// Plain byte lists (HID reports) stay std::vector<uint8_t> and code as arrays of numbers.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct Data {
  std::vector<uint8_t> bytes;

  std::string base64() const;
  // Standard alphabet with padding; white space and other characters fail.
  static std::optional<Data> fromBase64(std::string_view text);

  bool operator==(const Data&) const = default;
  auto operator<=>(const Data&) const = default;
};

}  // namespace corvane
