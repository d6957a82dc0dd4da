// The model's hand-over to the finished engines: what the event tap engine and the HID monitor
// are told after configuration, device and feedback changes.
#include "tests/app/shell/AppModelFixture.h"

namespace corvane::shell_test {
namespace {

using AppModelWiringTest = AppModelFixture;

TEST_F(AppModelWiringTest, TheEngineGetsTheReadWheelModesAndTheFeedbackDevice) {
  start();
  plugMouse();
  const std::string id = model->connectedDevices.value().front().id();
  HardwareWheelState live;
  live.mode = HardwareWheelMode::freeSpin;
  model->hidMonitor().hardwareWheelStatuses.set(
      {{id, HardwareWheelStatus::ready(live)}, {"other", HardwareWheelStatus::unsupported()}});
  host.runDue();
  auto settings = model->engine().feedbackSettings();
  // Only the wheel that was read back counts.
  EXPECT_EQ(settings.hardwareWheelModes, (std::map<std::string, HardwareWheelMode>{{id, HardwareWheelMode::freeSpin}}));
  // Without the per-device feedback no device is preferred, even with one selected.
  EXPECT_FALSE(settings.interfaceFeedbackEnabled);
  EXPECT_EQ(settings.preferredInterfaceFeedbackDeviceID, std::nullopt);

  model->setInterfaceFeedbackScope(InterfaceFeedbackScope{3});
  settings = model->engine().feedbackSettings();
  EXPECT_TRUE(settings.interfaceFeedbackEnabled);
  EXPECT_EQ(settings.preferredInterfaceFeedbackDeviceID, std::optional<std::string>(id));

  model->beginThumbWheelCalibration(id);
  EXPECT_EQ(model->engine().feedbackSettings().thumbWheelCalibrationDeviceID, std::optional<std::string>(id));
  // Dropping the wheel feedback ends the calibration in the engine too.
  model->setInterfaceFeedbackScope(InterfaceFeedbackScope{1});
  settings = model->engine().feedbackSettings();
  EXPECT_FALSE(settings.interfaceFeedbackEnabled);
  EXPECT_EQ(settings.thumbWheelCalibrationDeviceID, std::nullopt);
  EXPECT_EQ(settings.preferredInterfaceFeedbackDeviceID, std::nullopt);

  // Shutting down with the wheel feedback on switches the engine's feedback off as well.
  model->setInterfaceFeedbackScope(InterfaceFeedbackScope{3});
  ASSERT_TRUE(model->engine().feedbackSettings().interfaceFeedbackEnabled);
  model->prepareForTermination();
  EXPECT_TRUE(model->interfaceFeedbackScope().isEmpty());
  EXPECT_FALSE(model->engine().feedbackSettings().interfaceFeedbackEnabled);
}

}  // namespace
}  // namespace corvane::shell_test

#include "tests/app/hid/HIDMonitorTestSupport.h"

namespace corvane::shell_test {
namespace {

// Without a write collaborator the chosen DPI goes through the HID monitor's session.
TEST_F(AppModelWiringTest, TheChosenDPIIsWrittenThroughTheDevicesSession) {
  hid_test::FakeSessionFactory sessions;
  sessions.host = &host;
  start();
  model->hidMonitor().sessionFactory = &sessions;
  auto mouse = host.hid().plug(sim::SimHidFixtures::bluetoothMouse());
  host.advance(0.5);
  ASSERT_EQ(sessions.made.size(), 1u);
  const std::string id = hid_test::kBluetoothID;
  HardwareDPIState state;
  state.currentDPI = 1000;
  state.capability = DPICapability({400, 800, 1000, 1600, 3200});
  model->hidMonitor().hardwareDPIStatuses.set({{id, HardwareDPIStatus::ready(state)}});
  model->selectDevice(id);
  model->setHardwareDPIManagementEnabled(true);
  model->setHardwareDPI(1600);
  host.advance(1);
  const auto& calls = sessions.made[0]->calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "setDPI 1600"), 1);
  EXPECT_TRUE(model->hardwareDPIFailures.value().empty());
}

