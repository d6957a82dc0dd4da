#include "core/foundation/Uuid.h"

#include <memory>
#include <mutex>
#include <random>

namespace corvane {
namespace {

std::mutex& sourceLock() {
  static std::mutex lock;
  return lock;
}

Uuid systemRandomUuid() {
  static std::mutex lock;
  static std::mt19937_64 engine{[] {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seq);
  }()};
  Uuid u;
  {
    std::scoped_lock guard(lock);
    for (int i = 0; i < 2; ++i) {
      uint64_t v = engine();
      for (int b = 0; b < 8; ++b) u.bytes[i * 8 + b] = static_cast<uint8_t>(v >> (b * 8));
    }
  }
  u.bytes[6] = static_cast<uint8_t>((u.bytes[6] & 0x0F) | 0x40);
  u.bytes[8] = static_cast<uint8_t>((u.bytes[8] & 0x3F) | 0x80);
  return u;
}

std::function<Uuid()>& currentUuidSource() {
  static std::function<Uuid()> source = systemRandomUuid;
  return source;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Uuid Uuid::random() {
  std::function<Uuid()> source;
  {
    std::scoped_lock guard(sourceLock());
    source = currentUuidSource();
  }
  return source();
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  Uuid u;
  size_t byte = 0;
  for (size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    int hi = hexValue(text[i]);
    int lo = hexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    u.bytes[byte++] = static_cast<uint8_t>(hi * 16 + lo);
    i += 2;
  }
  return u;
}

Uuid Uuid::fromCounter(uint64_t counter) {
  Uuid u;
  u.bytes[6] = 0x40;
  u.bytes[8] = 0x80;
  for (int b = 0; b < 6; ++b) u.bytes[15 - b] = static_cast<uint8_t>(counter >> (b * 8));
  return u;
}

std::string Uuid::uuidString() const {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0F]);
  }
  return out;
}

ScopedUuidSource::ScopedUuidSource(std::function<Uuid()> source) {
  std::scoped_lock guard(sourceLock());
  previous_ = std::move(currentUuidSource());
  currentUuidSource() = std::move(source);
}

ScopedUuidSource::~ScopedUuidSource() {
  std::scoped_lock guard(sourceLock());
  currentUuidSource() = std::move(previous_);
}

std::function<Uuid()> ScopedUuidSource::sequential(uint64_t start) {
  auto next = std::make_shared<uint64_t>(start);
  auto lock = std::make_shared<std::mutex>();
  return [next, lock] {
    std::scoped_lock guard(*lock);
    return Uuid::fromCounter((*next)++);
  };
}

}  // namespace corvane

size_t std::hash<corvane::Uuid>::operator()(const corvane::Uuid& u) const noexcept {
  size_t h = 1469598103934665603ull;
  for (uint8_t b : u.bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}
