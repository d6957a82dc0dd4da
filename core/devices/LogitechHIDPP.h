#pragma once
// Pure decoders and encoders of the HID++ payloads exchanged with Logitech devices and
// receivers. A payload is the reply's parameter bytes (byte 0 is byte 4 of the report); the
// few functions that take a whole report (report id first) say so. Multi-byte fields are
// big-endian except the Bolt wireless product id. Every parser checks the length first.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/config/WheelInputDirection.h"

namespace corvane {

// The vendor id of every Logitech device and receiver.
inline constexpr int64_t kLogitechVendorID = 0x046D;

// Where a session sends requests and from where it expects replies.
struct LogitechHIDPPAddress {
  struct ReceiverSlot {
    uint8_t slot = 0;
    bool operator==(const ReceiverSlot&) const = default;
  };
  struct Receiver {
    bool operator==(const Receiver&) const = default;
  };
  struct Direct {
    bool operator==(const Direct&) const = default;
  };
  std::variant<ReceiverSlot, Receiver, Direct> value;

  static LogitechHIDPPAddress receiverSlot(uint8_t slot) { return {ReceiverSlot{slot}}; }
  static LogitechHIDPPAddress receiver() { return {Receiver{}}; }
  static LogitechHIDPPAddress direct() { return {Direct{}}; }

  // The device index of a request: the slot, or 0xFF for the receiver and a direct device.
  uint8_t reportAddress() const;
  bool matchesResponseAddress(uint8_t deviceIndex) const;

  // Whole report: the slot of a short or long report whose device index is neither 0 nor 0xFF.
  static std::optional<uint8_t> receiverSlot(std::span<const uint8_t> inputReport);
  // Whole report: a receiver's short device (dis)connection notification for slot 1 to 6.
  static bool isReceiverConnectionChange(std::span<const uint8_t> report);

  bool operator==(const LogitechHIDPPAddress&) const = default;
};

struct LogitechReceiverPairingInfo {
  uint8_t slot = 0;
  uint16_t wirelessProductID = 0;
  uint8_t kind = 0;

  bool isMouse() const { return kind == 2; }

  // Register 0xB5, sub-address 0x20 + slot - 1: 8 bytes, any ids kept.
  static std::optional<LogitechReceiverPairingInfo> decode(uint8_t slot, std::span<const uint8_t> payload);
  static std::optional<LogitechReceiverPairingInfo> uniqueMouse(const std::vector<LogitechReceiverPairingInfo>& infos);

  bool operator==(const LogitechReceiverPairingInfo&) const = default;
};

namespace LogitechReceiverInventoryParser {

struct PairingInfo {
  uint16_t wpid = 0;
  uint8_t deviceType = 0;
  std::optional<bool> isOnline;
  bool operator==(const PairingInfo&) const = default;
};

struct PairingStatus {
  struct Paired {
    PairingInfo info;
    bool operator==(const Paired&) const = default;
  };
  struct Empty {
    bool operator==(const Empty&) const = default;
  };
  struct Malformed {
    bool operator==(const Malformed&) const = default;
  };
  std::variant<Paired, Empty, Malformed> value;

  static PairingStatus paired(PairingInfo info) { return {Paired{info}}; }
  static PairingStatus empty() { return {Empty{}}; }
  static PairingStatus malformed() { return {Malformed{}}; }
  bool operator==(const PairingStatus&) const = default;
};

// Unifying register 0xB5 / 0x20 + slot - 1: needs 9 bytes.
PairingStatus pairingStatus(std::span<const uint8_t> payload);
std::optional<PairingInfo> pairingInfo(std::span<const uint8_t> payload);
// Bolt register 0xB5 / 0x50 + slot: needs 8 bytes; product id little-endian.
PairingStatus boltPairingStatus(std::span<const uint8_t> payload);
// Extended pairing information: bytes 1-4 as eight upper-case hex digits.
std::optional<std::string> serialNumber(std::span<const uint8_t> payload);
std::optional<std::string> receiverName(std::span<const uint8_t> payload);
std::optional<std::string> boltReceiverName(std::span<const uint8_t> payload);

}  // namespace LogitechReceiverInventoryParser

// A device's name (feature 0x0005) arrives in chunks read from a character index. A chunk may
// carry fewer name bytes than the reply holds (the rest is zero padding), so the next index is
// what has been collected, never a fixed chunk size.
class LogitechDeviceNameReader {
 public:
  // The length the device announced.
  explicit LogitechDeviceNameReader(size_t length) : length_(length) {}

