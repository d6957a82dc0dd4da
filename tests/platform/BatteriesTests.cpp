// Battery sources: registry services (simulated, and the kernel's power-supply class through a
// fake sysfs tree) and the simulated Bluetooth central with the Battery Level characteristic.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#ifdef CORVANE_HAS_LIVE
#include "platform/live/PowerSupplyRegistry.h"
#endif

namespace corvane::sim {
namespace {

using platform::BluetoothManagerState;
using platform::kBatteryLevelCharacteristicUUID;
using platform::kBatteryServiceUUID;
using platform::RegistryEntry;
using platform::RegistryValue;

TEST(SimSystemRegistryTest, ServicesAreListedByClassInIdOrder) {
  SimSystemRegistry registry;
  const auto nested = RegistryValue::dictionaryOf(
      {{"Product", RegistryValue::of("Mouse")},
       {"Info", RegistryValue::dictionaryOf({{"BatteryPercent", RegistryValue::of(int64_t{42})}})}});
  const uint64_t a = registry.add("AppleBluetoothHIDMouse", nested);
  const uint64_t b = registry.add("AppleDeviceManagementHIDEventService", RegistryValue::dictionaryOf({}));
  registry.alsoList(a, "AppleDeviceManagementHIDEventService");
  auto both = registry.matchingServices("AppleDeviceManagementHIDEventService");
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].registryID, a);
  EXPECT_EQ(both[0].properties, nested);
  EXPECT_EQ(both[1].registryID, b);
  registry.remove(a);
  EXPECT_TRUE(registry.matchingServices("AppleBluetoothHIDMouse").empty());
  EXPECT_TRUE(registry.matchingServices("BNBMouseDevice").empty());
}

#ifdef CORVANE_HAS_LIVE
TEST(PowerSupplyRegistryTest, DeviceBatteriesFromTheKernelsPowerSupplyClass) {
  TemporaryFolder temp;
  const auto root = temp.path();
  auto write = [&](const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  };
  const auto hid = root / "devices/pci0000:00/usb1/1-2/1-2:1.2/0003:046D:C52B.0003/0003:046D:4082.0005";
  write(hid / "uevent", "HID_ID=0003:0000046D:00004082\nHID_NAME=Wireless Mouse\n");
  const auto mouse = root / "class/power_supply/hidpp_battery_0";
  write(mouse / "type", "Battery\n");
  write(mouse / "scope", "Device\n");
  write(mouse / "capacity", "55\n");
  write(mouse / "status", "Discharging\n");
  write(mouse / "model_name", "Wireless Mouse\n");
  write(mouse / "manufacturer", "Logitech\n");
  write(mouse / "serial_number", "4082-1a-2b-3c-4d\n");
  std::filesystem::create_symlink(hid, mouse / "device");
  const auto charging = root / "class/power_supply/hid-d2:4e:1c:0a:7f:30-battery";
  write(charging / "type", "Battery\n");
  write(charging / "scope", "Device\n");
  write(charging / "capacity_level", "Normal\n");  // no capacity: no percentage
  write(charging / "status", "Charging\n");
  write(root / "class/power_supply/BAT0/type", "Battery\n");  // the computer's own
  write(root / "class/power_supply/BAT0/capacity", "90\n");
  write(root / "class/power_supply/AC/type", "Mains\n");

  live::PowerSupplyRegistry registry(root);
  auto services = registry.matchingServices(platform::kDeviceBatteryServiceClass);
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0].properties.dictionary,
            (std::vector<RegistryEntry>{{"BatteryStatus", RegistryValue::of("Charging")},
                                        {"BatteryCharging", RegistryValue::of(int64_t{1})}}));
  EXPECT_EQ(services[1].properties.dictionary,
            (std::vector<RegistryEntry>{{"BatteryPercent", RegistryValue::of(int64_t{55})},
                                        {"BatteryStatus", RegistryValue::of("Discharging")},
                                        {"BatteryCharging", RegistryValue::of(int64_t{0})},
                                        {"Product", RegistryValue::of("Wireless Mouse")},
                                        {"Manufacturer", RegistryValue::of("Logitech")},
                                        {"SerialNumber", RegistryValue::of("4082-1a-2b-3c-4d")},
                                        {"VendorID", RegistryValue::of(int64_t{0x046D})},
                                        {"ProductID", RegistryValue::of(int64_t{0x4082})}}));
  EXPECT_NE(services[0].registryID, services[1].registryID);
  EXPECT_EQ(registry.matchingServices(platform::kDeviceBatteryServiceClass)[1].registryID, services[1].registryID);
  EXPECT_TRUE(registry.matchingServices("AppleBluetoothHIDMouse").empty());
  EXPECT_TRUE(live::PowerSupplyRegistry(root / "missing").matchingServices(platform::kDeviceBatteryServiceClass).empty());
}
#endif

