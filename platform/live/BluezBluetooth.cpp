#include "platform/live/BluezBluetooth.h"

#include <algorithm>
#include <map>

namespace corvane::live {

using platform::BluetoothCentral;
using platform::BluetoothCharacteristic;
using platform::BluetoothError;
using platform::BluetoothGattService;
using platform::BluetoothManagerState;
using platform::BluetoothPeripheral;
using platform::BluetoothPeripheralState;
using platform::kBatteryLevelCharacteristicUUID;
using platform::kBatteryServiceUUID;

Uuid bluetoothAddressIdentifier(const std::string& address) {
  Uuid id;
  id.bytes = {0xB1, 0x0E, 0x7D, 0x1A, 0x5C, 0x2E, 0x80, 0x00, 0x80, 0x00, 0, 0, 0, 0, 0, 0};
  if (auto normalized = BluezDevices::normalizedAddress(address)) {
    for (size_t i = 0; i < 6; ++i) id.bytes[10 + i] = static_cast<uint8_t>(std::stoi(normalized->substr(i * 3, 2), nullptr, 16));
  }
  return id;
}

BluetoothManagerState BluezBluetooth::state(const BluezDevices& devices) {
  switch (devices.availability()) {
    case BluezDevices::Availability::starting: return BluetoothManagerState::unknown;
    case BluezDevices::Availability::unauthorized: return BluetoothManagerState::unauthorized;
    case BluezDevices::Availability::noBus:
    case BluezDevices::Availability::noService: return BluetoothManagerState::unsupported;
    case BluezDevices::Availability::available: break;
  }
  if (!devices.hasAdapter()) return BluetoothManagerState::unsupported;
  return devices.anyAdapterPowered() ? BluetoothManagerState::poweredOn : BluetoothManagerState::poweredOff;
}

namespace bluez_central {

const BluezDevice* deviceWithAddress(const BluezDevices& devices, const std::string& address) {
  for (const auto& [path, device] : devices.devices()) {
    if (device.address == address) return &device;
  }
  return nullptr;
}

// What a central and its peripherals share; the peripherals hold it weakly.
struct Link {
  BluezDevices& devices;
  platform::DispatchQueue& mainQueue;
};

class Peripheral final : public BluetoothPeripheral, public std::enable_shared_from_this<Peripheral> {
 public:
  Peripheral(std::weak_ptr<Link> link, std::string address, std::string name)
      : link_(std::move(link)), address_(std::move(address)), name_(std::move(name)),
        identifier_(bluetoothAddressIdentifier(address_)) {}

  Uuid identifier() const override { return identifier_; }
  std::string name() const override {
    if (const BluezDevice* device = current()) return device->name;
    return name_;
  }
  BluetoothPeripheralState state() const override {
    const BluezDevice* device = current();
    return device && device->connected ? BluetoothPeripheralState::connected : BluetoothPeripheralState::disconnected;
  }
  void setCallbacks(Callbacks callbacks) override { callbacks_ = std::move(callbacks); }

  void discoverServices(std::vector<uint16_t> serviceUUIDs) override {
    later([serviceUUIDs](Peripheral& self) {
      const BluezDevice* device = self.current();
      if (!device || !device->connected) return self.servicesDiscovered(BluetoothError{"Bluetooth device not connected"});
      std::vector<BluetoothGattService> services;
      const bool wanted = serviceUUIDs.empty() || std::ranges::count(serviceUUIDs, kBatteryServiceUUID) > 0;
      if (device->batteryPercent && wanted) services.push_back({kBatteryServiceUUID, {}});
      self.services_ = std::move(services);
      self.servicesDiscovered(std::nullopt);
    });
  }

  std::optional<std::vector<BluetoothGattService>> services() const override { return services_; }

  void discoverCharacteristics(std::vector<uint16_t> characteristicUUIDs, uint16_t serviceUUID) override {
    later([characteristicUUIDs, serviceUUID](Peripheral& self) {
      BluetoothGattService* service = self.service(serviceUUID);
      if (!service) {
        BluetoothGattService missing{serviceUUID, {}};
        if (self.callbacks_.didDiscoverCharacteristics)
          self.callbacks_.didDiscoverCharacteristics(self, missing, BluetoothError{"Service not discovered"});
        return;
      }
      const bool wanted = characteristicUUIDs.empty() ||
                          std::ranges::count(characteristicUUIDs, kBatteryLevelCharacteristicUUID) > 0;
      if (serviceUUID == kBatteryServiceUUID && wanted && service->characteristics.empty()) {
        service->characteristics.push_back(
            BluetoothCharacteristic{kBatteryLevelCharacteristicUUID, kBatteryServiceUUID, self.levelValue(), false});
      }
      const BluetoothGattService copy = *service;
      if (self.callbacks_.didDiscoverCharacteristics) self.callbacks_.didDiscoverCharacteristics(self, copy, std::nullopt);
    });
  }

