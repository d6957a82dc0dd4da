// Random reply streams into a direct HID++ session and a receiver session on the simulated host:
// the peers answer as usual while arbitrary reports (replies, errors, notifications, junk) arrive
// in between. Nothing may crash, hang or leak; both sessions must stop cleanly.
//
// Input: flags (1 byte: bit 0 peers answer, bit 1 Bolt receiver), then reports as a length byte
// (0-31), a delay byte (1/20 s steps) and that many bytes each.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/hidpp/LogitechHIDPPMonitor.h"
#include "app/hidpp/LogitechReceiverHIDPPSession.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimHidpp.h"
#include "platform/sim/SimulatedHost.h"

namespace {

struct SessionFuzzInput {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool done() const { return at >= size; }
  uint8_t next() { return at < size ? data[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  SessionFuzzInput in{data, size};
  const uint8_t flags = in.next();
  const bool answer = flags & 0x01;
  const auto kind = (flags & 0x02) ? sim::SimHidppReceiver::Kind::bolt : sim::SimHidppReceiver::Kind::unifying;

  sim::SimulatedHost host;
  auto mouse = host.hid().plug(sim::SimHidFixtures::bluetoothMouse());
  auto receiverEndpoint =
      host.hid()
          .plug(sim::SimHidFixtures::compositeReceiver(kind == sim::SimHidppReceiver::Kind::bolt
                                                           ? sim::SimHidFixtures::ReceiverKind::bolt
                                                           : sim::SimHidFixtures::ReceiverKind::unifying))
          .back();
  sim::SimHidppDirectDevice directPeer(mouse);
  sim::SimHidppReceiver receiverPeer(receiverEndpoint, kind);
  receiverPeer.pair(1, {});
  if (!answer) {
    directPeer.inject(sim::SimHidppFault::missing().times(1 << 20));
    receiverPeer.inject(sim::SimHidppFault::missing().times(1 << 20));
  }

  auto direct = LogitechHIDPPMonitor::make(host, mouse, LogitechHIDPPAddress::direct(),
                                           LogitechHIDPPMonitor::Mode::fullDevice, {17, 18});
  auto receiver = LogitechReceiverHIDPPSession::make(host, receiverEndpoint, {17});
  size_t events = 0;
  direct->onControl = [&](int, bool, const std::string&) { ++events; };
  direct->onThumbWheelInput = [&](WheelInputDirection) { ++events; };
  direct->onBatteryState = [&](const DeviceBatteryState&) { ++events; };
  receiver->onBattery = [&](const LogitechReceiverHIDPPSession::BatteryObservation&) { ++events; };
  receiver->onInventory = [&](const LogitechReceiverHIDPPSession::Inventory&) { ++events; };
  direct->start();
  direct->setThumbWheelReporting(true, true);
  receiver->start();
  // The owner's calls, in between the stream: slot features once the inventory is in, and the
  // direct device's hardware settings.
  host.dispatch().mainQueue().asyncAfter(2.0, [&] {
    receiver->discoverWirelessDeviceStatus(1);
    receiver->configureHorizontalWheel(1);
    receiver->setNativeThumbWheelReporting(1, true);
    receiver->configureReprogrammableControls(1, false);
    receiver->probeHardwareWheelStatus(1);
    receiver->adjustHardwareDPI(1, HardwareDPIAdjustment::increase, DPIAdjustmentStep::dpi200, {});
    direct->toggleHardwareWheelMode();
    direct->adjustHardwareDPI(HardwareDPIAdjustment::decrease, DPIAdjustmentStep::dpi50, {});
    direct->reconfigureControls();
  });

  double delay = 0;
  while (!in.done()) {
    const size_t length = in.next() % 32;
    delay += in.next() * 0.05;
    std::vector<uint8_t> report;
    for (size_t i = 0; i < length && !in.done(); ++i) report.push_back(in.next());
    if (report.empty()) continue;
    mouse->sendInputReport(report, delay);
    receiverEndpoint->sendInputReport(report, delay);
  }
  host.advance(delay + 30);

  bool directStopped = false, receiverStopped = false;
  direct->stop([&] { directStopped = true; });
  receiver->stop([&] { receiverStopped = true; });
  host.advance(10);
  if (!directStopped || !receiverStopped) __builtin_trap();
  return 0;
}
