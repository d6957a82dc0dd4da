#pragma once
// Bluetooth over the Bluetooth daemon's copy of the devices (BluezDevices). A central's state
// follows the daemon: powered on while an adapter is, powered off while every adapter is off,
// unsupported without the bus, the daemon or an adapter, unauthorized when the bus refuses the
// program. The connected peripherals offering the Battery Service are the connected devices that
// report a battery level; their Battery Level characteristic holds that level, and a peripheral
// asked for notifications hears each change.
//
// Strictly read-only: the system owns the connections. A central never scans and never connects
// or disconnects a device; "connecting" a device the system has connected succeeds at once,
// any other fails, and cancelling only ends the program's use. Every answer comes on the main
// queue, never inside the call that caused it, from the copy in memory.

#include <memory>
#include <string>

#include "platform/Bluetooth.h"
#include "platform/Dispatch.h"
#include "platform/live/BluezDevices.h"

namespace corvane::live {

// A peripheral's identifier is made from its address, so that the same device always has the
// same identifier: the first ten bytes are fixed (version 8, RFC 4122 variant), the last six
// are the address.
Uuid bluetoothAddressIdentifier(const std::string& address);

class BluezBluetooth final : public platform::Bluetooth {
 public:
  // Both outlive every central made here.
  BluezBluetooth(BluezDevices& devices, platform::DispatchQueue& mainQueue);

  static platform::BluetoothManagerState state(const BluezDevices& devices);

  std::unique_ptr<platform::BluetoothCentral> makeCentral(platform::BluetoothCentral::Callbacks callbacks,
                                                          bool showPowerAlert) override;

 private:
  BluezDevices& devices_;
  platform::DispatchQueue& mainQueue_;
};

}  // namespace corvane::live
