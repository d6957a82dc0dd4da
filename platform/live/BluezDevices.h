#pragma once
// What the Bluetooth daemon (BlueZ, "org.bluez" on the system bus) knows of adapters and devices:
// each device's address, name, connection, vendor and product ids (from its modalias) and
// battery level (its Battery1 interface). One GetManagedObjects call when it is built (waited
// for, within the call time-out, so that batteries are known before the first reader comes) and
// whenever the daemon comes back; its InterfacesAdded, InterfacesRemoved and PropertiesChanged
// signals keep the copy current. A bus that goes away (the system bus restarted) takes every
// device with it, logged once, and is looked for again each kBusCheckInterval until it is back. Readers only ever read the copy, and nothing ever asks the
// daemon to connect, pair, scan or change anything.
//
// Everything the bus says is checked: wrong types are ignored, percentages outside 0...100 are
// dropped, texts are cut to a bounded length, addresses must have the six-byte form and the
// number of devices is bounded. Main thread only; the Qt event loop delivers the bus's answers.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Published.h"
#include "platform/Log.h"

namespace corvane::live {

struct BluezDevice {
  std::string address;  // "AA:BB:CC:DD:EE:FF", upper case
  std::string name;     // the alias the user gave, else the name the device reports
  bool connected = false;
  std::optional<int64_t> vendorID;
  std::optional<int64_t> productID;
  std::optional<int64_t> batteryPercent;  // present while the device offers a battery level
  bool operator==(const BluezDevice&) const = default;
};

class BluezDevices {
 public:
  // The bus named so: the machine's system bus.
  static constexpr const char* kSystemBus = "system";
  static constexpr size_t kMaxDevices = 512;
  static constexpr size_t kMaxText = 248;  // the longest Bluetooth device name, in bytes
  // How often the bus is looked at, and looked for once it went (seconds).
  static constexpr double kBusCheckInterval = 1.0;

  enum class Availability {
    starting,      // the first answer has not come yet
    noBus,         // the bus could not be reached
    unauthorized,  // the bus refused the program
    noService,     // nobody owns "org.bluez"
    available,
  };

  // `bus`: kSystemBus or a D-Bus address (tests start their own bus); none: no bus, so no
  // Bluetooth. `callTimeoutSeconds` bounds each call to the daemon.
  BluezDevices(std::optional<std::string> bus, platform::Logger logger, double callTimeoutSeconds = 3.0);
  ~BluezDevices();
  BluezDevices(const BluezDevices&) = delete;
  BluezDevices& operator=(const BluezDevices&) = delete;

  Availability availability() const;
  bool hasAdapter() const;
  bool anyAdapterPowered() const;
  // By object path.
  const std::map<std::string, BluezDevice>& devices() const;
  // Called on the main thread after any change of the above (from the event loop, never inside
  // a call of the observer's own).
  Subscription observe(std::function<void()> observer);

  // The checks on bus values, exposed for tests.
  static std::optional<std::string> normalizedAddress(const std::string& text);
  // "usb:v046DpB034d0100" or "bluetooth:v…p…d…": the vendor and product ids.
  static std::optional<std::pair<int64_t, int64_t>> modaliasIDs(const std::string& text);
  static std::string boundedText(const std::string& text);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::live
