#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/hid/BluetoothBatteryReader.h"
#include "app/hid/SystemBatteryRegistryReader.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#ifdef CORVANE_HAS_LIVE
#include "platform/live/PowerSupplyRegistry.h"
#endif

using namespace corvane;
using platform::RegistryValue;
using R = BluetoothBatteryReader::ReadResult;

namespace battery_reader_tests {

RegistryValue dict(std::vector<platform::RegistryEntry> entries) { return RegistryValue::dictionaryOf(std::move(entries)); }

struct BluetoothRig {
  sim::SimulatedHost host;
  BluetoothBatteryReader reader{host.bluetooth(), host.dispatch()};
  std::vector<std::string> results;

  BluetoothBatteryReader::Completion record(const std::string& label) {
    return [this, label](const R& r) {
      if (r.isAvailable()) {
        results.push_back(label + " " + std::get<DeviceBatteryState>(r.value).description());
      } else {
        results.push_back(label + " " + std::get<std::string>(r.value));
      }
    };
  }
};

}  // namespace battery_reader_tests

using namespace battery_reader_tests;

TEST(SystemBatteryRegistryReader, ReadsPercentChargingAndIdsFromAnyDepth) {
  sim::SimulatedHost host;
  auto& registry = host.registry();
  const uint64_t nested = registry.add("AppleBluetoothHIDMouse",
                                       dict({{"Product", RegistryValue::of("Mouse")},
                                             {"Info", dict({{"BatteryPercent", RegistryValue::of("85")},
                                                            {"BatteryStatus", RegistryValue::of("Charging")}})},
                                             {"VendorID", RegistryValue::of(int64_t{1133})}}));
  // Explicit charging 0 wins over the status text.
  registry.add("BNBMouseDevice", dict({{"BatteryLevel", RegistryValue::of(int64_t{100})},
                                       {"Charging", RegistryValue::of(int64_t{0})},
                                       {"Battery Status", RegistryValue::of("charging")}}));
  registry.add("AppleHSBluetoothDevice", dict({{"BatteryPercent", RegistryValue::of(int64_t{101})}}));
  registry.add("AppleHSBluetoothDevice", dict({{"BatteryPercent", RegistryValue::of("85%")}}));
  registry.add("AppleHSBluetoothDevice", dict({{"BatteryPercent", RegistryValue::of(" 85")}}));
  registry.add("AppleHSBluetoothDevice", dict({{"Product", RegistryValue::of("No battery")}}));
  const uint64_t zero = registry.add("AppleDeviceManagementHIDEventService",
                                     dict({{"BatteryPercent", RegistryValue::of(int64_t{0})}}));
  // Listed under two classes: once, from the later class.
  registry.alsoList(nested, "AppleDeviceManagementHIDEventService");

  auto readings = SystemBatteryRegistryReader(registry).readings();
  ASSERT_EQ(readings.size(), 3u);
  EXPECT_EQ(readings[0].registryID, nested);
  EXPECT_EQ(readings[0].percent, 85);
  EXPECT_TRUE(readings[0].charging);
  EXPECT_EQ(readings[0].vendorID, 1133);
  EXPECT_EQ(readings[0].productName, "Mouse");
  EXPECT_EQ(readings[0].manufacturer, "");
  EXPECT_FALSE(readings[0].serialNumber);
  EXPECT_EQ(readings[1].percent, 100);
  EXPECT_FALSE(readings[1].charging);
  EXPECT_EQ(readings[2].registryID, zero);
  EXPECT_EQ(readings[2].percent, 0);

  sim::SimulatedHost empty;
  EXPECT_TRUE(SystemBatteryRegistryReader(empty.registry()).readings().empty());
}

TEST(SystemBatteryRegistryReader, IntegerTextsAreStrictDecimals) {
  struct Case {
    std::string text;
    std::optional<int64_t> value;
  };
  for (const Case& c : std::vector<Case>{{"42", 42}, {"+7", 7}, {"-3", -3}, {"", std::nullopt}, {"+-3", std::nullopt},
                                         {"4 2", std::nullopt}, {"99999999999999999999", std::nullopt},
                                         {"0x10", std::nullopt}}) {
    EXPECT_EQ(SystemBatteryRegistryReader::integerProperty(dict({{"N", RegistryValue::of(c.text)}}), {"N"}), c.value)
        << c.text;
  }
}

