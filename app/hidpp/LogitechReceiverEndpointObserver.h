#pragma once
// Watches the HID manager for the vendor-defined HID++ interfaces of Logitech receivers and tells
// its owner when one arrives and when one goes away. Main thread only; it decides nothing about
// the endpoints (the owner creates the receiver sessions).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/Hid.h"

namespace corvane {

class LogitechReceiverEndpointObserver final {
 public:
  explicit LogitechReceiverEndpointObserver(platform::HidService& hid) : hid_(hid) {}
  ~LogitechReceiverEndpointObserver() { stop(); }
  LogitechReceiverEndpointObserver(const LogitechReceiverEndpointObserver&) = delete;
  LogitechReceiverEndpointObserver& operator=(const LogitechReceiverEndpointObserver&) = delete;

  std::function<void(const std::shared_ptr<platform::HidDevice>&)> onConnected;
  std::function<void(const std::shared_ptr<platform::HidDevice>&)> onDisconnected;

  // Logitech's vendor id, primary usage page 0xFF00, primary usage 1: one dictionary.
  static platform::HidMatching matching();

  void start();
  // Brings the endpoints in line with what the manager sees: departures first, then arrivals.
  void refreshDevices();
  // Forgets every endpoint without reporting it gone.
  void stop();

  bool isStarted() const { return manager_ != nullptr; }
  // Keyed by the device's handle; the owner looks through them for its own receiver.
  const std::map<uint64_t, std::shared_ptr<platform::HidDevice>>& endpoints() const { return endpoints_; }

 private:
  void matched(const std::shared_ptr<platform::HidDevice>& device);
  void removed(const std::shared_ptr<platform::HidDevice>& device);

  platform::HidService& hid_;
  std::unique_ptr<platform::HidManager> manager_;
  std::map<uint64_t, std::shared_ptr<platform::HidDevice>> endpoints_;
  // Callbacks that arrive after the observer is gone find this expired.
  std::shared_ptr<LogitechReceiverEndpointObserver*> self_ = std::make_shared<LogitechReceiverEndpointObserver*>(this);
};

}  // namespace corvane