  bool isComplete() const { return bytes_.size() >= length_; }
  // The character index to ask for next.
  uint8_t nextIndex() const { return static_cast<uint8_t>(bytes_.size()); }
  // Takes the name bytes of one chunk (up to its first zero and the announced length); false
  // when it carries none, which would never end.
  bool append(std::span<const uint8_t> chunk);
  // The collected name; none when empty or not UTF-8.
  std::optional<std::string> name() const;

 private:
  size_t length_ = 0;
  std::vector<uint8_t> bytes_;
};

// Reports on a Logitech vendor interface that are input of a device paired to a receiver rather
// than of the interface's own device. Whole reports, report id first.
namespace LogitechPairedDeviceTraffic {

// DJ reports re-frame a paired device's own input: a keyboard's keystrokes among them.
bool isDJReport(int64_t reportID);
// A HID++ report (short, long or very long) addressed from a receiver slot (device index 1-6).
std::optional<uint8_t> hidppSlot(std::span<const uint8_t> report);
// The device kind of a receiver's connection notification (0x10, slot, 0x41, protocol, info):
// the low nibble of the info byte (1 keyboard, 2 mouse, 3 numpad, 8 trackball, 9 touchpad).
std::optional<uint8_t> connectedDeviceKind(std::span<const uint8_t> report);
// Mice, trackballs and touchpads: the kinds whose traffic may be recorded.
bool isPointingKind(uint8_t kind);

}  // namespace LogitechPairedDeviceTraffic

namespace LogitechReprogrammableControlsParser {

struct Descriptor {
  uint16_t controlID = 0;
  uint16_t taskID = 0;
  uint16_t flags = 0;

  bool isMouseButton() const { return (flags & 0x0001) != 0; }
  bool isDivertable() const { return (flags & 0x0060) != 0; }
  bool operator==(const Descriptor&) const = default;
};

std::optional<Descriptor> descriptor(std::span<const uint8_t> payload);
std::optional<uint16_t> reportingFlags(std::span<const uint8_t> payload, std::optional<uint16_t> expectedControlID);
std::set<uint16_t> pressedControlIDs(std::span<const uint8_t> notificationPayload);

}  // namespace LogitechReprogrammableControlsParser

namespace LogitechHIDPPHorizontalWheelParser {

std::optional<WheelInputDirection> positiveDirection(std::span<const uint8_t> configuration);
// A negative rotation gives the positive direction itself, a positive one the other side.
std::optional<WheelInputDirection> direction(std::span<const uint8_t> notificationPayload,
                                             WheelInputDirection positiveDirection);

}  // namespace LogitechHIDPPHorizontalWheelParser

// The thumb wheel's reporting mode (feature 0x2150).
struct LogitechThumbWheelReporting {
  bool diverted = false;
  bool inverted = false;

  // The status reply; none when short or the mode byte is not 0 or 1.
  static std::optional<LogitechThumbWheelReporting> fromPayload(std::span<const uint8_t> payload);
  // The set-reporting request bytes.
  std::vector<uint8_t> parameters() const;

  bool operator==(const LogitechThumbWheelReporting&) const = default;
};

namespace LogitechMouseButtonSpyParser {

// Whole report: the button bitmap of a long notification of the device and feature index.
std::optional<uint16_t> bitmap(std::span<const uint8_t> report, uint8_t slot, uint8_t featureIndex);

struct BitmapTransition {
  uint16_t previous = 0;
  uint16_t current = 0;
  uint16_t pressed = 0;
  uint16_t released = 0;

  BitmapTransition(uint16_t previous, uint16_t current);
  bool operator==(const BitmapTransition&) const = default;
};

}  // namespace LogitechMouseButtonSpyParser

}  // namespace corvane
