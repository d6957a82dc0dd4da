#pragma once
// The host the program runs on. Build it on the main thread after the QApplication.
// Services with no counterpart on this machine (event taps, Accessibility of other applications,
// multitouch, Bluetooth) come from the simulated host, logged once at start. HID devices come
// from the kernel's hidraw nodes.

#include <memory>
#include <optional>
#include <string>

#include "platform/Host.h"
#include "platform/live/HidrawService.h"
#include "platform/live/LiveDispatch.h"
#include "platform/live/PowerSupplyRegistry.h"
#include "platform/live/StderrLog.h"
#include "platform/sim/SimBluetooth.h"
#include "platform/sim/SimMultitouch.h"

namespace corvane::live {

inline constexpr const char* kApplicationIdentifier = "app.corvane.Corvane";

class LiveHost final : public platform::Host {
 public:
  struct Options {
    std::string applicationIdentifier = kApplicationIdentifier;
    // The XDG folders of the process environment when empty.
    std::optional<platform::Paths> paths;
    // --- HID devices, multitouch, batteries, Bluetooth ---
    HidrawService::Options hidraw;
    // --- end HID devices, multitouch, batteries, Bluetooth ---
  };

  LiveHost();
  explicit LiveHost(Options options);
  ~LiveHost() override;

  const std::string& applicationIdentifier() const override { return applicationIdentifier_; }
  SteadyClock& clock() override { return dispatch_.clock(); }
  LiveDispatch& dispatch() override { return dispatch_; }
  platform::UserDefaultsService& defaults() override { return *defaults_; }
  const platform::Paths& paths() const override { return paths_; }
  StderrLog& log() override { return log_; }
  // --- HID devices, multitouch, batteries, Bluetooth ---
  HidrawService& hid() override { return *hid_; }
  // No multitouch framework here: the simulated service, without devices.
  sim::SimMultitouch& multitouch() override { return *multitouch_; }
  // Device batteries from the kernel's power-supply class.
  PowerSupplyRegistry& registry() override { return *registry_; }
  // No Bluetooth framework here: the simulated service, reporting "unsupported".
  sim::SimBluetooth& bluetooth() override { return *bluetooth_; }
  // --- end HID devices, multitouch, batteries, Bluetooth ---

 private:
  std::string applicationIdentifier_;
  platform::Paths paths_;
  StderrLog log_;
  LiveDispatch dispatch_;
  std::unique_ptr<platform::UserDefaultsService> defaults_;
  // --- HID devices, multitouch, batteries, Bluetooth ---
  std::unique_ptr<HidrawService> hid_;
  std::unique_ptr<sim::SimMultitouch> multitouch_;
  std::unique_ptr<PowerSupplyRegistry> registry_;
  std::unique_ptr<sim::SimBluetooth> bluetooth_;
  // --- end HID devices, multitouch, batteries, Bluetooth ---
};

}  // namespace corvane::live
