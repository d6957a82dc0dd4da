#include <gtest/gtest.h>

#include "app/pages/HardwareWheelModels.h"
#include "tests/app/pages/PagesTestSupport.h"

namespace corvane::pages_test {
namespace {

using pages::HardwareWheelSheet;
using pages::HardwareWheelSheetPresenter;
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

TEST(HardwareWheelStatusTest, StatusLinesAndRows) {
  using S = HardwareWheelStatus;
  EXPECT_FALSE(pages::hardwareWheelStatusLine(std::nullopt));
  EXPECT_FALSE(pages::hardwareWheelStatusLine(readyWheel()));
  EXPECT_EQ(*pages::hardwareWheelStatusLine(S::checking()),
            (pages::HardwareWheelStatusLine{"wheel.hardware.status.checking", "info.circle", false, 16, false}));
  EXPECT_EQ(*pages::hardwareWheelStatusLine(S::requestTimedOut()),
            (pages::HardwareWheelStatusLine{"wheel.hardware.status.requestTimedOut", "clock.badge.exclamationmark", true,
                                            20, true}));
  EXPECT_EQ(pages::hardwareWheelStatusLine(S::disconnected())->offersRetry, false);
  EXPECT_EQ(pages::ratchetStatusKey(S::checking()), std::nullopt);
  EXPECT_EQ(pages::ratchetStatusKey(S::unsupported()), std::nullopt);
  EXPECT_EQ(pages::ratchetStatusKey(S::disconnected()), "wheel.hardware.status.disconnected");
  EXPECT_EQ(HardwareWheelSheet::contentHeight(false, S::readFailed(), Mode::ratchet), 336);
  EXPECT_EQ(HardwareWheelSheet::contentHeight(false, readyWheel(), Mode::freeSpin), 184);
  EXPECT_EQ(HardwareWheelSheet::contentHeight(true, S::readFailed(), Mode::ratchet), 316);
}

class SheetTest : public PagesTest {
 protected:
  void SetUp() override {
    DeviceIdentity configured = hidppMouse();
    configured.hardwareWheelSettings = HardwareWheelSettings{Mode::freeSpin, false, 40, true};
    start({plainMouse(), configured});
  }
};

TEST_F(SheetTest, AnUneditedDraftFollowsTheDeviceUntilTheUserEdits) {
  const std::string id = plainMouse().id();
  monitor_.statuses[id] = HardwareWheelStatus::checking();
  HardwareWheelSheet sheet(*store_, monitor_, stored(kGlobalID), plainMouse());
  EXPECT_EQ(sheet.draft(), (HardwareWheelSettings{Mode::unchanged, true, 20, false}));
  EXPECT_TRUE(sheet.controlsDisabled());
  monitor_.statuses[id] = readyWheel(HardwareWheelMode::ratchet, false, 300, 5);
  sheet.statusChanged();
  EXPECT_EQ(sheet.draft(), (HardwareWheelSettings{Mode::unchanged, false, 254, false}));
  EXPECT_TRUE(sheet.saveEnabled());
  sheet.chooseMode(Mode::ratchet);  // from unchanged: the device's default threshold, clamped
  EXPECT_EQ(sheet.draft().threshold, 8);
  sheet.setThreshold(30);
  sheet.chooseMode(Mode::freeSpin);
  sheet.chooseMode(Mode::ratchet);
  EXPECT_EQ(sheet.draft().threshold, 30);
  monitor_.statuses[id] = readyWheel(HardwareWheelMode::freeSpin, true, 44);
  sheet.statusChanged();
  EXPECT_EQ(sheet.draft(), (HardwareWheelSettings{Mode::ratchet, false, 30, false}));
  ASSERT_TRUE(sheet.save());
  EXPECT_EQ(storedDevice(id).hardwareWheelSettings, sheet.draft());
}

TEST_F(SheetTest, ThresholdWarningsAndTheApplicationProfile) {
  monitor_.statuses[hidppMouse().id()] = readyWheel();
  HardwareWheelSheet sheet(*store_, monitor_, stored(kGlobalID), storedDevice(hidppMouse().id()));
  EXPECT_TRUE(sheet.hadExplicitSettingsAtPresentation());
  EXPECT_EQ(sheet.draft(), (HardwareWheelSettings{Mode::freeSpin, false, 40, true}));
  EXPECT_EQ(sheet.thresholdAidOpacity(), 0.42);  // SmartShift off
  sheet.setThreshold(7);
  EXPECT_EQ(sheet.thresholdAid(), HardwareWheelSheet::ThresholdAid::tooEasy);
  EXPECT_EQ(sheet.thresholdWarning(), "\u26A0 Threshold 7 switches very easily.");
  sheet.adjustThreshold();
  EXPECT_EQ(sheet.draft().threshold, 8);
  EXPECT_EQ(sheet.thresholdAid(), HardwareWheelSheet::ThresholdAid::slider);
  sheet.setThreshold(51);
  EXPECT_EQ(sheet.thresholdWarning(), "\u26A0 Threshold 51 hardly ever switches.");
  sheet.adjustThreshold();
  EXPECT_EQ(sheet.draft().threshold, 50);

  HardwareWheelSheet app(*store_, monitor_, stored(kAppID), hidppMouse());
  EXPECT_TRUE(app.controlsDisabled());
  EXPECT_EQ(app.disabledOpacity(), 0.52);
  EXPECT_FALSE(app.statusLine());
  EXPECT_FALSE(app.save());
}

// A sheet opened for another device starts from that device's state, never from the draft
// left over from the previous one.
TEST_F(SheetTest, EachPresentationForAnotherDeviceStartsFromThatDevice) {
  monitor_.statuses[plainMouse().id()] = readyWheel(HardwareWheelMode::ratchet, true, 12);
  monitor_.statuses[hidppMouse().id()] = readyWheel();
  HardwareWheelSheetPresenter presenter(*store_, monitor_);
  HardwareWheelSheet& first = presenter.present(stored(kGlobalID), plainMouse());
  first.chooseMode(Mode::ratchet);
  first.setThreshold(33);
  // The presentation was refused (another sheet was in the way) and never ended; the page now
  // asks for the other device.
  HardwareWheelSheet& second = presenter.present(stored(kGlobalID), hidppMouse());
  EXPECT_EQ(second.device().id(), hidppMouse().id());
  EXPECT_EQ(second.draft(), (HardwareWheelSettings{Mode::freeSpin, false, 40, true}));
  EXPECT_FALSE(second.hasEditedDraft());
  // The same device again keeps its content until the sheet ends.
  second.setThreshold(45);
  EXPECT_EQ(presenter.present(stored(kGlobalID), hidppMouse()).draft().threshold, 45);
  presenter.ended();
  EXPECT_EQ(presenter.present(stored(kGlobalID), hidppMouse()).draft().threshold, 40);
}

TEST_F(SheetTest, TheModeStripMarksTheSelectedAndTheHoveredSegment) {
  using Fill = HardwareWheelSheet::SegmentFill;
  HardwareWheelSheet sheet(*store_, monitor_, stored(kGlobalID), plainMouse());
  auto fills = [&] {
    return std::vector<Fill>{sheet.segmentFill(Mode::unchanged), sheet.segmentFill(Mode::ratchet),
                             sheet.segmentFill(Mode::freeSpin)};
  };
  EXPECT_EQ(fills(), (std::vector<Fill>{Fill::selected, Fill::none, Fill::none}));
  sheet.setSegmentHovered(Mode::ratchet, true);
  EXPECT_EQ(fills(), (std::vector<Fill>{Fill::selected, Fill::hovered, Fill::none}));
  // The selected segment keeps its accent under the pointer.
  sheet.setSegmentHovered(Mode::unchanged, true);
  EXPECT_EQ(fills(), (std::vector<Fill>{Fill::selected, Fill::none, Fill::none}));
  // Entering the next segment before the last one reports its exit keeps the new one.
  sheet.setSegmentHovered(Mode::freeSpin, true);
  sheet.setSegmentHovered(Mode::unchanged, false);
  EXPECT_EQ(sheet.hoveredMode(), Mode::freeSpin);
  sheet.chooseMode(Mode::freeSpin);
  EXPECT_EQ(fills(), (std::vector<Fill>{Fill::none, Fill::none, Fill::selected}));
  sheet.setSegmentHovered(Mode::freeSpin, false);
  EXPECT_FALSE(sheet.hoveredMode());
}

}  // namespace
}  // namespace corvane::pages_test
