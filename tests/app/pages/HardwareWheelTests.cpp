#include <gtest/gtest.h>

#include "app/pages/HardwareWheelModels.h"
#include "tests/app/pages/PagesTestSupport.h"

namespace corvane::pages_test {
namespace {

using pages::RatchetSettingsPopover;
using Mode = HardwareWheelModePreference;

TEST(HardwareWheelSettingsTest, EffectiveSettingsFromStoredAndReported) {
  struct Case {
    std::optional<HardwareWheelSettings> stored;
    std::optional<HardwareWheelStatus> status;
    HardwareWheelSettings expected;
  };
  const HardwareWheelSettings freeSpinKept{Mode::freeSpin, false, 30, false};
  const std::vector<Case> cases{
      {std::nullopt, HardwareWheelStatus::checking(), {Mode::ratchet, true, 20, false}},
      {std::nullopt, std::nullopt, {Mode::ratchet, true, 20, false}},
      {std::nullopt, readyWheel(HardwareWheelMode::freeSpin, false, 300), {Mode::freeSpin, false, 254, false}},
      {HardwareWheelSettings{Mode::ratchet, true, 5, true}, std::nullopt, {Mode::ratchet, true, 5, true}},
      {freeSpinKept, std::nullopt, freeSpinKept},
      {freeSpinKept, readyWheel(HardwareWheelMode::ratchet, true, 12), {Mode::freeSpin, true, 12, false}},
      {freeSpinKept, HardwareWheelStatus::readFailed(), {Mode::freeSpin, false, 30, false}},
      {HardwareWheelSettings{Mode::freeSpin, false, 30, true}, readyWheel(), {Mode::freeSpin, false, 30, true}},
      {HardwareWheelSettings{Mode::unchanged, false, 30, false}, readyWheel(HardwareWheelMode::ratchet, true, 0),
       {Mode::ratchet, true, 1, false}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(pages::effectiveHardwareWheelSettings(cases[i].stored, cases[i].status), cases[i].expected) << i;
  }
}

class RatchetTest : public PagesTest {
 protected:
  void SetUp() override { start({hidppMouse()}); }
  RatchetSettingsPopover popover() {
    return RatchetSettingsPopover(*store_, monitor_, hidppMouse(), [this](const HardwareWheelSettings& s) {
      commits.push_back(s);
      store_->setHardwareWheelSettings(s, hidppMouse().id());
    });
  }
  std::vector<HardwareWheelSettings> commits;
};

TEST_F(RatchetTest, SensitivityPercentMapsOntoTheRecommendedThresholds) {
  auto p = popover();
  EXPECT_EQ(p.sensitivityPercent(), 29);  // threshold 20, no status
  EXPECT_FALSE(p.isEditable());
  p.setSensitivityPercent(50);
  EXPECT_TRUE(commits.empty());
  monitor_.statuses[hidppMouse().id()] = readyWheel();
  struct Case {
    double percent;
    int threshold;
    int shown;
  };
  for (const Case& c : {Case{0, 8, 0}, Case{100, 50, 100}, Case{50, 29, 50}, Case{31, 21, 31}, Case{30.5, 21, 31}}) {
    p.setSensitivityPercent(c.percent);
    EXPECT_EQ(commits.back(), (HardwareWheelSettings{Mode::ratchet, true, c.threshold, true})) << c.percent;
    EXPECT_EQ(p.sensitivityPercent(), c.shown) << c.percent;
  }
  for (int stored : {5, 60}) {
    store_->setHardwareWheelSettings({Mode::ratchet, true, stored, true}, hidppMouse().id());
    EXPECT_EQ(p.sensitivityPercent(), stored < 8 ? 0 : 100);
  }
}

TEST_F(RatchetTest, SmartShiftReturnsToTheManualModeOfADeviceInFreeSpin) {
  monitor_.statuses[hidppMouse().id()] = readyWheel(HardwareWheelMode::freeSpin, false, 20);
  auto p = popover();
  EXPECT_EQ(p.manualMode(), Mode::freeSpin);
  EXPECT_EQ(p.selectedMode(), Mode::freeSpin);
  p.setSmartShift(true);
  EXPECT_EQ(commits.back(), (HardwareWheelSettings{Mode::ratchet, true, 20, true}));
  p.setSmartShift(false);
  EXPECT_EQ(commits.back(), (HardwareWheelSettings{Mode::freeSpin, false, 20, true}));
  p.chooseManualMode(Mode::ratchet);
  EXPECT_EQ(commits.back(), (HardwareWheelSettings{Mode::ratchet, false, 20, true}));
}

TEST(HardwareWheelStatusTest, PopoverStatusRows) {
  using S = HardwareWheelStatus;
  EXPECT_EQ(pages::ratchetStatusKey(S::checking()), std::nullopt);
  EXPECT_EQ(pages::ratchetStatusKey(S::unsupported()), std::nullopt);
  EXPECT_EQ(pages::ratchetStatusKey(S::disconnected()), "wheel.hardware.status.disconnected");
}

}  // namespace
}  // namespace corvane::pages_test
