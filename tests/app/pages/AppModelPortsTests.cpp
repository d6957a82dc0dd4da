// The cursor page over the application model itself: two mice on the simulated host, the
// page's ports as the program wires them.
#include <gtest/gtest.h>

#include "app/pages/AppModelPagesPorts.h"
#include "app/pages/CursorSettingsPage.h"
#include "app/pages/TuningRows.h"
#include "tests/app/hid/HIDMonitorTestSupport.h"
#include "tests/app/shell/AppModelFixture.h"

namespace corvane::pages_test {
namespace {

class CursorPageOverModel : public shell_test::AppModelFixture {};

TEST_F(CursorPageOverModel, AnUnconfirmedSpeedIsTakenBackFromTheDeviceItWasSetOn) {
  start();
  host.hid().plug(sim::SimHidFixtures::usbMouse().serialNumber("LEFT").locationID(0x14100000));
  host.hid().plug(sim::SimHidFixtures::usbMouse().serialNumber("RIGHT").locationID(0x14200000));
  host.advance(0.1);
  ASSERT_EQ(model->connectedDevices.value().size(), 2u);
  const std::string first = model->connectedDevices.value()[0].id();
  const std::string second = model->connectedDevices.value()[1].id();
  model->selectDevice(first);

  AppModelCursorPagePort port(*model, host);
  pages::CursorSettingsPage page(port, host.dispatch());
  auto subscription = port.observe([&] { page.modelChanged(); });
  page.setSpeedEnabled(true);
  pages::TuningSliderRow(page.sensitivityRow()).sliderChanged(1970);
  ASSERT_TRUE(page.showingHighSpeedWarning());
  EXPECT_EQ(model->selectedCursorSettings.value().displayedSensitivity, 1970);

  model->selectDevice(second);
  host.runDue();
  EXPECT_FALSE(page.showingHighSpeedWarning());
  model->selectDevice(first);
  host.runDue();
  EXPECT_EQ(model->selectedCursorSettings.value().mode, CursorMode::system);
  EXPECT_EQ(model->selectedCursorSettings.value().displayedSensitivity, 1600);

  // Kept settings stay through the same trip.
  page.setSpeedEnabled(true);
  pages::TuningSliderRow(page.sensitivityRow()).sliderChanged(1970);
  page.keepHighSpeed();
  model->selectDevice(second);
  model->selectDevice(first);
  host.advance(6);
  EXPECT_EQ(model->selectedCursorSettings.value().displayedSensitivity, 1970);
  EXPECT_EQ(model->selectedCursorSettings.value().mode, CursorMode::custom);
}

class WheelPageOverModel : public shell_test::AppModelFixture {};

// The Retry of the hardware wheel views asks the mouse's session for a fresh probe (which says
// "checking" first), not for the quiet re-read of the application model's own refreshes; a mouse
// without a session reads as unsupported.
TEST_F(WheelPageOverModel, RetryProbesTheMousesHardwareWheelStatus) {
  hid_test::FakeSessionFactory sessions;
  sessions.host = &host;
  start();
  model->hidMonitor().sessionFactory = &sessions;
  host.hid().plug(sim::SimHidFixtures::bluetoothMouse());
  host.hid().plug(sim::SimHidFixtures::usbMouse());
  host.advance(0.1);
  ASSERT_EQ(sessions.made.size(), 1u);
  std::string usb;
  for (const auto& d : model->connectedDevices.value()) {
    if (d.id() != hid_test::kBluetoothID) usb = d.id();
  }
  ASSERT_FALSE(usb.empty());
  auto& calls = sessions.made[0]->calls;
  calls.clear();

  AppModelWheelPagePort port(*model, host);
  port.retryHardwareWheelStatus(hid_test::kBluetoothID);
  EXPECT_EQ(calls, (std::vector<std::string>{"probeWheel"}));
  port.retryHardwareWheelStatus(usb);
  EXPECT_EQ(port.hardwareWheelStatus(usb), HardwareWheelStatus::unsupported());
}

}  // namespace
}  // namespace corvane::pages_test