  void readValue(uint16_t serviceUUID, uint16_t characteristicUUID) override {
    later([serviceUUID, characteristicUUID](Peripheral& self) {
      BluetoothCharacteristic* characteristic = self.characteristic(serviceUUID, characteristicUUID);
      if (!characteristic) {
        BluetoothCharacteristic missing;
        missing.uuid = characteristicUUID;
        missing.serviceUUID = serviceUUID;
        return self.valueUpdated(missing, BluetoothError{"Characteristic not discovered"});
      }
      auto value = self.levelValue();
      if (!value) return self.valueUpdated(*characteristic, BluetoothError{"Battery level not reported"});
      characteristic->value = std::move(value);
      self.valueUpdated(*characteristic, std::nullopt);
    });
  }

  void setNotifyValue(bool enabled, uint16_t serviceUUID, uint16_t characteristicUUID) override {
    if (BluetoothCharacteristic* characteristic = this->characteristic(serviceUUID, characteristicUUID))
      characteristic->isNotifying = enabled;
  }

  // From the central, after the daemon's copy changed: a notifying Battery Level hears a new level.
  void devicesChanged() {
    BluetoothCharacteristic* characteristic = this->characteristic(kBatteryServiceUUID, kBatteryLevelCharacteristicUUID);
    if (!characteristic || !characteristic->isNotifying) return;
    auto value = levelValue();
    if (!value || value == characteristic->value) return;
    characteristic->value = std::move(value);
    later([](Peripheral& self) {
      if (auto* c = self.characteristic(kBatteryServiceUUID, kBatteryLevelCharacteristicUUID))
        self.valueUpdated(*c, std::nullopt);
    });
  }

  const std::string& address() const { return address_; }

 private:
  const BluezDevice* current() const {
    auto link = link_.lock();
    return link ? deviceWithAddress(link->devices, address_) : nullptr;
  }
  std::optional<std::vector<uint8_t>> levelValue() const {
    const BluezDevice* device = current();
    if (!device || !device->batteryPercent) return std::nullopt;
    return std::vector<uint8_t>{static_cast<uint8_t>(*device->batteryPercent)};
  }
  BluetoothGattService* service(uint16_t uuid) {
    if (!services_) return nullptr;
    auto found = std::ranges::find_if(*services_, [&](const auto& s) { return s.uuid == uuid; });
    return found == services_->end() ? nullptr : &*found;
  }
  BluetoothCharacteristic* characteristic(uint16_t serviceUUID, uint16_t uuid) {
    BluetoothGattService* s = service(serviceUUID);
    if (!s) return nullptr;
    auto found = std::ranges::find_if(s->characteristics, [&](const auto& c) { return c.uuid == uuid; });
    return found == s->characteristics.end() ? nullptr : &*found;
  }
  void servicesDiscovered(const std::optional<BluetoothError>& error) {
    if (callbacks_.didDiscoverServices) callbacks_.didDiscoverServices(*this, error);
  }
  void valueUpdated(const BluetoothCharacteristic& characteristic, const std::optional<BluetoothError>& error) {
    if (callbacks_.didUpdateValue) callbacks_.didUpdateValue(*this, characteristic, error);
  }
  // Answers come on the main queue, never inside the call that asked.
  void later(std::function<void(Peripheral&)> work) {
    auto link = link_.lock();
    if (!link) return;
    std::weak_ptr<Peripheral> weak = shared_from_this();
    link->mainQueue.async([weak, work = std::move(work)] {
      if (auto self = weak.lock()) work(*self);
    });
  }

  std::weak_ptr<Link> link_;
  std::string address_;
  std::string name_;
  Uuid identifier_;
  Callbacks callbacks_;
  std::optional<std::vector<BluetoothGattService>> services_;
};

class Central final : public BluetoothCentral {
 public:
  Central(BluezDevices& devices, platform::DispatchQueue& mainQueue, Callbacks callbacks)
      : link_(std::make_shared<Link>(Link{devices, mainQueue})), callbacks_(std::make_shared<Callbacks>(std::move(callbacks))) {
    std::weak_ptr<State> weak = state_;
    subscription_ = devices.observe([weak, link = std::weak_ptr<Link>(link_), callbacks = callbacks_] {
      auto state = weak.lock();
      auto l = link.lock();
      if (state && l) changed(*state, *l, callbacks);
    });
    // The first state comes soon after the central is made, once the daemon has answered.
    mainQueue.async([weak, link = std::weak_ptr<Link>(link_), callbacks = callbacks_] {
      auto state = weak.lock();
      auto l = link.lock();
      if (state && l) changed(*state, *l, callbacks);
    });
  }