// A mouse that goes away while its wheel write is still out and comes back before that write
// ends is written again through its new session: the list without it dropped its mark of a write
// in flight, so the reconcile does not skip it.
TEST_F(AppModelWiringTest, AMouseBackWhileItsWheelWriteIsOutIsWrittenThroughItsNewSession) {
  hid_test::FakeSessionFactory sessions;
  sessions.host = &host;
  const std::string id = hid_test::kBluetoothID;
  sessions.answersByDevice[id] = false;  // the write's answer has not come when the mouse goes
  start();
  model->hidMonitor().sessionFactory = &sessions;
  auto mouse = host.hid().plug(sim::SimHidFixtures::bluetoothMouse());
  host.advance(0.5);
  ASSERT_EQ(sessions.made.size(), 1u);
  auto c = model->store().configuration();
  for (auto& device : c.devices) {
    if (device.id() == id) device.hardwareWheelSettings = HardwareWheelSettings::make(HardwareWheelModePreference::freeSpin, false, 20, true);
  }
  model->store().save(c);
  HardwareWheelState live;
  live.mode = HardwareWheelMode::ratchet;
  live.smartShiftEnabled = true;
  live.threshold = 12;
  model->hidMonitor().hardwareWheelStatuses.set({{id, HardwareWheelStatus::ready(live)}});
  host.advance(1);
  ASSERT_EQ(sessions.made[0]->wheelWrites.size(), 1u);

  host.hid().unplug(mouse);
  host.runDue();
  ASSERT_TRUE(model->connectedDevices.value().empty());
  mouse = host.hid().plug(sim::SimHidFixtures::bluetoothMouse());
  host.advance(0.5);
  ASSERT_EQ(sessions.made.size(), 2u);
  // The mouse came back in its own ratchet mode.
  model->hidMonitor().hardwareWheelStatuses.set({{id, HardwareWheelStatus::ready(live)}});
  host.advance(1);
  ASSERT_EQ(sessions.made[1]->wheelWrites.size(), 1u);
  EXPECT_EQ(sessions.made[1]->wheelWrites[0].preferredMode, HardwareWheelModePreference::freeSpin);
  EXPECT_EQ(sessions.made[0]->wheelWrites.size(), 1u);
}

}  // namespace
}  // namespace corvane::shell_test

