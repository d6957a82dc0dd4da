#include "core/devices/LogitechHIDPP.h"

#include "core/devices/ByteReader.h"
#include "core/foundation/Text.h"

namespace corvane {

namespace {

constexpr uint8_t kShortReport = 0x10;
constexpr uint8_t kLongReport = 0x11;

bool isHIDPPReportID(uint8_t id) { return id == kShortReport || id == kLongReport; }

// The bytes as text when they are valid UTF-8.
std::optional<std::string> utf8Text(std::span<const uint8_t> bytes) {
  std::string decoded(bytes.begin(), bytes.end());
  if (!text::isValidUtf8(decoded)) return std::nullopt;
  return decoded;
}

}  // namespace

uint8_t LogitechHIDPPAddress::reportAddress() const {
  if (const auto* s = std::get_if<ReceiverSlot>(&value)) return s->slot;
  return 0xFF;
}

bool LogitechHIDPPAddress::matchesResponseAddress(uint8_t deviceIndex) const {
  if (const auto* s = std::get_if<ReceiverSlot>(&value)) return deviceIndex == s->slot;
  if (std::holds_alternative<Receiver>(value)) return deviceIndex == 0xFF;
  return deviceIndex == 0xFF || deviceIndex == 0x00;
}

std::optional<uint8_t> LogitechHIDPPAddress::receiverSlot(std::span<const uint8_t> inputReport) {
  ByteReader r(inputReport);
  if (!r.has(2) || !isHIDPPReportID(*r.u8(0))) return std::nullopt;
  const uint8_t index = *r.u8(1);
  if (index == 0x00 || index == 0xFF) return std::nullopt;
  return index;
}

bool LogitechHIDPPAddress::isReceiverConnectionChange(std::span<const uint8_t> report) {
  ByteReader r(report);
  if (!r.has(3) || *r.u8(0) != kShortReport) return false;
  const uint8_t slot = *r.u8(1);
  const uint8_t subID = *r.u8(2);
  return slot >= 1 && slot <= 6 && (subID == 0x40 || subID == 0x41);
}

std::optional<LogitechReceiverPairingInfo> LogitechReceiverPairingInfo::decode(uint8_t slot,
                                                                               std::span<const uint8_t> payload) {
  ByteReader r(payload);
  if (slot < 1 || slot > 6 || !r.has(8)) return std::nullopt;
  return LogitechReceiverPairingInfo{slot, *r.be16(3), static_cast<uint8_t>(*r.u8(7) & 0x0F)};
}

std::optional<LogitechReceiverPairingInfo> LogitechReceiverPairingInfo::uniqueMouse(
    const std::vector<LogitechReceiverPairingInfo>& infos) {
  std::optional<LogitechReceiverPairingInfo> found;
  for (const auto& info : infos) {
    if (!info.isMouse()) continue;
    if (found) return std::nullopt;
    found = info;
  }
  return found;
}

namespace LogitechReceiverInventoryParser {

namespace {
PairingStatus classify(uint16_t wpid, uint8_t type, std::optional<bool> online) {
  if (wpid != 0 && type != 0) return PairingStatus::paired(PairingInfo{wpid, type, online});
  if (wpid == 0 && type == 0) return PairingStatus::empty();
  return PairingStatus::malformed();
}
}  // namespace

PairingStatus pairingStatus(std::span<const uint8_t> payload) {
  ByteReader r(payload);
  if (!r.has(9)) return PairingStatus::malformed();
  return classify(*r.be16(3), static_cast<uint8_t>(*r.u8(7) & 0x0F), std::nullopt);
}

std::optional<PairingInfo> pairingInfo(std::span<const uint8_t> payload) {
  const PairingStatus status = pairingStatus(payload);
  if (const auto* paired = std::get_if<PairingStatus::Paired>(&status.value)) return paired->info;
  return std::nullopt;
}

PairingStatus boltPairingStatus(std::span<const uint8_t> payload) {
  ByteReader r(payload);
  if (!r.has(8)) return PairingStatus::malformed();
  const uint8_t flags = *r.u8(1);
  return classify(*r.le16(2), static_cast<uint8_t>(flags & 0x0F), (flags & 0x40) == 0);
}

std::optional<std::string> serialNumber(std::span<const uint8_t> payload) {
  ByteReader r(payload);
  if (!r.has(5)) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  bool allZero = true;
  for (size_t i = 1; i <= 4; ++i) {
    const uint8_t b = *r.u8(i);
    allZero = allZero && b == 0;
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 0x0F]);
  }
  if (allZero) return std::nullopt;
  return text;
}

std::optional<std::string> receiverName(std::span<const uint8_t> payload) {
  ByteReader r(payload);
  if (!r.has(2) || *r.u8(1) == 0) return std::nullopt;
  return utf8Text(r.upTo(2, *r.u8(1)));
}

std::optional<std::string> boltReceiverName(std::span<const uint8_t> payload) {
  ByteReader r(payload);
  if (!r.has(3) || *r.u8(1) != 1 || *r.u8(2) == 0) return std::nullopt;
  return utf8Text(r.upTo(3, *r.u8(2)));
}

}  // namespace LogitechReceiverInventoryParser

