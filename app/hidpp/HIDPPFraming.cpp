#include "app/hidpp/HIDPPFraming.h"

#include <cstdio>
#include "core/foundation/ReverseDNSPrefix.h"

namespace corvane::HIDPPFraming {

std::vector<uint8_t> longRequest(uint8_t deviceIndex, uint8_t featureIndex, uint8_t function,
                                 const std::vector<uint8_t>& parameters, uint8_t softwareID) {
  std::vector<uint8_t> bytes(20, 0);
  bytes[0] = 0x11;
  bytes[1] = deviceIndex;
  bytes[2] = featureIndex;
  bytes[3] = functionByte(function, softwareID);
  for (size_t i = 0; i < parameters.size() && i < 16; ++i) bytes[4 + i] = parameters[i];
  return bytes;
}

bool replyMatches(std::span<const uint8_t> report, const LogitechHIDPPAddress& address, uint8_t featureIndex,
                  uint8_t functionByte) {
  if (report.size() < 4 || !isHIDPPReportID(report[0])) return false;
  if (!address.matchesResponseAddress(report[1])) return false;
  if (report[2] == featureIndex && report[3] == functionByte) return true;
  return report[2] == 0xFF && report.size() >= 6 && report[3] == featureIndex && report[4] == functionByte;
}

std::string describeReportIDs(const std::set<uint32_t>& ids) {
  std::string text = "[";
  for (uint32_t id : ids) {
    if (text.size() > 1) text += ", ";
    text += std::to_string(id);
  }
  return text + "]";
}

std::string queueLabel(const std::string& applicationIdentifier) {
  return reverseDNSPrefix(applicationIdentifier) + ".logitech-hidpp";
}

std::string hex4(uint16_t value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", value);
  return buffer;
}

std::optional<DivertedControlChoice> divertedControlChoice(uint16_t controlID, uint16_t taskID, uint16_t flags) {
  const bool divertable = (flags & 0x0060) != 0;
  if (controlID == 0x00C4 && divertable) return DivertedControlChoice{18, "button.smartShift"};
  const bool mouseButton = (flags & 0x0001) != 0;
  const bool gesture = controlID == 0x00C3 || controlID == 0x00D0 || taskID == 0x009C || taskID == 0x00A9 ||
                       taskID == 0x00AD;
  if (divertable && mouseButton && gesture) return DivertedControlChoice{17, "button.gesture"};
  return std::nullopt;
}

}  // namespace corvane::HIDPPFraming