namespace corvane::shell_test {
namespace {

// A connected mouse's transport in the topology has the kind that the topology's rule gives its
// host transport text, in its id too: of the texts the HID manager matches, "Bluetooth Low
// Energy" is of no known kind.
TEST_F(AppModelWiringTest, TransportKindsFollowTheHostTransportText) {
  start();
  const std::vector<std::string> texts = {"USB", "Bluetooth", "Bluetooth Low Energy"};
  for (size_t i = 0; i < texts.size(); ++i) {
    host.hid().plug(sim::SimHidFixtures::usbMouse()
                        .transport(texts[i])
                        .locationID(static_cast<int64_t>((i + 1) << 24))
                        .serialNumber("T" + std::to_string(i)));
  }
  host.advance(0.5);
  const auto snapshot = model->topologyRegistry().snapshot();
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE("'" + texts[i] + "'");
    const std::string location = std::to_string((i + 1) << 24);
    const auto it = std::find_if(snapshot.transports.begin(), snapshot.transports.end(),
                                 [&](const TransportDescriptor& t) { return t.hostLocationToken == location; });
    ASSERT_NE(it, snapshot.transports.end());
    const TransportKind kind = transportKind(texts[i]);
    EXPECT_EQ(it->kind, kind);
    EXPECT_EQ(it->id.rawValue, "host:" + std::string(rawValue(kind)) + ":location:" + location);
  }
}

// A receiver's inventory rebuilds its slots in the topology; the pointing slot carries the
// mouse's endpoint and the receiver's vendor token, the others their serial numbers.
TEST_F(AppModelWiringTest, AReceiverInventoryAndItsOfflineShapeTheTopology) {
  start();
  plugMouse();
  const std::string id = model->connectedDevices.value().front().id();
  auto inventory = hid_test::receiverInventory({hid_test::SlotSpec(1, 2), hid_test::SlotSpec(2, 2, true, true, "Alice's Mouse"),
                                                hid_test::SlotSpec(3, 2, true, false)});
  inventory.receiver.hardwareIdentifier = "R1";
  inventory.slots[1].serialNumber = "S2";
  auto& monitor = model->hidMonitor();
  monitor.onLogitechReceiverInventory(id, inventory, uint8_t{1});
  // Twice: each inventory starts the receiver's slots afresh.
  monitor.onLogitechReceiverInventory(id, inventory, uint8_t{1});
  EXPECT_EQ(model->logicalDeviceID(id), LogicalDeviceID("vendor:logitech-receiver:R1:slot:1"));
  auto snapshot = model->topologyRegistry().snapshot();
  ASSERT_EQ(snapshot.receiverSlots.size(), 2u);  // the unverified slot 3 is left out
  EXPECT_EQ(snapshot.receiverSlots[1].logicalDeviceID, LogicalDeviceID("vendor:logitech-slot-serial:S2"));
  EXPECT_TRUE(snapshot.receiverSlots[1].endpointIDs.empty());
  const ReceiverID receiver = snapshot.receivers.at(0).id;
  const auto inventoryCapability = model->receiverCapabilityRegistry().capability(receiver, ReceiverOperationKind::slotInventory);
  ASSERT_TRUE(inventoryCapability);
  EXPECT_EQ(inventoryCapability->state.value, std::optional<std::string>("enumerated"));
  const auto connection = model->capabilityRegistry().capability(*model->logicalDeviceID(id), DeviceCapabilityKind::connection);
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->source, std::optional<CapabilitySource>(CapabilitySource::vendorAdapter));
  const auto log = monitor.diagnosticLogEntries.value();
  EXPECT_NE(log.back().find("Topology receiver=VID=046D PID=C52B slot=2 logical-device-origin=vendorVerified"),
            std::string::npos);
  // The device log can be copied and sent: a device's name (often its owner's) stays out.
  EXPECT_NE(log.back().find("logical-device=named"), std::string::npos) << log.back();
  EXPECT_EQ(log.back().find("Alice"), std::string::npos) << log.back();

  // Without a pointing slot the mouse is no longer taken for a slot.
  monitor.onLogitechReceiverInventory(id, inventory, std::nullopt);
  EXPECT_EQ(model->logicalDeviceID(id), std::nullopt);
  monitor.onLogitechReceiverInventory(id, hid_test::receiverInventory({}), uint8_t{1});
  EXPECT_NE(monitor.diagnosticLogEntries.value().back().find("logical-devices=offline inventory=empty"), std::string::npos);

  monitor.onLogitechReceiverInventory(id, inventory, uint8_t{1});
  monitor.onLogitechReceiverOffline(id, "vid=046D");
  EXPECT_EQ(model->logicalDeviceID(id), std::nullopt);
  snapshot = model->topologyRegistry().snapshot();
  EXPECT_TRUE(snapshot.receivers.empty());
  EXPECT_TRUE(snapshot.receiverSlots.empty());
  EXPECT_NE(monitor.diagnosticLogEntries.value().back().find("Topology receiver=" + receiver.id() + " logical-devices=offline"),
            std::string::npos);
}

}  // namespace
}  // namespace corvane::shell_test

