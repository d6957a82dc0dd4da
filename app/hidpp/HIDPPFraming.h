#pragma once
// The HID++ long-report framing both sessions share: the 20-byte request, reply matching, the
// notification test, and the diverted controls' choice.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/devices/LogitechHIDPP.h"
#include "platform/Dispatch.h"

namespace corvane::HIDPPFraming {

// The software id of our requests, which the device's replies carry back. A transport takes the
// next one after a request goes unanswered (see nextSoftwareID).
inline constexpr uint8_t kSoftwareID = 0x08;

inline bool isHIDPPReportID(uint8_t id) { return id == 0x10 || id == 0x11; }
inline uint8_t functionByte(uint8_t function, uint8_t softwareID = kSoftwareID) {
  return static_cast<uint8_t>(((function & 0x0F) << 4) | (softwareID & 0x0F));
}
// The software id after `id`: 8, 9 ... 15, 1 ... 7, 8 again; never 0, which marks notifications.
inline uint8_t nextSoftwareID(uint8_t id) { return static_cast<uint8_t>((id & 0x0F) % 15 + 1); }
// An unsolicited frame: event 0 and software id 0. Replies carry our software id.
inline bool isNotificationFunctionByte(uint8_t byte) { return byte == 0x00; }

// 0x11, device index, feature index, function byte, then at most 16 parameter bytes, zero-filled.
std::vector<uint8_t> longRequest(uint8_t deviceIndex, uint8_t featureIndex, uint8_t function,
                                 const std::vector<uint8_t>& parameters, uint8_t softwareID = kSoftwareID);
bool replyMatches(std::span<const uint8_t> report, const LogitechHIDPPAddress& address, uint8_t featureIndex,
                  uint8_t functionByte);
std::string describeReportIDs(const std::set<uint32_t>& ids);
// "<identifier without its last component>.logitech-hidpp".
std::string queueLabel(const std::string& applicationIdentifier);
std::string hex4(uint16_t value);

// The pseudo button and name key of a control the system diverts (the SmartShift button as 18,
// the gesture button as 17), the same for direct devices and receiver slots; none for the rest.
struct DivertedControlChoice {
  int pseudoButton = 0;
  std::string nameKey;
};
std::optional<DivertedControlChoice> divertedControlChoice(uint16_t controlID, uint16_t taskID, uint16_t flags);

// Runs `work` on `queue` after `delay` seconds if the session still exists then: the sessions
// hop between their queue and the main queue without keeping themselves alive.
template <class Session>
void hopWeakly(platform::DispatchQueue& queue, double delay, std::weak_ptr<Session> weak,
               std::function<void(Session&)> work) {
  queue.asyncAfter(delay, [weak = std::move(weak), work = std::move(work)] {
    if (auto self = weak.lock()) work(*self);
  });
}

}  // namespace corvane::HIDPPFraming
