// Device and receiver records.

#include "StoreTestSupport.h"

namespace corvane::store_test {
namespace {

using DeviceTest = StoreTest;

TEST_F(DeviceTest, ReconnectionKeepsTheUsersFieldsAndRefreshesTheRest) {
  DeviceIdentity stored = device(50, "S1");
  stored.customName = "Mine";
  stored.thumbWheelDirectionCalibration = ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft;
  stored.physicalWheelSettings = PhysicalWheelSettings{};
  stored.hardwareWheelApplicationSettings = std::map<std::string, HardwareWheelSettings>{{"com.a", {}}};
  stored.buttonUsages = {1, 2, 3, 6, 7};
  stored.specialButtonKeys = std::map<int64_t, std::string>{{6, "gesture"}};
  CorvaneConfiguration c = document();
  c.devices = {device(40), stored};
  auto store = storeWith(c);

  DeviceIdentity connected = device(50, "S1");
  connected.productName = "Renamed by system";
  connected.buttonUsages = {1, 2};
  host_.clock().setDate(Date{1000});
  store->rememberConnectedDevice(connected);
  const DeviceIdentity record = store->configuration().devices[1];
  EXPECT_EQ(record.productName, "Renamed by system");
  EXPECT_EQ(record.customName, "Mine");
  EXPECT_EQ(record.thumbWheelDirectionCalibration, ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft);
  EXPECT_TRUE(record.physicalWheelSettings);
  EXPECT_FALSE(record.hardwareWheelApplicationSettings);
  EXPECT_EQ(record.buttonUsages, (std::set<int64_t>{1, 2, 6}));
  EXPECT_EQ(record.hasHorizontalWheel, false);
  EXPECT_EQ(record.lastConnectedAt, Date{1000});

  store->rememberConnectedDevice(device(40));
  EXPECT_FALSE(store->configuration().devices[0].specialButtonKeys) << "empty maps stay absent";
  store->rememberConnectedDevice(device(60));
  EXPECT_EQ(store->configuration().devices.size(), 3u);
}

TEST_F(DeviceTest, UsagesWheelFlagRenameAndForgetWriteOnlyWhenTheyChangeSomething) {
  auto store = storeWith(document());
  store->rememberConnectedDevice(device(50));
  const std::string id = device(50).id();
  int writes = 0;
  auto subscription = store->publishedConfiguration().subscribe([&](const CorvaneConfiguration&) { ++writes; });
  writes = 0;

  store->recordButtonUsage(id, 3, std::nullopt);
  store->forgetDevice("no such device");
  store->markReceiverDeviceDisconnected(id);  // not a receiver device
  EXPECT_EQ(writes, 0);
  store->recordButtonUsage(id, 6, "gesture");
  store->recordButtonUsage(id, 6, "gesture");
  EXPECT_EQ(writes, 1);
  store->recordButtonUsage(id, 6, "smartShift");
  EXPECT_EQ(store->configuration().devices[0].specialButtonKeys->at(6), "smartShift");
  store->markHorizontalWheelDetected(id);
  store->markHorizontalWheelDetected(id);
  EXPECT_EQ(writes, 3);
  store->renameDevice(id, "  Desk\n");
  EXPECT_EQ(store->configuration().devices[0].customName, "Desk");
  store->renameDevice(id, "   ");
  EXPECT_EQ(store->configuration().devices[0].customName, "");
  store->setThumbWheelDirectionCalibration(ThumbWheelDirectionCalibration::rawLeftIsPhysicalLeft, id);
  store->forgetDevice(id);
  EXPECT_TRUE(store->configuration().devices.empty());
  EXPECT_EQ(writes, 7);
}

class ReceiverTest : public StoreTest {
 protected:
  void SetUp() override {
    store = storeWith(document());
    DeviceIdentity old = device(50, "OLD");
    old.customName = "Travel mouse";
    store->rememberConnectedDevice(old);
    store->assignReceiverSlotIdentity(old.id(), 1133, 846, std::nullopt, 2, 16514, 3);
    oldKey = *store->configuration().devices[0].receiverSlotKey;
    host_.clock().setDate(Date{5000});
    store->markReceiverDeviceDisconnected(old.id());
    store->rememberConnectedDevice(device(50, "NEW"));
  }
  std::unique_ptr<ConfigStore> store;
  std::string oldKey;
};

TEST_F(ReceiverTest, SlotTextsFollowTheirForms) {
  EXPECT_EQ(oldKey.rfind("receiver-local:", 0), 0u);
  EXPECT_EQ(oldKey.size(), std::string("receiver-local:").size() + 36);
  const std::string id = device(50, "NEW").id();
  host_.clock().setDate(Date{5100});
  store->assignReceiverSlotIdentity(id, 1133, 846, "A1B2", 2, 16514, 3);
  const DeviceIdentity record = store->configuration().devices[1];
  EXPECT_EQ(record.receiverSlotFingerprint, "v1133:p846:slot2:wpid16514:type3");
  EXPECT_EQ(record.receiverSlotKey, "receiver-hardware:v1133:p846:idA1B2:slot2");
}

TEST_F(ReceiverTest, RepairedWithinTwentySecondsAbsorbsTheOldRecord) {
  host_.clock().setDate(Date{5020});  // exactly 20 s: still inside
  store->assignReceiverSlotIdentity(device(50, "NEW").id(), 1133, 846, std::nullopt, 2, 16514, 3);
  const auto devices = store->configuration().devices;
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].serialNumber, "NEW");
  EXPECT_EQ(devices[0].customName, "Travel mouse");
  EXPECT_EQ(devices[0].receiverSlotKey, oldKey);
  EXPECT_FALSE(devices[0].receiverLastDisconnectedAt);
}