namespace corvane::shell_test {
namespace {

// Verified tilt evidence registers the two tilts and maps them to horizontal scrolling in the
// global profile, never over a mapping the user already has.
TEST_F(AppModelWiringTest, VerifiedTiltsGetDefaultScrollMappingsWhereNoneExist) {
  start();
  plugMouse();
  const std::string id = model->connectedDevices.value().front().id();
  const HIDEndpointID vendor("hid:vendor");
  WheelTiltEvidenceSnapshot snapshot;
  snapshot.verification = WheelTiltEvidenceVerification::verified;
  snapshot.leftSignature = RawControlSignature(vendor, 0x11, {RawControlChange{2, 0x01, 0, 1}});
  snapshot.rightSignature = RawControlSignature(vendor, 0x11, {RawControlChange{2, 0x02, 0, 2}});

  // The user's own mapping of the left tilt, made before the verification.
  const auto logical = model->resolveInputEndpoint(id).first;
  const auto left = model->physicalControlRegistry().registerVerifiedWheelTilt(
      logical, WheelTiltDirection::left, *snapshot.leftSignature, "left");
  auto c = model->store().configuration();
  ExtendedControlMapping own;
  own.id = Uuid::random();
  own.control = left;
  own.action = shortcut(21);
  c.profiles.front().extendedControlMappings.push_back(own);
  model->store().save(c);
  host.runDue();

  model->applyTiltEvidenceUpdate(WheelTiltEvidenceUpdate::advanced(WheelTiltEvidenceStage::rightFirst, snapshot), id);
  EXPECT_EQ(model->wheelTiltEvidenceStage.value(), std::optional(WheelTiltEvidenceStage::rightFirst));
  model->applyTiltEvidenceUpdate(WheelTiltEvidenceUpdate::completed(snapshot), id);
  EXPECT_EQ(model->wheelTiltEvidenceStage.value(), std::nullopt);
  EXPECT_EQ(model->wheelTiltEvidenceVerification.value(), std::optional(WheelTiltEvidenceVerification::verified));

  const auto global = model->store().configuration().profiles.front();
  ASSERT_FALSE(global.applicationBundleID);
  std::vector<MappingAction> actions;
  for (const auto& m : global.extendedControlMappings) actions.push_back(m.action);
  EXPECT_NE(std::find(actions.begin(), actions.end(), shortcut(21)), actions.end());
  EXPECT_EQ(std::count(actions.begin(), actions.end(), MappingAction::scroll(ScrollDirection::right)), 1);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), MappingAction::scroll(ScrollDirection::left)), 0);
  EXPECT_NE(model->hidMonitor().diagnosticLogEntries.value().back().find("mapping=active"), std::string::npos);
}

// A learning session's verdict is published as the session's own state, and either verdict
// switches the monitor's learning capture off.
TEST_F(AppModelWiringTest, RawLearningVerdictsArePublishedAndEndTheCapture) {
  start();
  plugMouse();
  const std::string id = model->connectedDevices.value().front().id();
  const HIDEndpointID vendor("hid:vendor");
  const std::vector<uint8_t> rest{0, 0, 0}, pressed{0, 0, 4};
  struct Report {
    int64_t reportID;
    std::vector<uint8_t> bytes;
    double at;
  };
  struct Case {
    const char* name;
    std::vector<Report> reports;
    RawHIDLearningState published;
    size_t learnedControls;
  };
  const Case cases[] = {
      {"pressed twice and held", {{1, rest, 1.00}, {1, rest, 1.01}, {1, pressed, 1.02}, {1, rest, 1.06},
                                  {1, pressed, 1.07}, {1, rest, 1.11}},
       RawHIDLearningState::verified, 1},
      {"a report id without baseline", {{1, rest, 2.00}, {1, rest, 2.01}, {2, pressed, 2.02}},
       RawHIDLearningState::rejected, 1},
  };
  for (const Case& c : cases) {
    model->rawHIDLearningSession().begin(model->resolveInputEndpoint(id).first, vendor);
    model->hidMonitor().rawHIDLearningCaptureEnabled = true;
    for (const Report& r : c.reports) model->handleAdditionalRawHIDReport(id, vendor, r.reportID, r.bytes, r.at);
    EXPECT_EQ(model->rawHIDLearningState.value(), c.published) << c.name;
    EXPECT_FALSE(model->hidMonitor().rawHIDLearningCaptureEnabled) << c.name;
    EXPECT_EQ(model->learnedPhysicalControls.value().size(), c.learnedControls) << c.name;
  }
}

}  // namespace
}  // namespace corvane::shell_test

