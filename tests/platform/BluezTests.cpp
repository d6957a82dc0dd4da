// Bluetooth devices and batteries from the Bluetooth daemon: the checks on what the bus says, and
// a stand-in daemon on a private bus whose mouse's battery changes.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include "platform/live/BluezBatteryRegistry.h"
#include "platform/live/BluezBluetooth.h"
#include "platform/live/BluezDevices.h"
#include "platform/live/LiveDispatch.h"
#include "platform/live/MainQueueTurning.h"
#include "platform/sim/RecordingLog.h"
#include "tests/platform/FakeBluez.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::live {
namespace {

using namespace fake_bluez;
using platform::BluetoothCentral;
using platform::BluetoothCharacteristic;
using platform::BluetoothError;
using platform::BluetoothGattService;
using platform::BluetoothManagerState;
using platform::BluetoothPeripheral;
using platform::BluetoothPeripheralState;
using platform::kBatteryLevelCharacteristicUUID;
using platform::kBatteryServiceUUID;
using platform::RegistryEntry;
using platform::RegistryValue;
using test_support::kWaitLimitSeconds;

const QString kAdapterPath = QStringLiteral("/org/bluez/hci0");
const QString kMousePath = QStringLiteral("/org/bluez/hci0/dev_D2_4E_1C_0A_7F_30");

TEST(BluezValues, AddressesModaliasesAndNamesFromTheBusAreChecked) {
  struct AddressCase {
    std::string text;
    std::optional<std::string> address;
  };
  for (const auto& c : std::vector<AddressCase>{{"d2:4e:1c:0a:7f:30", "D2:4E:1C:0A:7F:30"},
                                                {"D2:4E:1C:0A:7F:30", "D2:4E:1C:0A:7F:30"},
                                                {"D2:4E:1C:0A:7F", std::nullopt},
                                                {"D2:4E:1C:0A:7F:300", std::nullopt},
                                                {"D2-4E-1C-0A-7F-30", std::nullopt},
                                                {"G2:4E:1C:0A:7F:30", std::nullopt},
                                                {"", std::nullopt}}) {
    EXPECT_EQ(BluezDevices::normalizedAddress(c.text), c.address) << c.text;
  }
  struct ModaliasCase {
    std::string text;
    std::optional<std::pair<int64_t, int64_t>> ids;
  };
  for (const auto& c : std::vector<ModaliasCase>{{"usb:v1D57pAD17d0001", std::pair<int64_t, int64_t>{0x1D57, 0xAD17}},
                                                 {"bluetooth:v046DpB034d0003", std::pair<int64_t, int64_t>{0x046D, 0xB034}},
                                                 {"usb:v1D57", std::nullopt},
                                                 {"v1D57pAD17d0001", std::nullopt},
                                                 {"usb:vZZZZpAD17d0001", std::nullopt},
                                                 {"usb:x1D57pAD17d0001", std::nullopt}}) {
    EXPECT_EQ(BluezDevices::modaliasIDs(c.text), c.ids) << c.text;
  }
  EXPECT_EQ(BluezDevices::boundedText(std::string(300, 'a')), std::string(BluezDevices::kMaxText, 'a'));
  // A name is never cut inside a character: "é" would straddle the limit.
  EXPECT_EQ(BluezDevices::boundedText(std::string(BluezDevices::kMaxText - 1, 'a') + "\xC3\xA9"),
            std::string(BluezDevices::kMaxText - 1, 'a'));

  // The same device always has the same identifier, whatever the address's case.
  const Uuid mouse = bluetoothAddressIdentifier("D2:4E:1C:0A:7F:30");
  EXPECT_EQ(bluetoothAddressIdentifier("d2:4e:1c:0a:7f:30"), mouse);
  EXPECT_NE(bluetoothAddressIdentifier("D2:4E:1C:0A:7F:31"), mouse);
  EXPECT_EQ(mouse.uuidString().substr(24), "D24E1C0A7F30");
}

// One power supply of the kernel's, for the registry to list beside the daemon's batteries.
class OneSupply final : public platform::SystemRegistry {
 public:
  std::vector<platform::RegistryService> matchingServices(const std::string& className) override {
    if (className != platform::kDeviceBatteryServiceClass) return {};
    return {{7, RegistryValue::dictionaryOf({{"BatteryPercent", RegistryValue::of(int64_t{90})},
                                             {"SerialNumber", RegistryValue::of("11:22:33:44:55:66")}})}};
  }
};

class BluezTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bus.address().empty())
      CORVANE_SKIP_FOR_WANT_OF(PrivateBus::kDaemon, "no private D-Bus daemon for the stand-in Bluetooth daemon: " + bus.error());
    fake.emplace(bus.address());
    ASSERT_TRUE(fake->connected()) << "the stand-in could not reach the private bus";
  }

  std::unique_ptr<BluezDevices> makeDevices(std::optional<std::string> address) {
    return std::make_unique<BluezDevices>(std::move(address), platform::Logger(log, "test", "Bluetooth"));
  }
  int unavailableLines() const {
    int n = 0;
    for (const auto& record : log.records("Bluetooth")) n += record.message.starts_with("No Bluetooth") ? 1 : 0;
    return n;
  }

  QCoreApplication& app = liveTestApplication();
  PrivateBus bus;
  std::optional<FakeBluez> fake;
  sim::RecordingLog log;
  LiveDispatch dispatch;
};

