#pragma once
// Bounds-checked reading of report and payload bytes: every access names its offset and
// answers no value past the end, so no parser can read outside what it was given.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvane {

class ByteReader {
 public:
  ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}  // NOLINT: implicit from vectors
  ByteReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}  // NOLINT

  size_t size() const { return bytes_.size(); }
  bool has(size_t count) const { return bytes_.size() >= count; }

  std::optional<uint8_t> u8(size_t offset) const {
    if (offset >= bytes_.size()) return std::nullopt;
    return bytes_[offset];
  }
  // High byte first.
  std::optional<uint16_t> be16(size_t offset) const {
    if (offset >= bytes_.size() || bytes_.size() - offset < 2) return std::nullopt;
    return static_cast<uint16_t>((bytes_[offset] << 8) | bytes_[offset + 1]);
  }
  // Low byte first.
  std::optional<uint16_t> le16(size_t offset) const {
    if (offset >= bytes_.size() || bytes_.size() - offset < 2) return std::nullopt;
    return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  // Up to `count` bytes from `offset`, fewer when the bytes end first.
  std::span<const uint8_t> upTo(size_t offset, size_t count) const {
    if (offset >= bytes_.size()) return {};
    const size_t available = bytes_.size() - offset;
    return bytes_.subspan(offset, count < available ? count : available);
  }
  std::span<const uint8_t> from(size_t offset) const { return upTo(offset, bytes_.size()); }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace corvane
