// Feeds arbitrary bytes to every parser of device payloads and reports: HID++ replies and
// notifications, battery payloads, DPI and SmartShift replies, and the stored DPI settings.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/devices/DeviceBatteryParser.h"
#include "core/devices/HIDWakeRecovery.h"
#include "core/devices/HardwareDPI.h"
#include "core/devices/HardwareWheelTransition.h"
#include "core/devices/LogitechHIDPP.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  // The first bytes double as the parameters some parsers take beside their input.
  const uint8_t a = size > 0 ? data[0] : 0;
  const uint8_t b = size > 1 ? data[1] : 0;
  const auto half = bytes.subspan(0, size / 2);
  const auto rest = bytes.subspan(size / 2);

  (void)DeviceBatteryParser::bluetoothGATT(bytes);
  (void)DeviceBatteryParser::hidpp1004(half, rest);
  (void)DeviceBatteryParser::hidpp1000(bytes);
  (void)DeviceBatteryParser::hidpp1001(bytes);
  if (size >= 24) {
    int64_t v[3];
    std::memcpy(v, data, sizeof v);
    (void)DeviceBatteryParser::normalizedPercentage(v[0], v[1], v[2]);
  }

  for (const auto& address : {LogitechHIDPPAddress::direct(), LogitechHIDPPAddress::receiver(),
                              LogitechHIDPPAddress::receiverSlot(b)}) {
    (void)address.matchesResponseAddress(a);
    (void)HIDPPReconfiguration::isRequested(bytes, address, a);
  }
  (void)LogitechHIDPPAddress::receiverSlot(bytes);
  (void)LogitechHIDPPAddress::isReceiverConnectionChange(bytes);
  (void)LogitechReceiverPairingInfo::decode(a % 8, bytes);
  (void)LogitechReceiverInventoryParser::pairingStatus(bytes);
  (void)LogitechReceiverInventoryParser::pairingInfo(bytes);
  (void)LogitechReceiverInventoryParser::boltPairingStatus(bytes);
  (void)LogitechReceiverInventoryParser::serialNumber(bytes);
  (void)LogitechReceiverInventoryParser::receiverName(bytes);
  (void)LogitechReceiverInventoryParser::boltReceiverName(bytes);
  (void)LogitechReprogrammableControlsParser::descriptor(bytes);
  (void)LogitechReprogrammableControlsParser::reportingFlags(bytes, std::nullopt);
  (void)LogitechReprogrammableControlsParser::reportingFlags(bytes, static_cast<uint16_t>(a << 8 | b));
  (void)LogitechReprogrammableControlsParser::pressedControlIDs(bytes);
  if (auto positive = LogitechHIDPPHorizontalWheelParser::positiveDirection(bytes)) {
    (void)LogitechHIDPPHorizontalWheelParser::direction(bytes, *positive);
  }
  (void)LogitechHIDPPHorizontalWheelParser::direction(bytes, WheelInputDirection::verticalUp);
  (void)LogitechThumbWheelReporting::fromPayload(bytes);
  (void)LogitechMouseButtonSpyParser::bitmap(bytes, b, size > 2 ? data[2] : 0);

  (void)HardwareDPIHIDPPCodec::parseSupportedDPIs(bytes);
  (void)HardwareDPIHIDPPCodec::currentDPI(bytes);
  (void)HardwareDPIHIDPPCodec::defaultDPI(bytes);
  (void)HardwareWheelHIDPPCodec::decodeStatus(bytes, static_cast<int8_t>(a) * 3);

  PerDeviceHardwareDPISettings settings(std::vector<uint8_t>(bytes.begin(), bytes.end()), HardwareDPISettings());
  (void)settings.encoded();
  return 0;
}
