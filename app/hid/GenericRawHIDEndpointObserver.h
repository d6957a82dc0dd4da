#pragma once
// Watches every HID collection that is not a pointing collection and forwards the raw reports of
// those that belong to exactly one tracked pointing device (by the physical device's unique id or
// its location). Their endpoint ids are stored in learned controls, so every part of an id is
// fixed across reconnections and restarts. Keystrokes are never forwarded: no report that carries
// a keyboard field, and on a receiver's interface none of the paired devices' traffic (their
// DJ reports and slot-addressed HID++ reports; the mouse's own slot reaches the owner through
// its receiver session). Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/vocabulary/HIDEndpointID.h"
#include "platform/Clock.h"
#include "platform/Hid.h"

namespace corvane {

class GenericRawHIDEndpointObserver final {
 public:
  struct Report {
    std::string ownerDeviceID;
    HIDEndpointID endpointID;
    int64_t reportID = 0;
    std::vector<uint8_t> bytes;
    double timestamp = 0;
    bool isIndependentVendorControlEndpoint = false;
  };

  GenericRawHIDEndpointObserver(platform::HidService& service, const platform::Clock& clock);
  ~GenericRawHIDEndpointObserver();
  GenericRawHIDEndpointObserver(const GenericRawHIDEndpointObserver&) = delete;
  GenericRawHIDEndpointObserver& operator=(const GenericRawHIDEndpointObserver&) = delete;

  std::function<void(const Report&)> onReport;
  // Reports are forwarded only while this is set.
  bool captureEnabled = false;

  // Opens the observer's manager (every collection matches); stop forgets every collection and
  // owner.
  void start();
  void stop();
  bool isRunning() const { return manager_ != nullptr; }
  void registerPointingOwner(const platform::HidDevice& pointing, const std::string& deviceID);
  void unregisterPointingOwner(const platform::HidDevice& pointing, const std::string& deviceID);

  // "physical:<transport>:<unique id>", then "location:<transport>:<location id>", as present.
  static std::vector<std::string> correlationKeys(const platform::HidDevice& device);
  static HIDEndpointID endpointID(const platform::HidDevice& device, const std::vector<std::string>& keys);
  // Input elements on a vendor page and none for AC Pan.
  static bool isIndependentVendorControlEndpoint(const platform::HidDevice& device);
  // 64-bit FNV-1a from this program's own offset basis.
  static uint64_t descriptorHash(std::span<const uint8_t> bytes);

  // What tells a device's own input from a keyboard's riding on the same device.
  struct InputOwnership {
    // Reports that carry keyboard fields (the keyboard page, or inside a keyboard or keypad
    // collection); report id 0 stands for every report.
    std::set<uint32_t> keyboardReportIDs;
    // A Logitech device: a receiver's paired devices' traffic is never another device's input.
    bool isLogitech = false;

    static InputOwnership of(const platform::HidDevice& device);
    // Not a keyboard's report, nor a DJ report or a slot's HID++ report of a receiver.
    bool isOwnInput(const platform::HidInputReport& report) const;
  };

  // The pointing device a collection's reports are forwarded for, if any.
  std::optional<std::string> candidateOwner(uint64_t handle) const;

 private:
  struct Candidate {
    std::string ownerDeviceID;
    HIDEndpointID endpointID;
    bool isIndependentVendorControlEndpoint = false;
    InputOwnership ownership;
  };

  void evaluateCandidate(const platform::HidDevice& device);
  void evaluateAll();
  void handleReport(platform::HidDevice& device, const platform::HidInputReport& report);

  platform::HidService& service_;
  const platform::Clock& clock_;
  std::unique_ptr<platform::HidManager> manager_;
  std::map<std::string, std::set<std::string>> pointingOwnersByCorrelationKey_;
  std::map<uint64_t, Candidate> candidates_;
  std::map<uint64_t, std::shared_ptr<platform::HidDevice>> devices_;
  std::shared_ptr<GenericRawHIDEndpointObserver*> self_;
};

}  // namespace corvane
