#include "core/devices/DeviceLogID.h"

#include <algorithm>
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
// What may follow an id in a line without being part of it.
bool endsPhrase(char c) { return std::string_view(",;)]}>'\"").find(c) != std::string_view::npos; }
// What the program puts after a device id inside a longer id: a control ("…/hid:1") or an
// endpoint's usage ("raw:…:usage.1.2").
bool joinsID(char c) { return c == '/' || c == ':'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The ids without a serial number rewritten as `of` does, each serial running to white space.
std::string redactedUnknown(std::string_view line) {
  std::string out;
  size_t at = 0;
  for (auto [mark, kind] = nextMark(line, at); mark != std::string_view::npos; std::tie(mark, kind) = nextMark(line, at)) {
    const size_t serialStart = mark + kind.size();
    size_t end = serialStart;
    while (end < line.size() && !isSpace(line[end])) ++end;
    // Punctuation after the id belongs to the sentence; a serial number keeps what is inside.
    while (end > serialStart && (endsPhrase(line[end - 1]) || line[end - 1] == '.')) --end;
    out.append(line.substr(at, mark - at));
    out.append(hashed(kind, line.substr(serialStart, end - serialStart)));
    at = end;
  }
  out.append(line.substr(at));
  return out;
}

}  // namespace

std::string of(std::string_view deviceID) {
  const auto [mark, kind] = nextMark(deviceID, 0);
  if (mark == std::string_view::npos) return std::string(deviceID);
  return std::string(deviceID.substr(0, mark)) + hashed(kind, deviceID.substr(mark + kind.size()));
}

std::string redacted(std::string_view line, const std::vector<std::string>& known) {
  // Known ids first, longest first (one may begin another), where they stand whole: not
  // inside a longer number before them nor running on into more of a serial number after.
  std::vector<std::string_view> ids;
  for (const auto& id : known)
    if (nextMark(id, 0).first != std::string_view::npos) ids.emplace_back(id);
  std::sort(ids.begin(), ids.end(), [](auto a, auto b) { return a.size() > b.size(); });
  std::string text(line);
  for (const auto id : ids) {
    const std::string replacement = of(id);
    for (size_t at = text.find(id); at != std::string::npos; at = text.find(id, at)) {
      const size_t end = at + id.size();
      const bool whole = (at == 0 || !isDigit(text[at - 1])) &&
                         (end == text.size() || isSpace(text[end]) || endsPhrase(text[end]) || joinsID(text[end]) ||
                          (text[end] == '.' && (end + 1 == text.size() || isSpace(text[end + 1]))));
      if (!whole) {
        ++at;
        continue;
      }
      text.replace(at, id.size(), replacement);
      at += replacement.size();
    }
  }
  return redactedUnknown(text);
}

}  // namespace corvane::DeviceLogID
