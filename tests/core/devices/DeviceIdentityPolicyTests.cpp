#include <gtest/gtest.h>

#include "core/config/DeviceIdentity.h"
#include "core/config/MouseMapping.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/devices/DeviceListPolicy.h"
#include "core/devices/HIDControlRecovery.h"
#include "core/devices/LogitechThumbWheelReportingLease.h"

namespace corvane {
namespace {

DeviceIdentity device(std::optional<int64_t> vendor, std::optional<int64_t> product, std::string serial,
                      std::string transport = "USB", std::string name = "Mouse") {
  DeviceIdentity d;
  d.vendorID = vendor;
  d.productID = product;
  d.serialNumber = std::move(serial);
  d.transport = std::move(transport);
  d.productName = std::move(name);
  return d;
}

std::vector<std::string> ids(const std::vector<DeviceIdentity>& devices) {
  std::vector<std::string> out;
  for (const auto& d : devices) out.push_back(d.id());
  return out;
}

TEST(DeviceListPolicy, VisibleDevicesMergeKnownSettings) {
  EXPECT_TRUE(DeviceListPolicy::visibleDevices({device(1133, 1, "A")}, {}).empty());

  DeviceIdentity known = device(1133, 1, "A", "USB", "Stored name");
  known.customName = "Work mouse";
  known.hardwareWheelSettings = HardwareWheelSettings{HardwareWheelModePreference::ratchet, true, 12, true};
  known.lastConnectedAt = Date{100};
  known.specialButtonKeys = std::map<int64_t, std::string>{{6, "button.known"}, {7, "button.onlyKnown"}};
  known.receiverSlotKey = "stored-key";
  DeviceIdentity connected = device(1133, 1, "A", "USB", "Live name");
  connected.specialButtonKeys = std::map<int64_t, std::string>{{6, "button.live"}};
  connected.buttonUsages = {1, 2, 3};

  auto visible = DeviceListPolicy::visibleDevices({known}, {device(1, 2, "new"), connected});
  ASSERT_EQ(visible.size(), 2u);
  EXPECT_EQ(visible[0], device(1, 2, "new"));
  const DeviceIdentity& m = visible[1];
  EXPECT_EQ(m.productName, "Live name");
  EXPECT_EQ(m.customName, "Work mouse");
  EXPECT_EQ(m.hardwareWheelSettings, known.hardwareWheelSettings);
  EXPECT_EQ(m.lastConnectedAt, Date{100});
  EXPECT_EQ(m.buttonUsages, connected.buttonUsages);
  EXPECT_EQ(m.receiverSlotKey, std::nullopt);  // the connected identity's own
  EXPECT_EQ(m.specialButtonKeys, (std::map<int64_t, std::string>{{6, "button.live"}, {7, "button.onlyKnown"}}));

  DeviceIdentity noKeys = device(1133, 1, "A");
  noKeys.specialButtonKeys = std::map<int64_t, std::string>{};
  EXPECT_EQ(DeviceListPolicy::visibleDevices({noKeys}, {device(1133, 1, "A")})[0].specialButtonKeys, std::nullopt);
}

TEST(DeviceListPolicy, DeviceCenterHidesReceiverDuplicates) {
  DeviceIdentity slotDevice = device(1133, 0xC52B, "S1", "USB", "MX Anywhere");
  slotDevice.receiverSlotKey = "slot-key";
  DeviceIdentity receiverEntry = device(1133, 0xC52B, "R", "usb receiver", "USB Receiver");
  receiverEntry.transport = "USB";
  DeviceIdentity sameName = device(1133, 0xC52B, "X", "USB", "mx anywhere");
  DeviceIdentity otherTransport = device(1133, 0xC52B, "Y", "Bluetooth", "USB RECEIVER");
  DeviceIdentity unrelated = device(1, 2, "Z");
  const std::vector<DeviceIdentity> known{slotDevice, receiverEntry, sameName, otherTransport, unrelated};

  EXPECT_EQ(ids(DeviceListPolicy::deviceCenterDevices(known, {})),
            ids({slotDevice, otherTransport, unrelated}));
  EXPECT_EQ(ids(DeviceListPolicy::deviceCenterDevices(known, {unrelated})),
            ids({unrelated, slotDevice, otherTransport}));
  // Without receiver devices every known device is listed.
  EXPECT_EQ(ids(DeviceListPolicy::deviceCenterDevices({receiverEntry, sameName}, {})), ids({receiverEntry, sameName}));
}

MouseMapping mapping(int64_t source, std::optional<int64_t> chord = std::nullopt, bool enabled = true,
                     ButtonPressKind kind = ButtonPressKind::single) {
  MouseMapping m;
  m.trigger = MouseTrigger(source, ModifierSet(), chord, kind);
  m.isEnabled = enabled;
  return m;
}

TEST(LogitechThumbWheelReportingScope, LogitechDevicesWhenAThumbWheelButtonIsMapped) {
  using LogitechThumbWheelReportingScope::deviceIDs;
  const std::vector<DeviceIdentity> devices{device(1133, 1, "L1"), device(1133, 2, "L2"), device(1452, 3, "O"),
                                            device(std::nullopt, 4, "N")};
  const std::set<std::string> logitech{devices[0].id(), devices[1].id()};
  EXPECT_EQ(deviceIDs({mapping(104)}, devices), logitech);
  EXPECT_EQ(deviceIDs({mapping(4, 32)}, devices), logitech);
  EXPECT_TRUE(deviceIDs({mapping(31, std::nullopt, false)}, devices).empty());
  EXPECT_TRUE(deviceIDs({mapping(31, std::nullopt, true, ButtonPressKind::tripleClick)}, devices).empty());
  EXPECT_TRUE(deviceIDs({mapping(4), mapping(33)}, devices).empty());
  EXPECT_TRUE(deviceIDs({}, devices).empty());
}

TEST(DeviceIdentityAdapters, BatteryMatchAndGestureFallbackReadTheIdentity) {
  DeviceIdentity d = device(1133, 0xB034, "");
  SystemDeviceBatteryReading r;
  r.registryID = 4;
  r.vendorID = 1133;
  r.productID = 0xB034;
  r.percent = 70;
  EXPECT_EQ(SystemDeviceBatteryMatcher::bestMatch(d, {r}), r);
  d.vendorID = 1;
  EXPECT_EQ(SystemDeviceBatteryMatcher::bestMatch(d, {r}), std::nullopt);

  DeviceIdentity mouse = device(0x046D, 0xB034, "S", "Bluetooth Low Energy");
  mouse.buttonUsages = {1, 2, 3};
  mouse.specialButtonKeys = std::map<int64_t, std::string>{{17, "button.gesture"}};
  EXPECT_TRUE(LogitechControlConfigurationPolicy::isGestureFallback(6, mouse, false));
  mouse.buttonUsages.insert(6);
  EXPECT_FALSE(LogitechControlConfigurationPolicy::isGestureFallback(6, mouse, true));
}

}  // namespace
}  // namespace corvane