TEST_F(BluezTest, AConnectedMouseAndItsBatteryChangesReachACentralWithoutAnyCallButTheObjectList) {
  fake->addAdapter(kAdapterPath, true);
  fake->addDevice(kMousePath, "d2:4e:1c:0a:7f:30", "Trail Mouse", "usb:v1D57pAD17d0001", 64);
  fake->addDevice(kAdapterPath + "/dev_11_22_33_44_55_66", "11:22:33:44:55:66", "Headphones",
                  "bluetooth:v004Cp2002d0001", std::nullopt);
  ASSERT_TRUE(fake->start()) << "the stand-in could not take the daemon's name";
  auto devices = makeDevices(bus.address());
  // The first list was waited for.
  ASSERT_EQ(devices->availability(), BluezDevices::Availability::available);
  EXPECT_EQ(devices->devices().at(kMousePath.toStdString()),
            (BluezDevice{"D2:4E:1C:0A:7F:30", "Trail Mouse", true, 0x1D57, 0xAD17, 64}));

  BluezBluetooth bluetooth(*devices, dispatch.mainQueue());
  std::vector<BluetoothManagerState> states;
  int connects = 0;
  BluetoothCentral::Callbacks callbacks;
  callbacks.didUpdateState = [&](BluetoothManagerState state) { states.push_back(state); };
  callbacks.didConnect = [&](const std::shared_ptr<BluetoothPeripheral>&) { ++connects; };
  auto central = bluetooth.makeCentral(callbacks, false);
  EXPECT_EQ(central->state(), BluetoothManagerState::unknown) << "reported inside the call that made the central";
  ASSERT_TRUE(runMainQueueUntil([&] { return !states.empty(); }, kWaitLimitSeconds)) << "the central never reported a state";
  EXPECT_EQ(states, std::vector{BluetoothManagerState::poweredOn});

  // Only the device with a battery offers the Battery Service.
  auto peripherals = central->retrieveConnectedPeripherals({kBatteryServiceUUID});
  ASSERT_EQ(peripherals.size(), 1u);
  auto mouse = peripherals.front();
  EXPECT_EQ(mouse->identifier(), bluetoothAddressIdentifier("D2:4E:1C:0A:7F:30"));
  EXPECT_EQ(mouse->name(), "Trail Mouse");
  EXPECT_EQ(mouse->state(), BluetoothPeripheralState::connected);
  EXPECT_EQ(central->retrieveConnectedPeripherals({kBatteryServiceUUID}).front(), mouse) << "one object per device";

  // The battery reader's steps, then notifications of the level.
  std::vector<std::vector<uint8_t>> levels;
  std::vector<std::string> errors;
  BluetoothPeripheral::Callbacks steps;
  auto noted = [&](const std::optional<BluetoothError>& error) {
    if (error) errors.push_back(error->localizedDescription);
    return !error;
  };
  steps.didDiscoverServices = [&](BluetoothPeripheral& p, const std::optional<BluetoothError>& error) {
    if (noted(error)) p.discoverCharacteristics({kBatteryLevelCharacteristicUUID}, kBatteryServiceUUID);
  };
  steps.didDiscoverCharacteristics = [&](BluetoothPeripheral& p, const BluetoothGattService& service,
                                         const std::optional<BluetoothError>& error) {
    if (!noted(error)) return;
    EXPECT_EQ(service.characteristics.size(), 1u);
    p.readValue(kBatteryServiceUUID, kBatteryLevelCharacteristicUUID);
    p.setNotifyValue(true, kBatteryServiceUUID, kBatteryLevelCharacteristicUUID);
  };
  steps.didUpdateValue = [&](BluetoothPeripheral&, const BluetoothCharacteristic& characteristic,
                             const std::optional<BluetoothError>& error) {
    if (noted(error) && characteristic.value) levels.push_back(*characteristic.value);
  };
  mouse->setCallbacks(steps);
  mouse->discoverServices({kBatteryServiceUUID});
  ASSERT_TRUE(runMainQueueUntil([&] { return !levels.empty() || !errors.empty(); }, kWaitLimitSeconds))
      << "the battery level was never read";
  EXPECT_EQ(levels, (std::vector<std::vector<uint8_t>>{{64}}));
  fake->setPercentage(kMousePath, 57);
  ASSERT_TRUE(runMainQueueUntil([&] { return levels.size() >= 2; }, kWaitLimitSeconds))
      << "the level's change was never notified";
  EXPECT_EQ(levels.back(), std::vector<uint8_t>{57});
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

  // "Connecting" the connected mouse uses the system's connection; cancelling leaves it be.
  central->connect(mouse);
  ASSERT_TRUE(runMainQueueUntil([&] { return connects == 1; }, kWaitLimitSeconds)) << "never told of the connection";
  central->cancelConnection(mouse);
  EXPECT_EQ(fake->calls(), std::vector<std::string>{"org.freedesktop.DBus.ObjectManager.GetManagedObjects"})
      << "the daemon was asked more than for its objects";
}