#ifdef CORVANE_HAS_LIVE
TEST(SystemBatteryRegistryReader, ReadsTheKernelsPowerSupplyClass) {
  sim::TemporaryFolder temp;
  const auto root = temp.path();
  auto write = [&](const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  };
  const auto mouse = root / "class/power_supply/hidpp_battery_0";
  write(mouse / "type", "Battery\n");
  write(mouse / "scope", "Device\n");
  write(mouse / "capacity", "55\n");
  write(mouse / "status", "Charging\n");
  write(mouse / "model_name", "Wireless Mouse\n");
  write(root / "class/power_supply/BAT0/type", "Battery\n");  // the computer's own
  write(root / "class/power_supply/BAT0/capacity", "90\n");
  live::PowerSupplyRegistry registry(root);
  auto readings = SystemBatteryRegistryReader(registry).readings();
  ASSERT_EQ(readings.size(), 1u);
  EXPECT_EQ(readings[0].percent, 55);
  EXPECT_TRUE(readings[0].charging);
  EXPECT_EQ(readings[0].productName, "Wireless Mouse");
}
#endif

TEST(BluetoothBatteryReader, ReadsAConnectedPeripheralAndJoinsRequests) {
  BluetoothRig rig;
  Uuid id = Uuid::fromCounter(1);
  rig.host.bluetooth().addPeripheral(sim::SimBluetoothPeripheralDescription::batteryMouse(id, 100));
  rig.reader.readBatteryLevel(id, rig.record("first"));
  rig.reader.readBatteryLevel(id, rig.record("second"));
  rig.host.advance(1);
  EXPECT_EQ(rig.results, (std::vector<std::string>{"first " + DeviceBatteryState::available(100, false).description(),
                                                   "second " + DeviceBatteryState::available(100, false).description()}));
  EXPECT_EQ(rig.host.bluetooth().connectCount(id), 1);
  EXPECT_EQ(rig.host.bluetooth().readCount(id), 1);
  EXPECT_EQ(rig.host.bluetooth().centralCount(), 1);
  // Done: the connection is given back, and nothing fires later.
  EXPECT_EQ(rig.host.bluetooth().cancelCount(id), 1);
  rig.host.advance(10);
  EXPECT_EQ(rig.results.size(), 2u);
}

TEST(BluetoothBatteryReader, SilentPeripheralTimesOutAndUnknownOneIsNotFound) {
  BluetoothRig rig;
  Uuid silent = Uuid::fromCounter(2);
  auto description = sim::SimBluetoothPeripheralDescription::batteryMouse(silent, 50);
  description.silent = true;
  rig.host.bluetooth().addPeripheral(description);
  rig.reader.readBatteryLevel(silent, rig.record("silent"));
  rig.reader.readBatteryLevel(Uuid::fromCounter(3), rig.record("absent"));
  rig.host.advance(7.9);
  EXPECT_EQ(rig.results, (std::vector<std::string>{"absent Connected Battery Service peripheral not found"}));
  rig.host.advance(0.1);
  EXPECT_EQ(rig.results.back(), "silent Bluetooth battery read timed out");
}

TEST(BluetoothBatteryReader, BluetoothOffEndsReadsWithTheStateText) {
  BluetoothRig rig;
  rig.host.bluetooth().setPowerState(platform::BluetoothManagerState::poweredOff);
  Uuid id = Uuid::fromCounter(4);
  rig.host.bluetooth().addPeripheral(sim::SimBluetoothPeripheralDescription::batteryMouse(id, 40));
  rig.reader.readBatteryLevel(id, rig.record("a"));
  rig.host.advance(0.5);
  rig.reader.readBatteryLevel(id, rig.record("b"));  // the central exists: ends at once
  EXPECT_EQ(rig.results, (std::vector<std::string>{"a Bluetooth unavailable (state 4)", "b Bluetooth unavailable (state 4)"}));
  rig.host.advance(10);
  EXPECT_EQ(rig.results.size(), 2u);

  // Switched off while a read waits on a silent peripheral.
  rig.host.bluetooth().setPowerState(platform::BluetoothManagerState::poweredOn);
  rig.host.advance(0.5);
  rig.host.bluetooth().description(id)->silent = true;
  rig.reader.readBatteryLevel(id, rig.record("c"));
  rig.host.advance(0.5);
  rig.host.bluetooth().setPowerState(platform::BluetoothManagerState::poweredOff);
  rig.host.advance(0.5);
  EXPECT_EQ(rig.results.back(), "c Bluetooth unavailable (state 4)");
}