namespace corvane::shell_test {
namespace {

// A mouse with a HID++ session: the wheel-mode switch and the thumb-wheel reporting demand go
// through it; a mouse without one reads as unsupported.
TEST_F(AppModelWiringTest, TheWheelSwitchAndTheThumbWheelDemandReachTheSession) {
  hid_test::FakeSessionFactory sessions;
  sessions.host = &host;
  start();
  model->hidMonitor().sessionFactory = &sessions;
  auto wireless = host.hid().plug(sim::SimHidFixtures::bluetoothMouse());
  plugMouse();
  ASSERT_EQ(sessions.made.size(), 1u);
  const auto& calls = sessions.made[0]->calls;
  std::string usb;
  for (const auto& d : model->connectedDevices.value()) {
    if (d.id() != hid_test::kBluetoothID) usb = d.id();
  }

  model->handleDeviceControl(DeviceControlAction::switchWheelMode, std::nullopt, hid_test::kBluetoothID);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "refreshWheel"), 1);
  model->handleDeviceControl(DeviceControlAction::switchWheelMode, std::nullopt, usb);
  EXPECT_EQ(model->hidMonitor().hardwareWheelStatuses.value().at(usb), HardwareWheelStatus::unsupported());

  // While the other maker's driver runs, the diversion is given back to it.
  model->driverConflicts.set({AppModel::DriverConflict{"logi-options-plus", "Logi Options+", {}, {}, {}}});
  model->applyConfiguration();
  host.advance(1);
  EXPECT_EQ(calls.back(), "thumbWheel required=0 restore=1");
}

// The master switch takes the thumb wheel's vendor reporting with the engine: off gives the
// wheel back at once, on diverts it again without waiting for a configuration change.
TEST_F(AppModelWiringTest, TheMasterSwitchTakesTheThumbWheelDemandWithTheEngine) {
  hid_test::FakeSessionFactory sessions;
  sessions.host = &host;
  start();
  model->hidMonitor().sessionFactory = &sessions;
  host.hid().plug(sim::SimHidFixtures::bluetoothMouse());
  host.advance(0.1);
  ASSERT_EQ(sessions.made.size(), 1u);
  const auto& calls = sessions.made[0]->calls;
  addRule(buttonMapping(31, shortcut(4)));
  host.advance(1);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "thumbWheel required=1 restore=0");

  model->setEnabled(false);
  EXPECT_EQ(calls.back(), "thumbWheel required=0 restore=0");
  host.advance(1);
  EXPECT_EQ(calls.back(), "thumbWheel required=0 restore=0");
  model->setEnabled(true);
  EXPECT_EQ(calls.back(), "thumbWheel required=1 restore=0");
  host.advance(1);
  EXPECT_EQ(calls.back(), "thumbWheel required=1 restore=0");
}

}  // namespace
}  // namespace corvane::shell_test

#include "tests/app/windows/EditorDesktop.h"

namespace corvane::shell_test {
namespace {

// A button mapped to a window layout: the executor's window command reaches the window
// management runtime the model built, which lays the window under the pointer out.
TEST_F(AppModelWiringTest, AMappedWindowLayoutMovesTheWindowThroughTheRuntime) {
  testing::addEditorOnPanelDisplay(host);
  start();
  ASSERT_NE(model->windowManagement(), nullptr);
  plugMouse();
  addRule(buttonMapping(4, MappingAction::windowTiling(WindowLayout::leftHalf)));
  host.eventSystem().warpCursor(Point{700, 400});
  inject(EventType::otherMouseDown, 4);
  inject(EventType::otherMouseUp, 4);
  host.advance(2);
  EXPECT_EQ(host.desktop().window(42)->frame, Rect(0, 25, 720, 875));
}

}  // namespace
}  // namespace corvane::shell_test

namespace corvane::shell_test {
namespace {

// Without a presence factory the model watches the host's multitouch devices itself.
TEST_F(AppModelWiringTest, TheModelsOwnPresenceWatcherSeesTheHostsTrackpad) {
  host.multitouch().attach(sim::SimTrackpad{});
  auto o = options();
  o.collaborators.makeTrackpadPresence = nullptr;
  model = std::make_unique<AppModel>(host, std::move(o));
  host.runDue();
  EXPECT_EQ(model->trackpadHardwarePresence.value(), TrackpadHardwarePresence::available);
}

}  // namespace
}  // namespace corvane::shell_test
