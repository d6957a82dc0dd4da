#pragma once
// A Bluetooth Low Energy central: power state, connected peripherals offering a service, scan,
// connect, service and characteristic discovery, value reads and notifications. UUIDs are the
// 16-bit numbers the standard assigns (0x180F the Battery Service, 0x2A19 its Battery Level).
// Every callback runs on the main queue, never inside the call that caused it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Uuid.h"

namespace corvane::platform {

inline constexpr uint16_t kBatteryServiceUUID = 0x180F;
inline constexpr uint16_t kBatteryLevelCharacteristicUUID = 0x2A19;

// Raw values as the platform numbers them.
enum class BluetoothManagerState : int { unknown = 0, resetting = 1, unsupported = 2, unauthorized = 3, poweredOff = 4, poweredOn = 5 };
enum class BluetoothPeripheralState : int { disconnected = 0, connecting = 1, connected = 2, disconnecting = 3 };

struct BluetoothError {
  std::string localizedDescription;
  bool operator==(const BluetoothError&) const = default;
};

struct BluetoothCharacteristic {
  uint16_t uuid = 0;
  uint16_t serviceUUID = 0;
  std::optional<std::vector<uint8_t>> value;
  bool isNotifying = false;
};

struct BluetoothGattService {
  uint16_t uuid = 0;
  // Those discovered so far.
  std::vector<BluetoothCharacteristic> characteristics;
};

class BluetoothPeripheral {
 public:
  // The peripheral's delegate.
  struct Callbacks {
    std::function<void(BluetoothPeripheral&, const std::optional<BluetoothError>&)> didDiscoverServices;
    std::function<void(BluetoothPeripheral&, const BluetoothGattService&, const std::optional<BluetoothError>&)>
        didDiscoverCharacteristics;
    std::function<void(BluetoothPeripheral&, const BluetoothCharacteristic&, const std::optional<BluetoothError>&)>
        didUpdateValue;
  };

  virtual ~BluetoothPeripheral() = default;
  virtual Uuid identifier() const = 0;
  virtual std::string name() const = 0;
  virtual BluetoothPeripheralState state() const = 0;
  virtual void setCallbacks(Callbacks callbacks) = 0;
  // Empty list: all services.
  virtual void discoverServices(std::vector<uint16_t> serviceUUIDs) = 0;
  // None before a discovery finished.
  virtual std::optional<std::vector<BluetoothGattService>> services() const = 0;
  virtual void discoverCharacteristics(std::vector<uint16_t> characteristicUUIDs, uint16_t serviceUUID) = 0;
  virtual void readValue(uint16_t serviceUUID, uint16_t characteristicUUID) = 0;
  virtual void setNotifyValue(bool enabled, uint16_t serviceUUID, uint16_t characteristicUUID) = 0;
};

class BluetoothCentral {
 public:
  // The central's delegate.
  struct Callbacks {
    std::function<void(BluetoothManagerState)> didUpdateState;
    std::function<void(const std::shared_ptr<BluetoothPeripheral>&, int rssi)> didDiscover;
    std::function<void(const std::shared_ptr<BluetoothPeripheral>&)> didConnect;
    std::function<void(const std::shared_ptr<BluetoothPeripheral>&, const std::optional<BluetoothError>&)> didFailToConnect;
    std::function<void(const std::shared_ptr<BluetoothPeripheral>&, const std::optional<BluetoothError>&)> didDisconnect;
  };

  virtual ~BluetoothCentral() = default;
  // unknown until the central has reported its first state.
  virtual BluetoothManagerState state() const = 0;
  // Peripherals connected to the system that offer one of the services.
  virtual std::vector<std::shared_ptr<BluetoothPeripheral>> retrieveConnectedPeripherals(std::vector<uint16_t> serviceUUIDs) = 0;
  virtual void scanForPeripherals(std::vector<uint16_t> serviceUUIDs) = 0;
  virtual void stopScan() = 0;
  virtual void connect(const std::shared_ptr<BluetoothPeripheral>& peripheral) = 0;
  virtual void cancelConnection(const std::shared_ptr<BluetoothPeripheral>& peripheral) = 0;
};

// The host service.
class Bluetooth {
 public:
  virtual ~Bluetooth() = default;
  // The central reports its state through didUpdateState soon after it is made.
  virtual std::unique_ptr<BluetoothCentral> makeCentral(BluetoothCentral::Callbacks callbacks, bool showPowerAlert) = 0;
};

}  // namespace corvane::platform