// Reads the level the way a battery reader does: wait for power, find the connected peripheral,
// connect unless connected, discover the service and the characteristic, read.
struct BluetoothLevelRead {
  BluetoothLevelRead(SimulatedHost& h, Uuid id) : host(h), target(id) {}
  SimulatedHost& host;
  Uuid target;
  std::string result;
  std::shared_ptr<platform::BluetoothPeripheral> peripheral;
  std::unique_ptr<platform::BluetoothCentral> central;

  void finish(std::string text) {
    if (result.empty()) result = std::move(text);
  }

  void begin() {
    auto found = central->retrieveConnectedPeripherals({kBatteryServiceUUID});
    for (const auto& p : found) {
      if (p->identifier() == target) peripheral = p;
    }
    if (!peripheral) return finish("not found");
    platform::BluetoothPeripheral::Callbacks callbacks;
    callbacks.didDiscoverServices = [this](platform::BluetoothPeripheral& p, const auto& error) {
      if (error) return finish(error->localizedDescription);
      for (const auto& s : p.services().value_or(std::vector<platform::BluetoothGattService>{})) {
        if (s.uuid == kBatteryServiceUUID) return p.discoverCharacteristics({kBatteryLevelCharacteristicUUID}, s.uuid);
      }
      finish("Battery Service unavailable");
    };
    callbacks.didDiscoverCharacteristics = [this](platform::BluetoothPeripheral& p, const auto& service, const auto& error) {
      if (error) return finish(error->localizedDescription);
      for (const auto& c : service.characteristics) {
        if (c.uuid == kBatteryLevelCharacteristicUUID) return p.readValue(service.uuid, c.uuid);
      }
      finish("Battery Level unavailable");
    };
    callbacks.didUpdateValue = [this](platform::BluetoothPeripheral&, const auto& c, const auto& error) {
      if (error) return finish(error->localizedDescription);
      if (!c.value || c.value->empty()) return finish("Invalid Battery Level value");
      finish("level " + std::to_string((*c.value)[0]));
    };
    peripheral->setCallbacks(callbacks);
    if (peripheral->state() == platform::BluetoothPeripheralState::connected) {
      peripheral->discoverServices({kBatteryServiceUUID});
    } else {
      central->connect(peripheral);
    }
  }

  std::string run() {
    platform::BluetoothCentral::Callbacks callbacks;
    callbacks.didUpdateState = [this](BluetoothManagerState s) {
      if (s == BluetoothManagerState::poweredOn) return begin();
      finish("state " + std::to_string(static_cast<int>(s)));
    };
    callbacks.didConnect = [](const auto& p) { p->discoverServices({kBatteryServiceUUID}); };
    callbacks.didFailToConnect = [this](const auto&, const auto& error) {
      finish(error ? error->localizedDescription : "Bluetooth connection failed");
    };
    callbacks.didDisconnect = [this](const auto&, const auto& error) {
      finish(error ? error->localizedDescription : "Bluetooth device disconnected");
    };
    central = host.bluetooth().makeCentral(callbacks, false);
    EXPECT_EQ(central->state(), BluetoothManagerState::unknown);
    host.advance(1.0);
    const std::string outcome = result.empty() ? "no answer" : result;
    if (peripheral) central->cancelConnection(peripheral);
    host.advance(1.0);
    return outcome;
  }
};

TEST(SimBluetoothTest, BatteryLevelReadsAndTheirFailures) {
  struct Case {
    std::string name;
    std::function<void(SimBluetoothPeripheralDescription&)> arrange;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"read", [](auto&) {}, "level 64"},
      {"already connected", [](auto& s) { s.connectedToUs = true; }, "level 64"},
      {"not connected to the system", [](auto& s) { s.connectedToSystem = false; }, "not found"},
      {"connection refused", [](auto& s) { s.connectFailure = "Connection refused"; }, "Connection refused"},
      {"connection failed without error", [](auto& s) { s.connectFailure = ""; }, "Bluetooth connection failed"},
      {"service discovery error", [](auto& s) { s.servicesError = "Discovery failed"; }, "Discovery failed"},
      {"no battery level", [](auto& s) { s.services[kBatteryServiceUUID].clear(); }, "Battery Level unavailable"},
      {"read error", [](auto& s) { s.readError = "Read not permitted"; }, "Read not permitted"},
      {"gone during the read", [](auto& s) { s.disconnectDuringRead = ""; }, "Bluetooth device disconnected"},
      {"empty value", [](auto& s) { s.services[kBatteryServiceUUID][kBatteryLevelCharacteristicUUID] = std::vector<uint8_t>{}; },
       "Invalid Battery Level value"},
      {"silent", [](auto& s) { s.silent = true; }, "no answer"},
  };
  for (const auto& c : cases) {
    SimulatedHost host;
    const Uuid id = Uuid::fromCounter(7);
    auto description = SimBluetoothPeripheralDescription::batteryMouse(id, 64);
    description.services[0x180A][0x2A29] = std::vector<uint8_t>{'L'};  // device information, not asked for
    c.arrange(description);
    host.bluetooth().addPeripheral(description);
    BluetoothLevelRead read{host, id};
    EXPECT_EQ(read.run(), c.result) << c.name;
    EXPECT_EQ(host.bluetooth().connectCount(id), description.connectedToUs || !description.connectedToSystem ? 0 : 1) << c.name;
  }
}