  BluetoothManagerState state() const override { return state_->reported; }

  std::vector<std::shared_ptr<BluetoothPeripheral>> retrieveConnectedPeripherals(std::vector<uint16_t> serviceUUIDs) override {
    std::vector<std::shared_ptr<BluetoothPeripheral>> out;
    if (state_->reported != BluetoothManagerState::poweredOn) return out;
    const bool battery = serviceUUIDs.empty() || std::ranges::count(serviceUUIDs, kBatteryServiceUUID) > 0;
    if (!battery) return out;
    for (const auto& [path, device] : link_->devices.devices()) {
      if (!device.connected || !device.batteryPercent) continue;
      out.push_back(peripheral(device));
    }
    return out;
  }

  // Read-only: finding new devices is the system's Bluetooth settings' business.
  void scanForPeripherals(std::vector<uint16_t>) override {}
  void stopScan() override {}

  void connect(const std::shared_ptr<BluetoothPeripheral>& peripheral) override {
    auto callbacks = callbacks_;
    const bool connected = peripheral && peripheral->state() == BluetoothPeripheralState::connected;
    link_->mainQueue.async([callbacks, peripheral, connected] {
      if (connected) {
        if (callbacks->didConnect) callbacks->didConnect(peripheral);
      } else if (callbacks->didFailToConnect) {
        callbacks->didFailToConnect(peripheral, BluetoothError{"The device is not connected to this computer"});
      }
    });
  }

  // Ends only the program's use: the device stays connected to the system.
  void cancelConnection(const std::shared_ptr<BluetoothPeripheral>&) override {}

 private:
  struct State {
    BluetoothManagerState reported = BluetoothManagerState::unknown;
    std::map<std::string, std::weak_ptr<Peripheral>> peripherals;  // by address
    std::map<std::string, bool> connected;                          // as last seen, by address
  };

  static void changed(State& state, Link& link, const std::shared_ptr<Callbacks>& callbacks) {
    const BluetoothManagerState now = BluezBluetooth::state(link.devices);
    if (now != state.reported && now != BluetoothManagerState::unknown) {
      state.reported = now;
      link.mainQueue.async([callbacks, now] {
        if (callbacks->didUpdateState) callbacks->didUpdateState(now);
      });
    }
    for (auto it = state.peripherals.begin(); it != state.peripherals.end();) {
      auto peripheral = it->second.lock();
      if (!peripheral) {
        state.connected.erase(it->first);
        it = state.peripherals.erase(it);
        continue;
      }
      const BluezDevice* device = deviceWithAddress(link.devices, it->first);
      const bool connected = device && device->connected;
      bool& was = state.connected[it->first];
      if (was && !connected) {
        link.mainQueue.async([callbacks, peripheral] {
          if (callbacks->didDisconnect) callbacks->didDisconnect(peripheral, std::nullopt);
        });
      }
      was = connected;
      peripheral->devicesChanged();
      ++it;
    }
  }

  // The same object for the same device while anyone holds it.
  std::shared_ptr<Peripheral> peripheral(const BluezDevice& device) {
    if (auto existing = state_->peripherals[device.address].lock()) return existing;
    auto made = std::make_shared<Peripheral>(link_, device.address, device.name);
    state_->peripherals[device.address] = made;
    state_->connected[device.address] = device.connected;
    return made;
  }

  std::shared_ptr<Link> link_;
  std::shared_ptr<Callbacks> callbacks_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  Subscription subscription_;
};

}  // namespace bluez_central

BluezBluetooth::BluezBluetooth(BluezDevices& devices, platform::DispatchQueue& mainQueue)
    : devices_(devices), mainQueue_(mainQueue) {}

std::unique_ptr<BluetoothCentral> BluezBluetooth::makeCentral(BluetoothCentral::Callbacks callbacks, bool) {
  // No power alert: the program never asks the user to turn Bluetooth on.
  return std::make_unique<bluez_central::Central>(devices_, mainQueue_, std::move(callbacks));
}

}  // namespace corvane::live
