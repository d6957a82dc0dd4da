#pragma once
// UUIDs: upper-case hyphenated text on write, either case on read.
// Random ids come from one process-wide source that a test can replace in a scoped way,
// since decoders create fresh ids deep inside a document.

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct Uuid {
  std::array<uint8_t, 16> bytes{};

  // A fresh random (version 4) id from the process-wide source.
  static Uuid random();
  // Parses the 36-character hyphenated form in either case.
  static std::optional<Uuid> parse(std::string_view text);
  // Version-4-shaped id with the counter in its last bytes, for deterministic fixtures.
  static Uuid fromCounter(uint64_t counter);

  std::string uuidString() const;  // upper-case

  bool operator==(const Uuid&) const = default;
  auto operator<=>(const Uuid&) const = default;
};

// Replaces the process-wide source of Uuid::random() for its lifetime.
class ScopedUuidSource {
 public:
  explicit ScopedUuidSource(std::function<Uuid()> source);
  ~ScopedUuidSource();
  ScopedUuidSource(const ScopedUuidSource&) = delete;
  ScopedUuidSource& operator=(const ScopedUuidSource&) = delete;

  // A source that counts up from `start`: fromCounter(start), fromCounter(start + 1), ...
  static std::function<Uuid()> sequential(uint64_t start = 1);

 private:
  std::function<Uuid()> previous_;
};

}  // namespace corvane

template <>
struct std::hash<corvane::Uuid> {
  size_t operator()(const corvane::Uuid& u) const noexcept;
};