namespace battery_reader_tests {

// A central whose every answer the test gives by hand, and a peripheral that keeps each set of
// callbacks it was handed, so that a finished read's callbacks can be played late.
struct ScriptedPeripheral final : platform::BluetoothPeripheral {
  Uuid id;
  platform::BluetoothPeripheralState currentState = platform::BluetoothPeripheralState::disconnected;
  std::vector<Callbacks> installed;
  Uuid identifier() const override { return id; }
  std::string name() const override { return "Mouse"; }
  platform::BluetoothPeripheralState state() const override { return currentState; }
  void setCallbacks(Callbacks c) override { installed.push_back(std::move(c)); }
  void discoverServices(std::vector<uint16_t>) override {}
  std::optional<std::vector<platform::BluetoothGattService>> services() const override {
    return std::vector<platform::BluetoothGattService>{{platform::kBatteryServiceUUID, {}}};
  }
  void discoverCharacteristics(std::vector<uint16_t>, uint16_t) override {}
  void readValue(uint16_t, uint16_t) override {}
  void setNotifyValue(bool, uint16_t, uint16_t) override {}
};

struct ScriptedBluetooth final : platform::Bluetooth {
  platform::BluetoothCentral::Callbacks callbacks;
  std::shared_ptr<ScriptedPeripheral> peripheral = std::make_shared<ScriptedPeripheral>();
  struct Central final : platform::BluetoothCentral {
    ScriptedBluetooth* owner;
    explicit Central(ScriptedBluetooth* o) : owner(o) {}
    platform::BluetoothManagerState state() const override { return platform::BluetoothManagerState::poweredOn; }
    std::vector<std::shared_ptr<platform::BluetoothPeripheral>> retrieveConnectedPeripherals(std::vector<uint16_t>) override {
      return {owner->peripheral};
    }
    void scanForPeripherals(std::vector<uint16_t>) override {}
    void stopScan() override {}
    void connect(const std::shared_ptr<platform::BluetoothPeripheral>&) override {
      owner->peripheral->currentState = platform::BluetoothPeripheralState::connecting;
    }
    void cancelConnection(const std::shared_ptr<platform::BluetoothPeripheral>&) override {
      owner->peripheral->currentState = platform::BluetoothPeripheralState::disconnecting;
    }
  };
  std::unique_ptr<platform::BluetoothCentral> makeCentral(platform::BluetoothCentral::Callbacks c, bool) override {
    callbacks = std::move(c);
    return std::make_unique<Central>(this);
  }
};

}  // namespace battery_reader_tests

TEST(BluetoothBatteryReader, ASupersededReadsCallbacksNeverEndTheNewerRead) {
  sim::SimulatedHost host;
  ScriptedBluetooth bluetooth;
  bluetooth.peripheral->id = Uuid::fromCounter(5);
  BluetoothBatteryReader reader(bluetooth, host.dispatch());
  std::vector<std::string> results;
  auto describe = [](const R& r) {
    return r.isAvailable() ? std::get<DeviceBatteryState>(r.value).description() : std::get<std::string>(r.value);
  };
  std::shared_ptr<platform::BluetoothPeripheral> p = bluetooth.peripheral;
  reader.readBatteryLevel(p->identifier(), [&](const R& r) {
    results.push_back("first " + describe(r));
    // Its owner asks again at once.
    reader.readBatteryLevel(p->identifier(), [&](const R& r2) { results.push_back("second " + describe(r2)); });
  });
  bluetooth.callbacks.didUpdateState(platform::BluetoothManagerState::poweredOn);
  bluetooth.peripheral->currentState = platform::BluetoothPeripheralState::connected;
  bluetooth.callbacks.didConnect(p);
  host.advance(8);
  ASSERT_EQ(results, (std::vector<std::string>{"first Bluetooth battery read timed out"}));
  ASSERT_EQ(bluetooth.peripheral->installed.size(), 2u);
  // Late answers of the first read: the disconnection its cancel caused, and its own
  // callbacks with an error. The second read, still connecting, hears none of them.
  bluetooth.callbacks.didDisconnect(p, std::nullopt);
  bluetooth.peripheral->installed[0].didDiscoverServices(*p, platform::BluetoothError{"stale failure"});
  EXPECT_EQ(results.size(), 1u);
  // The second read goes on to its own answer.
  bluetooth.peripheral->currentState = platform::BluetoothPeripheralState::connected;
  bluetooth.callbacks.didConnect(p);
  platform::BluetoothCharacteristic level{platform::kBatteryLevelCharacteristicUUID, platform::kBatteryServiceUUID,
                                          std::vector<uint8_t>{77}, false};
  bluetooth.peripheral->installed[1].didUpdateValue(*p, level, std::nullopt);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1], "second " + DeviceBatteryState::available(77, false).description());
}

TEST(BluetoothBatteryReader, CancelAllCallsNothing) {
  BluetoothRig rig;
  Uuid id = Uuid::fromCounter(6);
  rig.host.bluetooth().addPeripheral(sim::SimBluetoothPeripheralDescription::batteryMouse(id, 10));
  rig.reader.readBatteryLevel(id, rig.record("x"));
  rig.host.advance(0.015);
  rig.reader.cancelAll();
  rig.host.advance(20);
  EXPECT_TRUE(rig.results.empty());
}