TEST(SimBluetoothTest, PowerStateReachesEveryCentral) {
  SimulatedHost host;
  host.bluetooth().setPowerState(BluetoothManagerState::poweredOff);
  host.bluetooth().addPeripheral(SimBluetoothPeripheralDescription::batteryMouse(Uuid::fromCounter(1), 50));
  BluetoothLevelRead off{host, Uuid::fromCounter(1)};
  EXPECT_EQ(off.run(), "state 4");
  EXPECT_TRUE(off.central->retrieveConnectedPeripherals({kBatteryServiceUUID}).empty());

  std::vector<BluetoothManagerState> heard;
  platform::BluetoothCentral::Callbacks callbacks;
  callbacks.didUpdateState = [&](BluetoothManagerState s) { heard.push_back(s); };
  auto central = host.bluetooth().makeCentral(callbacks, false);
  host.advance(0.1);
  host.bluetooth().setPowerState(BluetoothManagerState::resetting);
  host.bluetooth().setPowerState(BluetoothManagerState::poweredOn);
  EXPECT_EQ(heard.size(), 1u);  // never inside the call
  host.advance(0.1);
  EXPECT_EQ(heard, (std::vector<BluetoothManagerState>{BluetoothManagerState::poweredOff, BluetoothManagerState::resetting,
                                                       BluetoothManagerState::poweredOn}));
  EXPECT_EQ(central->state(), BluetoothManagerState::poweredOn);
  EXPECT_EQ(host.bluetooth().centralCount(), 2);
}

TEST(SimBluetoothTest, ScanConnectAndNotifications) {
  SimulatedHost host;
  const Uuid id = Uuid::fromCounter(3);
  auto description = SimBluetoothPeripheralDescription::batteryMouse(id, 90);
  description.connectedToSystem = false;
  description.advertising = true;
  host.bluetooth().addPeripheral(description);
  host.bluetooth().addPeripheral(SimBluetoothPeripheralDescription::batteryMouse(Uuid::fromCounter(4), 10));  // not advertising

  std::vector<std::string> events;
  std::shared_ptr<platform::BluetoothPeripheral> found;
  platform::BluetoothCentral::Callbacks callbacks;
  std::unique_ptr<platform::BluetoothCentral> central;
  callbacks.didUpdateState = [&](BluetoothManagerState s) {
    if (s == BluetoothManagerState::poweredOn) central->scanForPeripherals({kBatteryServiceUUID});
  };
  callbacks.didDiscover = [&](const auto& p, int rssi) {
    events.push_back("found " + std::to_string(rssi));
    found = p;
    central->stopScan();
    central->connect(p);
  };
  callbacks.didConnect = [&](const auto& p) {
    events.push_back("connected");
    p->discoverServices({});
  };
  callbacks.didDisconnect = [&](const auto&, const auto& error) {
    events.push_back("disconnected " + (error ? error->localizedDescription : std::string("-")));
  };
  central = host.bluetooth().makeCentral(callbacks, false);
  platform::BluetoothPeripheral::Callbacks peripheralCallbacks;
  peripheralCallbacks.didDiscoverServices = [&](platform::BluetoothPeripheral& p, const auto&) {
    p.discoverCharacteristics({}, kBatteryServiceUUID);
  };
  peripheralCallbacks.didDiscoverCharacteristics = [&](platform::BluetoothPeripheral& p, const auto& service, const auto&) {
    events.push_back("characteristics " + std::to_string(service.characteristics.size()));
    p.setNotifyValue(true, kBatteryServiceUUID, kBatteryLevelCharacteristicUUID);
  };
  peripheralCallbacks.didUpdateValue = [&](platform::BluetoothPeripheral&, const auto& c, const auto&) {
    events.push_back("value " + std::to_string((*c.value)[0]) + (c.isNotifying ? " notified" : ""));
  };
  host.advance(0.025);
  ASSERT_TRUE(found);
  found->setCallbacks(peripheralCallbacks);
  host.advance(0.1);
  host.bluetooth().setValue(id, kBatteryServiceUUID, kBatteryLevelCharacteristicUUID, {85});
  host.advance(0.1);
  host.bluetooth().removePeripheral(id);
  host.advance(0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"found -60", "connected", "characteristics 1", "value 85 notified",
                                              "disconnected The specified device has disconnected from us."}));
}

}  // namespace
}  // namespace corvane::sim
