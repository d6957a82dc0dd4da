#include "core/devices/DeviceLogID.h"

#include <cstdint>
#include <cstdio>
#include <tuple>
#include <utility>

namespace corvane::DeviceLogID {

namespace {

constexpr std::string_view kSerialMark = ":serial:";
// A receiver slot's logical id ("vendor:logitech-slot-serial:S") carries the serial number too.
constexpr std::string_view kSlotSerialMark = "-serial:";

// The mark without its last colon, then eight hex digits of a hash of the serial number.
std::string hashed(std::string_view mark, std::string_view serial) {
  uint32_t hash = 0x811C9DC5u;  // 32-bit FNV-1a
  for (unsigned char c : serial) {
    hash ^= c;
    hash *= 0x01000193u;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
  return std::string(mark.substr(0, mark.size() - 1)) + "#" + text;
}

// The first of either mark at or after `at`.
std::pair<size_t, std::string_view> nextMark(std::string_view line, size_t at) {
  const size_t device = line.find(kSerialMark, at);
  const size_t slot = line.find(kSlotSerialMark, at);
  if (slot < device) return {slot, kSlotSerialMark};
  return {device, kSerialMark};
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string of(std::string_view deviceID) {
  const size_t mark = deviceID.find(kSerialMark);
  if (mark == std::string_view::npos) return std::string(deviceID);
  return std::string(deviceID.substr(0, mark)) + hashed(kSerialMark, deviceID.substr(mark + kSerialMark.size()));
}

std::string redacted(std::string_view line) {
  std::string out;
  size_t at = 0;
  for (auto [mark, kind] = nextMark(line, at); mark != std::string_view::npos; std::tie(mark, kind) = nextMark(line, at)) {
    size_t end = mark + kind.size();
    while (end < line.size() && !isSpace(line[end])) ++end;
    out.append(line.substr(at, mark - at));
    out.append(hashed(kind, line.substr(mark + kind.size(), end - mark - kind.size())));
    at = end;
  }
  out.append(line.substr(at));
  return out;
}

}  // namespace corvane::DeviceLogID
