#pragma once
// The two sessions over simulated peers, with their callbacks recorded: a direct session over
// a HID++ mouse, and a receiver session over a Unifying or Bolt receiver.

#include <memory>
#include <string>
#include <vector>

#include "app/hidpp/LogitechHIDPPMonitor.h"
#include "app/hidpp/LogitechReceiverHIDPPSession.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimHidpp.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::hidpp_test {

struct ControlEdge {
  int button = 0;
  bool pressed = false;
  std::string nameKey;
  bool operator==(const ControlEdge&) const = default;
};

struct DirectRig {
  explicit DirectRig(sim::SimHidppDeviceState state = sim::SimHidppDeviceState::mouse(),
                     std::set<int> expected = {})
      : device(host.hid().plug(sim::SimHidFixtures::bluetoothMouse())), peer(device, std::move(state)) {
    session = LogitechHIDPPMonitor::make(host, device, LogitechHIDPPAddress::direct(),
                                         LogitechHIDPPMonitor::Mode::fullDevice, std::move(expected));
    session->onControl = [this](int b, bool p, const std::string& k) { edges.push_back({b, p, k}); };
    session->onObservedControl = [this](uint16_t id, int, bool, const std::string&) { observedIDs.push_back(id); };
    session->onReady = [this](const std::map<int, std::string>& m) { ready.push_back(m); };
    session->onConfigurationAttempt = [this](const HIDLifecycleDiagnostic& d) { attempts.push_back(d); };
    session->onConfigurationFinished = [this] { ++finished; };
    session->onBatteryState = [this](const DeviceBatteryState& s) { batteries.push_back(s); };
    session->onHardwareDPIStatus = [this](const HardwareDPIStatus& s) { dpiStatuses.push_back(s); };
    session->onReconfigurationRequested = [this] { ++reconfigurationRequests; };
  }

  // A started session keeps itself alive until its stop has finished, as the owner's does.
  ~DirectRig() {
    if (session) {
      session->stop();
      host.advance(5);
    }
  }

  sim::SimulatedHost host;
  std::shared_ptr<sim::SimHidDevice> device;
  sim::SimHidppDirectDevice peer;
  std::shared_ptr<LogitechHIDPPMonitor> session;

  std::vector<ControlEdge> edges;
  std::vector<uint16_t> observedIDs;
  std::vector<std::map<int, std::string>> ready;
  std::vector<HIDLifecycleDiagnostic> attempts;
  int finished = 0;
  std::vector<DeviceBatteryState> batteries;
  std::vector<HardwareDPIStatus> dpiStatuses;
  int reconfigurationRequests = 0;
};

struct ReceiverRig {
  using Session = LogitechReceiverHIDPPSession;
  using Failures = std::vector<std::pair<Session::Failure, std::optional<uint8_t>>>;

  explicit ReceiverRig(sim::SimHidppReceiver::Kind kind = sim::SimHidppReceiver::Kind::unifying,
                       std::set<int> expected = {})
      : device(host.hid().plug(sim::SimHidFixtures::compositeReceiver(
                                   kind == sim::SimHidppReceiver::Kind::bolt ? sim::SimHidFixtures::ReceiverKind::bolt
                                                                            : sim::SimHidFixtures::ReceiverKind::unifying))
                   .back()),
        peer(device, kind) {
    session = Session::make(host, device, std::move(expected));
    session->onInventory = [this](const Session::Inventory& i) { inventories.push_back(i); };
    session->onBattery = [this](const Session::BatteryObservation& b) { batteries.push_back(b); };
    session->onReceiverSlotProbe = [this](const Session::ReceiverSlotProbe& p) { probes.push_back(p); };
    session->onFailure = [this](Session::Failure f, std::optional<uint8_t> slot) { failures.emplace_back(f, slot); };
  }
  ~ReceiverRig() {
    if (session) {
      session->stop();
      host.advance(5);
    }
  }

  size_t connectionStateReads() const {
    size_t n = 0;
    for (const auto& r : peer.requests()) n += r.size() >= 4 && r[1] == 0xFF && r[2] == 0x81 && r[3] == 0x02;
    return n;
  }
  std::vector<uint8_t> slotsOf(size_t inventory) const {
    std::vector<uint8_t> slots;
    for (const auto& s : inventories.at(inventory).slots) slots.push_back(s.slot);
    return slots;
  }

  sim::SimulatedHost host;
  std::shared_ptr<sim::SimHidDevice> device;
  sim::SimHidppReceiver peer;
  std::shared_ptr<Session> session;
  std::vector<Session::Inventory> inventories;
  std::vector<Session::BatteryObservation> batteries;
  std::vector<Session::ReceiverSlotProbe> probes;
  Failures failures;
};

inline sim::SimHidppReceiver::Slot mouseSlot(bool online = true) {
  sim::SimHidppReceiver::Slot slot;
  slot.online = online;
  return slot;
}

inline std::vector<uint8_t> report20(std::vector<uint8_t> head) {
  head.resize(20, 0);
  return head;
}

}  // namespace corvane::hidpp_test