TEST_F(BluezTest, TheRegistryListsEachConnectedBatteryOnceWithCheckedValues) {
  fake->addAdapter(kAdapterPath, true);
  fake->addDevice(kMousePath, "d2:4e:1c:0a:7f:30", "Trail Mouse", "usb:v1D57pAD17d0001", 64);
  // The kernel lists this one already.
  fake->addDevice(kAdapterPath + "/dev_11_22_33_44_55_66", "11:22:33:44:55:66", "Kernel Mouse", "usb:v1D57pAD18d0001", 40);
  // Values the registry must not take: a level out of range, a level of the wrong type, an
  // address of the wrong form.
  fake->addDevice(kAdapterPath + "/dev_21", "21:22:23:24:25:26", "Odd Level", "usb:v1D57pAD19d0001", 150);
  fake->add(kAdapterPath + "/dev_31", {{kDevice, {{"Address", "31:32:33:34:35:36"}, {"Connected", true}}},
                                       {kBattery, {{"Percentage", "50"}}}});
  fake->addDevice(kAdapterPath + "/dev_41", "41:42:43:44:45", "Short Address", "usb:v1D57pAD1Ad0001", 30);
  ASSERT_TRUE(fake->start());
  auto devices = makeDevices(bus.address());
  ASSERT_EQ(devices->availability(), BluezDevices::Availability::available);
  EXPECT_EQ(devices->devices().size(), 4u) << "the device with a malformed address is left out";
  OneSupply kernel;
  BluezBatteryRegistry registry(kernel, *devices);
  auto mouseService = [&]() -> std::optional<platform::RegistryService> {
    for (const auto& service : registry.matchingServices(platform::kDeviceBatteryServiceClass)) {
      if (service.registryID != 7) return service;
    }
    return std::nullopt;
  };
  auto services = registry.matchingServices(platform::kDeviceBatteryServiceClass);
  ASSERT_EQ(services.size(), 2u) << "the kernel's supply and the mouse, nothing else";
  EXPECT_EQ(services[0].registryID, 7u);
  EXPECT_EQ(services[1].properties,
            RegistryValue::dictionaryOf({{"BatteryPercent", RegistryValue::of(int64_t{64})},
                                         {"Product", RegistryValue::of("Trail Mouse")},
                                         {"SerialNumber", RegistryValue::of("D2:4E:1C:0A:7F:30")},
                                         {"VendorID", RegistryValue::of(int64_t{0x1D57})},
                                         {"ProductID", RegistryValue::of(int64_t{0xAD17})}}));
  EXPECT_TRUE(registry.matchingServices("SomeOtherClass").empty());

  // Changes arrive by signal.
  fake->setPercentage(kMousePath, 30);
  ASSERT_TRUE(runMainQueueUntil(
      [&] {
        auto s = mouseService();
        return s && s->properties.dictionary.front().value == RegistryValue::of(int64_t{30});
      },
      kWaitLimitSeconds))
      << "the level's change never reached the registry";
  fake->setPercentage(kMousePath, 101);
  fake->change(kMousePath, kDevice, {{"Connected", false}});
  ASSERT_TRUE(runMainQueueUntil([&] { return !mouseService(); }, kWaitLimitSeconds))
      << "a disconnected mouse's battery stayed listed";
  EXPECT_EQ(devices->devices().at(kMousePath.toStdString()).batteryPercent, std::nullopt)
      << "a level above 100 was taken";
}

