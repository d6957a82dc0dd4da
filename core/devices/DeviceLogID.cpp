#include "core/devices/DeviceLogID.h"

#include <cstdint>
#include <cstdio>

namespace corvane::DeviceLogID {

namespace {

constexpr std::string_view kSerialMark = ":serial:";

std::string hashed(std::string_view serial) {
  uint32_t hash = 0x811C9DC5u;  // 32-bit FNV-1a
  for (unsigned char c : serial) {
    hash ^= c;
    hash *= 0x01000193u;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
  return std::string(":serial#") + text;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string of(std::string_view deviceID) {
  const size_t mark = deviceID.find(kSerialMark);
  if (mark == std::string_view::npos) return std::string(deviceID);
  return std::string(deviceID.substr(0, mark)) + hashed(deviceID.substr(mark + kSerialMark.size()));
}

std::string redacted(std::string_view line) {
  std::string out;
  size_t at = 0;
  for (size_t mark; (mark = line.find(kSerialMark, at)) != std::string_view::npos;) {
    size_t end = mark + kSerialMark.size();
    while (end < line.size() && !isSpace(line[end])) ++end;
    out.append(line.substr(at, mark - at));
    out.append(hashed(line.substr(mark + kSerialMark.size(), end - mark - kSerialMark.size())));
    at = end;
  }
  out.append(line.substr(at));
  return out;
}

}  // namespace corvane::DeviceLogID