namespace LogitechReprogrammableControlsParser {

std::optional<Descriptor> descriptor(std::span<const uint8_t> payload) {
  ByteReader r(payload);
  if (!r.has(9)) return std::nullopt;
  return Descriptor{*r.be16(0), *r.be16(2), static_cast<uint16_t>(*r.u8(4) | (*r.u8(8) << 8))};
}

std::optional<uint16_t> reportingFlags(std::span<const uint8_t> payload, std::optional<uint16_t> expectedControlID) {
  ByteReader r(payload);
  if (!r.has(3)) return std::nullopt;
  if (expectedControlID && *r.be16(0) != *expectedControlID) return std::nullopt;
  const uint8_t high = r.u8(5).value_or(0);
  return static_cast<uint16_t>(*r.u8(2) | (high << 8));
}

std::set<uint16_t> pressedControlIDs(std::span<const uint8_t> notificationPayload) {
  ByteReader r(notificationPayload);
  std::set<uint16_t> ids;
  for (size_t offset = 0; auto id = r.be16(offset); offset += 2) {
    if (*id == 0) break;
    ids.insert(*id);
  }
  return ids;
}

}  // namespace LogitechReprogrammableControlsParser

namespace LogitechHIDPPHorizontalWheelParser {

std::optional<WheelInputDirection> positiveDirection(std::span<const uint8_t> configuration) {
  auto info = ByteReader(configuration).u8(4);
  if (!info) return std::nullopt;
  return (*info & 0x01) ? WheelInputDirection::horizontalRight : WheelInputDirection::horizontalLeft;
}

std::optional<WheelInputDirection> direction(std::span<const uint8_t> notificationPayload,
                                             WheelInputDirection positiveDirection) {
  auto raw = ByteReader(notificationPayload).be16(0);
  if (!raw) return std::nullopt;
  // Bytes 0-1 are the rotation, signed (two's complement).
  return wheel_direction::directionForHIDPPThumbWheelRotation(static_cast<int16_t>(*raw), positiveDirection);
}

}  // namespace LogitechHIDPPHorizontalWheelParser

std::optional<LogitechThumbWheelReporting> LogitechThumbWheelReporting::fromPayload(std::span<const uint8_t> payload) {
  ByteReader r(payload);
  if (!r.has(2) || *r.u8(0) > 1) return std::nullopt;
  return LogitechThumbWheelReporting{*r.u8(0) == 1, (*r.u8(1) & 0x01) != 0};
}

std::vector<uint8_t> LogitechThumbWheelReporting::parameters() const {
  return {static_cast<uint8_t>(diverted ? 1 : 0), static_cast<uint8_t>(inverted ? 1 : 0), 0};
}

bool LogitechDeviceNameReader::append(std::span<const uint8_t> chunk) {
  size_t carried = 0;
  while (carried < chunk.size() && chunk[carried] != 0 && bytes_.size() + carried < length_) ++carried;
  bytes_.insert(bytes_.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(carried));
  return carried > 0;
}

std::optional<std::string> LogitechDeviceNameReader::name() const {
  if (bytes_.empty()) return std::nullopt;
  return utf8Text(bytes_);
}

namespace LogitechPairedDeviceTraffic {

bool isDJReport(int64_t reportID) { return reportID == 0x20 || reportID == 0x21; }

std::optional<uint8_t> hidppSlot(std::span<const uint8_t> report) {
  ByteReader r(report);
  if (!r.has(2)) return std::nullopt;
  const uint8_t id = *r.u8(0);
  if (id != kShortReport && id != kLongReport && id != 0x12) return std::nullopt;
  const uint8_t index = *r.u8(1);
  if (index < 1 || index > 6) return std::nullopt;
  return index;
}

std::optional<uint8_t> connectedDeviceKind(std::span<const uint8_t> report) {
  ByteReader r(report);
  if (!r.has(5) || *r.u8(0) != kShortReport || *r.u8(2) != 0x41 || !hidppSlot(report)) return std::nullopt;
  return static_cast<uint8_t>(*r.u8(4) & 0x0F);
}

bool isPointingKind(uint8_t kind) { return kind == 2 || kind == 8 || kind == 9; }

}  // namespace LogitechPairedDeviceTraffic

namespace LogitechMouseButtonSpyParser {

std::optional<uint16_t> bitmap(std::span<const uint8_t> report, uint8_t slot, uint8_t featureIndex) {
  ByteReader r(report);
  if (!r.has(6) || *r.u8(0) != kLongReport || *r.u8(1) != slot || *r.u8(2) != featureIndex || *r.u8(3) != 0)
    return std::nullopt;
  return *r.be16(4);
}

BitmapTransition::BitmapTransition(uint16_t previous, uint16_t current)
    : previous(previous),
      current(current),
      pressed(static_cast<uint16_t>(current & ~previous)),
      released(static_cast<uint16_t>(previous & ~current)) {}

}  // namespace LogitechMouseButtonSpyParser

}  // namespace corvane