TEST_F(BluezTest, TheCentralsStateFollowsTheBusTheDaemonAndItsAdapterAndEachOutageIsLoggedOnce) {
  {
    auto none = makeDevices(std::nullopt);
    EXPECT_EQ(none->availability(), BluezDevices::Availability::noBus);
    EXPECT_EQ(BluezBluetooth::state(*none), BluetoothManagerState::unsupported);
  }
  EXPECT_EQ(unavailableLines(), 1);
  log.clear();

  auto devices = makeDevices(bus.address());  // nobody owns the daemon's name yet
  EXPECT_EQ(devices->availability(), BluezDevices::Availability::noService);
  BluezBluetooth bluetooth(*devices, dispatch.mainQueue());
  std::vector<BluetoothManagerState> states;
  BluetoothCentral::Callbacks callbacks;
  callbacks.didUpdateState = [&](BluetoothManagerState state) { states.push_back(state); };
  auto central = bluetooth.makeCentral(callbacks, false);
  auto reached = [&](size_t count) { return runMainQueueUntil([&] { return states.size() >= count; }, kWaitLimitSeconds); };
  ASSERT_TRUE(reached(1)) << "no state without the daemon";

  fake->addAdapter(kAdapterPath, false);
  ASSERT_TRUE(fake->start());
  ASSERT_TRUE(reached(2)) << "the daemon's arrival was missed";
  fake->change(kAdapterPath, kAdapter, {{"Powered", true}});
  ASSERT_TRUE(reached(3)) << "the adapter's power was missed";
  fake->stop();
  ASSERT_TRUE(reached(4)) << "the daemon's departure was missed";
  EXPECT_EQ(states, (std::vector{BluetoothManagerState::unsupported, BluetoothManagerState::poweredOff,
                                 BluetoothManagerState::poweredOn, BluetoothManagerState::unsupported}));
  EXPECT_EQ(unavailableLines(), 1) << "the daemon's absence was logged again";
  EXPECT_TRUE(central->retrieveConnectedPeripherals({}).empty());
}

// The system bus restarted: the batteries it told of are no longer known (not frozen at their
// last level), that is said once, and the daemon's devices come back with the bus.
TEST_F(BluezTest, ABusThatGoesAwayTakesTheBatteriesAndIsFoundAgain) {
  PrivateBus system(true);
  ASSERT_FALSE(system.address().empty()) << system.error();
  auto daemon = std::make_unique<FakeBluez>(system.address());
  daemon->addAdapter(kAdapterPath, true);
  daemon->addDevice(kMousePath, "d2:4e:1c:0a:7f:30", "Trail Mouse", "usb:v1D57pAD17d0001", 80);
  ASSERT_TRUE(daemon->start());
  auto devices = makeDevices(system.address());
  ASSERT_EQ(devices->availability(), BluezDevices::Availability::available);
  OneSupply kernel;
  BluezBatteryRegistry registry(kernel, *devices);
  auto mouseLevel = [&]() -> std::optional<RegistryValue> {
    for (const auto& service : registry.matchingServices(platform::kDeviceBatteryServiceClass))
      if (service.registryID != 7) return service.properties.dictionary.front().value;
    return std::nullopt;
  };
  EXPECT_EQ(mouseLevel(), RegistryValue::of(int64_t{80}));
  auto wentAwayLines = [&] {
    int n = 0;
    for (const auto& record : log.records("Bluetooth")) n += record.message.find("went away") != std::string::npos;
    return n;
  };

  system.stop();
  ASSERT_TRUE(runMainQueueUntil([&] { return devices->availability() == BluezDevices::Availability::noBus; },
                                kWaitLimitSeconds))
      << "the bus's departure was missed";
  daemon.reset();
  EXPECT_EQ(mouseLevel(), std::nullopt) << "the battery stayed listed at its last level after the bus went away";
  EXPECT_EQ(BluezBluetooth::state(*devices), BluetoothManagerState::unsupported);
  EXPECT_EQ(wentAwayLines(), 1);

  ASSERT_TRUE(system.start()) << system.error();
  daemon = std::make_unique<FakeBluez>(system.address());
  daemon->addAdapter(kAdapterPath, true);
  daemon->addDevice(kMousePath, "d2:4e:1c:0a:7f:30", "Trail Mouse", "usb:v1D57pAD17d0001", 70);
  ASSERT_TRUE(daemon->start());
  ASSERT_TRUE(runMainQueueUntil([&] { return mouseLevel() == RegistryValue::of(int64_t{70}); }, kWaitLimitSeconds))
      << "the bus that came back was not found again";
  EXPECT_EQ(devices->availability(), BluezDevices::Availability::available);
  EXPECT_EQ(wentAwayLines(), 1) << "the outage was logged more than once";
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
