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

}  // namespace
}  // namespace corvane::shell_test
