#pragma once
// Simulated Bluetooth: a power state, peripherals as data (services, characteristics and their
// values), and scripted failures. Each step (state report, connection, discovery, read) answers
// on the main queue `latency` seconds after it was asked; a peripheral marked silent never
// answers, so callers meet their own time-outs. The live host uses it too, unsupported and
// without peripherals, where the machine has no Bluetooth framework.

#include <map>

#include "platform/Bluetooth.h"
#include "platform/Dispatch.h"

namespace corvane::sim {

struct SimBluetoothPeripheralDescription {
  Uuid identifier;
  std::string name = "Wireless Mouse";
  // service UUID to characteristic UUID to value (none: the characteristic has no value yet)
  std::map<uint16_t, std::map<uint16_t, std::optional<std::vector<uint8_t>>>> services;
  bool connectedToSystem = true;  // listed by retrieveConnectedPeripherals
  bool advertising = false;       // found by a scan
  bool connectedToUs = false;     // state connected from the start
  int rssi = -60;

  // Failures: an error text, or an empty one for a failure without an error.
  std::optional<std::string> connectFailure;
  std::optional<std::string> servicesError;
  std::optional<std::string> characteristicsError;
  std::optional<std::string> readError;
  std::optional<std::string> disconnectDuringRead;
  bool silent = false;

  // A mouse with the Battery Service and its level.
  static SimBluetoothPeripheralDescription batteryMouse(Uuid identifier, uint8_t level);
};

class SimBluetooth final : public platform::Bluetooth {
 public:
  explicit SimBluetooth(platform::Dispatch& dispatch,
                        platform::BluetoothManagerState state = platform::BluetoothManagerState::poweredOn);
  ~SimBluetooth() override;

  void setLatency(double seconds);
  // Every central hears of the change.
  void setPowerState(platform::BluetoothManagerState state);
  void addPeripheral(SimBluetoothPeripheralDescription description);
  void removePeripheral(const Uuid& identifier);
  // Scripted behaviour of a present peripheral, changed in place.
  SimBluetoothPeripheralDescription* description(const Uuid& identifier);
  // A new value; sent to a central that asked for notifications.
  void setValue(const Uuid& identifier, uint16_t service, uint16_t characteristic, std::vector<uint8_t> value);
  // How many times each thing was asked of a peripheral.
  int connectCount(const Uuid& identifier) const;
  int readCount(const Uuid& identifier) const;
  int cancelCount(const Uuid& identifier) const;
  int centralCount() const;

  std::unique_ptr<platform::BluetoothCentral> makeCentral(platform::BluetoothCentral::Callbacks callbacks,
                                                          bool showPowerAlert) override;

  struct World;

 private:
  std::shared_ptr<World> world_;
};

}  // namespace corvane::sim
