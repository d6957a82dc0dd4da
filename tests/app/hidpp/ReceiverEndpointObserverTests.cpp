// The receiver endpoint observer over the simulated HID manager.
#include <gtest/gtest.h>

#include "app/hidpp/LogitechReceiverEndpointObserver.h"
#include "app/hidpp/LogitechReceiverHIDPPSession.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimHidpp.h"
#include "platform/sim/SimulatedHost.h"

using namespace corvane;

TEST(HIDPPReceiverEndpointObserver, ReportsArrivalsAndDeparturesOnce) {
  sim::SimulatedHost host;
  auto before = host.hid().plug(sim::SimHidFixtures::compositeReceiver(sim::SimHidFixtures::ReceiverKind::unifying));
  host.hid().plug(sim::SimHidFixtures::bluetoothMouse());
  LogitechReceiverEndpointObserver observer(host.hid());
  std::vector<std::string> events;
  observer.onConnected = [&](const auto& d) { events.push_back("+" + std::to_string(d->handle())); };
  observer.onDisconnected = [&](const auto& d) { events.push_back("-" + std::to_string(d->handle())); };

  observer.start();
  observer.start();
  host.advance(0.1);
  const std::string hidpp = std::to_string(before.back()->handle());
  EXPECT_EQ(events, (std::vector<std::string>{"+" + hidpp}));  // only the HID++ interface, once

  auto bolt = host.hid().plug(sim::SimHidFixtures::compositeReceiver(sim::SimHidFixtures::ReceiverKind::bolt, 0x14300000));
  host.advance(0.1);
  host.hid().unplug(before.back());
  host.advance(0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"+" + hidpp, "+" + std::to_string(bolt.back()->handle()), "-" + hidpp}));
  EXPECT_EQ(observer.endpoints().size(), 1u);

  // A stop reports nothing; a new start reports the present endpoint again.
  events.clear();
  observer.stop();
  host.hid().unplug(bolt.back());
  host.advance(0.1);
  EXPECT_TRUE(events.empty());
  observer.start();
  host.advance(0.1);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(observer.endpoints().empty());
}

// How an owner puts the pieces together: an endpoint arrives, a session is started for it and
// the paired mouse's battery reaches the owner; the endpoint leaves and the session is stopped.
TEST(HIDPPReceiverEndpointObserver, OwnerRunsASessionPerEndpoint) {
  sim::SimulatedHost host;
  auto endpoint =
      host.hid().plug(sim::SimHidFixtures::compositeReceiver(sim::SimHidFixtures::ReceiverKind::bolt)).back();
  sim::SimHidppReceiver peer(endpoint, sim::SimHidppReceiver::Kind::bolt);
  sim::SimHidppReceiver::Slot slot;
  slot.device.batteryPercent = 64;
  peer.pair(3, slot);

  std::map<uint64_t, std::shared_ptr<LogitechReceiverHIDPPSession>> sessions;
  std::optional<int64_t> percent;
  bool retired = false;
  LogitechReceiverEndpointObserver observer(host.hid());
  observer.onConnected = [&](const std::shared_ptr<platform::HidDevice>& device) {
    auto session = LogitechReceiverHIDPPSession::make(host, device, {});
    session->onBattery = [&](const LogitechReceiverHIDPPSession::BatteryObservation& b) { percent = b.state.percent(); };
    session->start();
    sessions[device->handle()] = session;
  };
  observer.onDisconnected = [&](const std::shared_ptr<platform::HidDevice>& device) {
    auto it = sessions.find(device->handle());
    if (it == sessions.end()) return;
    it->second->stop([&] { retired = true; });
    sessions.erase(it);
  };
  observer.start();
  host.advance(5);
  EXPECT_EQ(percent, 64);

  host.hid().unplug(endpoint);
  host.advance(2);
  EXPECT_TRUE(retired);
  EXPECT_TRUE(sessions.empty());
}
