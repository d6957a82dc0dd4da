#pragma once
// A direct session over a simulated HID++ mouse, with every callback recorded.

#include <memory>
#include <string>
#include <vector>

#include "app/hidpp/LogitechHIDPPMonitor.h"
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

  // Runs `work` on the session's queue and lets the simulated time pass.
  template <class Work>
  void onQueue(Work work, double seconds = 3.0) {
    session->queue().async(work);
    host.advance(seconds);
  }
  LogitechHIDPPMonitor::RequestOutcome request(uint8_t feature, uint8_t function, std::vector<uint8_t> params = {}) {
    LogitechHIDPPMonitor::RequestOutcome outcome;
    onQueue([&] { outcome = session->sendRequest(feature, function, params); });
    return outcome;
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

inline std::vector<uint8_t> report20(std::vector<uint8_t> head) {
  head.resize(20, 0);
  return head;
}

}  // namespace corvane::hidpp_test