TEST_F(ReceiverTest, AfterTwentyOneSecondsNothingIsAbsorbed) {
  host_.clock().setDate(Date{5021});
  store->assignReceiverSlotIdentity(device(50, "NEW").id(), 1133, 846, std::nullopt, 2, 16514, 3);
  const auto devices = store->configuration().devices;
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_NE(devices[1].receiverSlotKey, oldKey);
  EXPECT_EQ(devices[1].receiverSlotKey->rfind("receiver-local:", 0), 0u);
}

TEST_F(ReceiverTest, TwoCandidatesAbsorbNothing) {
  CorvaneConfiguration c = store->configuration();
  DeviceIdentity twin = c.devices[0];
  twin.serialNumber = "TWIN";
  twin.receiverSlotKey = "receiver-local:twin";
  c.devices.push_back(twin);
  store->save(c);
  host_.clock().setDate(Date{5010});
  store->assignReceiverSlotIdentity(device(50, "NEW").id(), 1133, 846, std::nullopt, 2, 16514, 3);
  const auto devices = store->configuration().devices;
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[1].receiverSlotFingerprint, "v1133:p846:slot2:wpid16514:type3");
  EXPECT_NE(devices[1].receiverSlotKey, oldKey);
}

TEST_F(ReceiverTest, HardwareKeyAbsorbsRegardlessOfTime) {
  store->assignReceiverSlotIdentity(device(50, "OLD").id(), 1133, 846, "HW", 2, 16514, 3);
  store->rememberConnectedDevice(device(50, "LATER"));
  host_.clock().setDate(Date{900000});
  store->assignReceiverSlotIdentity(device(50, "LATER").id(), 1133, 846, "HW", 2, 16514, 3);
  const auto devices = store->configuration().devices;
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[1].serialNumber, "LATER");
  EXPECT_EQ(devices[1].customName, "Travel mouse");
}

RegisteredPhysicalControl tiltControl(const std::string& device, const std::string& direction, const std::string& tag) {
  RegisteredPhysicalControl control;
  control.control.id =
      PhysicalControlID::deviceBound(LogicalDeviceID(device), PhysicalControlNamespace::rawHID,
                                     "wheelTilt." + direction + "." + tag);
  control.control.kind = PhysicalControlKind::tilt;
  control.address.logicalDeviceID = LogicalDeviceID(device);
  control.address.controlID = control.control.id;
  return control;
}

ExtendedControlMapping extended(uint64_t id, RegisteredPhysicalControl control) {
  ExtendedControlMapping m;
  m.id = Uuid::fromCounter(id);
  m.control = std::move(control);
  m.action = MappingAction::systemControl(SystemControlAction::missionControl);
  return m;
}

TEST_F(DeviceTest, VerifiedTiltControlsTakeOverTheFirstMappingOfEachDirection) {
  const auto other = extended(1, tiltControl("other", "left", "x"));
  const auto firstLeft = extended(2, tiltControl("dev", "left", "old1"));
  const auto secondLeft = extended(3, tiltControl("dev", "left", "old2"));
  const auto right = extended(4, tiltControl("dev", "right", "old"));
  Profile global = globalProfile(1);
  global.extendedControlMappings = {right, other, firstLeft, secondLeft};
  Profile untouched = applicationProfile(2, "com.a");
  untouched.extendedControlMappings = {other};
  auto store = storeWith(document({global, untouched}));

  const auto verifiedLeft = tiltControl("dev", "left", "new");
  const auto verifiedRight = tiltControl("dev", "right", "new");
  store->addWheelTiltMappings("dev", verifiedLeft, verifiedRight);
  const auto mappings = store->configuration().profiles[0].extendedControlMappings;
  ASSERT_EQ(mappings.size(), 3u);
  EXPECT_EQ(mappings[0], other);
  EXPECT_EQ(mappings[1].id, firstLeft.id);
  EXPECT_EQ(mappings[1].control, verifiedLeft);
  EXPECT_EQ(mappings[2].id, right.id);
  EXPECT_EQ(mappings[2].control, verifiedRight);
  EXPECT_EQ(store->configuration().profiles[1].extendedControlMappings, untouched.extendedControlMappings);

  const std::string bytes = readBytes(configFile());
  store->addWheelTiltMappings("dev", verifiedLeft, verifiedRight);
  EXPECT_EQ(readBytes(configFile()), bytes);
}

}  // namespace
}  // namespace corvane::store_test
