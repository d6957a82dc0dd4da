#include <gtest/gtest.h>

#include "app/pages/CursorSettingsPage.h"
#include "app/pages/TuningRows.h"
#include "tests/app/pages/PagesTestSupport.h"

namespace corvane::pages_test {
namespace {

using pages::CursorSettingsPage;
using pages::HardwareDPITuningRow;
using pages::TuningSliderRow;

constexpr double kSafeSensitivity = 1600;
constexpr double kFastSensitivity = 1960;  // above the unconditional high-speed limit

class CursorPageTest : public ::testing::Test {
 protected:
  CursorPageTest() : model_(host_.defaults().standard()) {
    model_.cursor["A"] = CursorSettings{CursorMode::custom, kSafeSensitivity, 0.6875};
    model_.cursor["B"] = CursorSettings{CursorMode::custom, 800, 0.5};
    model_.selected = "A";
    page_ = std::make_unique<CursorSettingsPage>(model_, host_.dispatch());
    subscription_ = model_.observe([this] {
      if (page_) page_->modelChanged();
    });
  }

  void makeFast() {
    auto row = TuningSliderRow(page_->sensitivityRow());
    row.sliderChanged(kFastSensitivity);
  }

  titles_test::ResourceLocalization localization_;
  sim::SimulatedHost host_;
  FakeCursorModel model_;
  std::unique_ptr<CursorSettingsPage> page_;
  Subscription subscription_;
};

TEST_F(CursorPageTest, AHighSpeedCountsDownAndPutsTheSystemCursorBack) {
  makeFast();
  ASSERT_TRUE(page_->showingHighSpeedWarning());
  EXPECT_EQ(page_->highSpeedCountdown(), 5);
  EXPECT_EQ(page_->warningTexts().message,
            "The cursor may be hard to control. The system speed comes back in 5 seconds.");
  for (int expected : {4, 3, 2, 1}) {
    host_.advance(1.0);
    EXPECT_EQ(page_->highSpeedCountdown(), expected);
  }
  EXPECT_TRUE(model_.restored.empty());
  host_.advance(1.0);
  EXPECT_FALSE(page_->showingHighSpeedWarning());
  EXPECT_EQ(model_.restored, std::vector<std::string>{"A"});
  EXPECT_EQ(model_.cursor["A"], (CursorSettings{CursorMode::system, 1600, 0.6875}));
  // Nothing more happens once the count has ended.
  host_.advance(10);
  EXPECT_EQ(model_.restored.size(), 1u);
}

TEST_F(CursorPageTest, KeptSettingsStayUntilTheyGetMoreThanFivePercentRiskier) {
  makeFast();
  page_->keepHighSpeed();
  EXPECT_FALSE(page_->showingHighSpeedWarning());
  const double kept = *page_->acknowledgedHighSpeedRisk();
  host_.advance(10);
  EXPECT_TRUE(model_.restored.empty());
  // A little faster (typed, not on the slider's steps): still within the acknowledged risk.
  auto row = TuningSliderRow(page_->accelerationRow());
  row.setDraft("0.71");
  row.commit();
  ASSERT_LE(model_.selectedCursorSettings().estimatedSpeedRiskScore(), kept * 1.05);
  EXPECT_FALSE(page_->showingHighSpeedWarning());
  // Much more acceleration: asked again.
  auto acceleration = TuningSliderRow(page_->accelerationRow());
  acceleration.sliderChanged(5);
  ASSERT_GT(model_.selectedCursorSettings().estimatedSpeedRiskScore(), kept * 1.05);
  EXPECT_TRUE(page_->showingHighSpeedWarning());
  // A safe change closes the alert and forgets the acknowledgement.
  acceleration.sliderChanged(0.5);
  TuningSliderRow(page_->sensitivityRow()).sliderChanged(kSafeSensitivity);
  EXPECT_FALSE(page_->showingHighSpeedWarning());
  EXPECT_FALSE(page_->acknowledgedHighSpeedRisk());
}

// The guard is not abandoned: an unconfirmed high speed goes when the user looks elsewhere.
TEST_F(CursorPageTest, SwitchingDeviceOrLeavingRevertsAnUnconfirmedHighSpeed) {
  makeFast();
  ASSERT_TRUE(page_->showingHighSpeedWarning());
  model_.select("B");
  EXPECT_FALSE(page_->showingHighSpeedWarning());
  EXPECT_EQ(model_.restored, std::vector<std::string>{"A"});
  EXPECT_EQ(model_.cursor["A"].mode, CursorMode::system);
  EXPECT_EQ(model_.cursor["B"], (CursorSettings{CursorMode::custom, 800, 0.5}));
  host_.advance(10);
  EXPECT_EQ(model_.restored.size(), 1u);

  // Leaving the page while the alert asks.
  makeFast();
  ASSERT_TRUE(page_->showingHighSpeedWarning());
  page_.reset();
  EXPECT_EQ(model_.restored, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(model_.cursor["B"].mode, CursorMode::system);
  host_.advance(10);
  EXPECT_EQ(model_.restored.size(), 2u);
}

TEST_F(CursorPageTest, ConfirmedSettingsSurviveADeviceSwitchAndAreAskedForAgainAfterIt) {
  makeFast();
  page_->keepHighSpeed();
  model_.select("B");
  model_.select("A");
  EXPECT_TRUE(model_.restored.empty());
  EXPECT_EQ(model_.cursor["A"].displayedSensitivity, kFastSensitivity);
  // The acknowledgement belonged to the earlier visit.
  EXPECT_FALSE(page_->acknowledgedHighSpeedRisk());
  TuningSliderRow(page_->sensitivityRow()).sliderChanged(kFastSensitivity + 5);
  EXPECT_TRUE(page_->showingHighSpeedWarning());
}

TEST_F(CursorPageTest, TheSpeedSwitchGatesTheRowsAndTheAlert) {
  page_->setSpeedEnabled(false);
  EXPECT_FALSE(page_->accelerationRow().enabled);
  EXPECT_FALSE(page_->sensitivityRow().enabled);
  TuningSliderRow(page_->sensitivityRow()).sliderChanged(kFastSensitivity);
  EXPECT_FALSE(page_->showingHighSpeedWarning());
  // Turning it on with fast settings asks; turning it off closes the alert.
  page_->setSpeedEnabled(true);
  EXPECT_TRUE(page_->showingHighSpeedWarning());
  page_->setSpeedEnabled(false);
  EXPECT_FALSE(page_->showingHighSpeedWarning());
  EXPECT_TRUE(model_.restored.empty());
  // The restore button keeps the on/off state and runs on the next turn.
  page_->restoreDefaults();
  EXPECT_EQ(model_.cursor["A"].displayedSensitivity, kFastSensitivity);
  host_.runDue();
  EXPECT_EQ(model_.cursor["A"], (CursorSettings{CursorMode::system, 1600, 0.6875}));
}

TEST_F(CursorPageTest, TheDPIRowMakesTheRowsCompact) {
  EXPECT_EQ(page_->layout(), (CursorSettingsPage::Layout{false, 221, 147, 60, 48}));
  EXPECT_EQ(page_->sensitivityRow().rowHeight, 60);
  model_.dpiStatuses["A"] = HardwareDPIStatus::ready(HardwareDPIState::make(1000, {400, 800, 1600}));
  EXPECT_EQ(page_->layout(), (CursorSettingsPage::Layout{true, 229, 139, 48, 32}));
  EXPECT_EQ(page_->accelerationRow().rowHeight, 48);
}

// ----- tuning slider row -----

TuningSliderRow::Inputs rowInputs(std::shared_ptr<double> value, double lower, double upper, double step, int decimals) {
  TuningSliderRow::Inputs in;
  in.titleKey = "cursor.acceleration";
  in.value = settings::SettingBinding<double>::stored(value);
  in.lower = lower;
  in.upper = upper;
  in.step = step;
  in.decimals = decimals;
  return in;
}

TEST(TuningSliderRowTest, TypedTextAndSliderPositions) {
  titles_test::ResourceLocalization english;
  struct Typed {
    const char* text;
    int decimals;
    double expected;
  };
  for (const Typed& t : {Typed{"1,5", 2, 1.5}, Typed{"1.5", 2, 1.5}, Typed{"1,500", 2, 1.5}, Typed{"1.300", 0, 1300},
                         Typed{"1 500", 0, 1500}, Typed{"1'990", 0, 1990}, Typed{"99999", 0, 1990},
                         Typed{"1.3", 2, 1.3}, Typed{"abc", 2, 2.0}, Typed{"", 0, 2.0}}) {
    auto value = std::make_shared<double>(2.0);
    TuningSliderRow row(rowInputs(value, 0, t.decimals == 0 ? 1990 : 5, 0.0625, t.decimals));
    row.setDraft(t.text);
    row.commit();
    EXPECT_DOUBLE_EQ(*value, t.expected) << t.text;
    EXPECT_EQ(row.draft(), TuningSliderRow::formatted(t.expected, t.decimals)) << t.text;
  }
  struct Slid {
    double lower, upper, step, position, expected;
  };
  for (const Slid& s : {Slid{0, 5, 0.0625, 4.99, 5.0}, Slid{0, 1, 0.375, 0.5, 0.375}, Slid{0, 1, 0.375, 1.0, 1.0},
                        Slid{5, 1990, 5, 1602.4, 1600}, Slid{5, 1990, 5, -3, 5}}) {
    auto value = std::make_shared<double>(0);
    TuningSliderRow row(rowInputs(value, s.lower, s.upper, s.step, 2));
    row.sliderChanged(s.position);
    EXPECT_DOUBLE_EQ(*value, s.expected) << s.position;
  }
  auto value = std::make_shared<double>(1.5);
  TuningSliderRow row(rowInputs(value, 0.5, 10, 0.5, 2));
  EXPECT_EQ(row.draft(), "1.5");
  EXPECT_EQ(row.caption(), (std::pair<std::string, std::string>{"0.5", "10"}));
  EXPECT_EQ(TuningSliderRow::layoutFor(60), (TuningSliderRow::Layout{60, 19, 47}));
  EXPECT_EQ(TuningSliderRow::layoutFor(59), (TuningSliderRow::Layout{40, 9, 35}));
  EXPECT_EQ(TuningSliderRow::layoutFor(61), (TuningSliderRow::Layout{40, 9, 35}));
}

TEST(TuningSliderRowTest, TheFieldFollowsOutsideChangesOnlyWithoutFocusAndWritesOnlyChanges) {
  titles_test::ResourceLocalization english;
  auto value = std::make_shared<double>(1.0);
  int writes = 0;
  auto in = rowInputs(value, 0, 5, 0.0625, 2);
  in.value.set = [&](const double& v) {
    ++writes;
    *value = v;
  };
  TuningSliderRow row(in);
  row.setFocused(true);
  row.setDraft("2,25");
  *value = 3;  // another window
  row.update(in);
  EXPECT_EQ(row.draft(), "2,25");
  row.commitByReturn();  // commits, then the loss of focus commits the same text again
  EXPECT_EQ(*value, 2.25);
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(row.isFocused());
  *value = 4;
  row.update(in);
  EXPECT_EQ(row.draft(), "4");
}

TEST(TuningSliderRowTest, NumbersFollowTheInterfaceLanguage) {
  titles_test::ResourceLocalization german("de");
  EXPECT_EQ(TuningSliderRow::formatted(1.5, 2), "1,5");
  EXPECT_EQ(TuningSliderRow::formatted(1600, 0), "1.600");
}

// ----- hardware DPI row -----

class DPIRowTest : public CursorPageTest {
 protected:
  void SetUp() override {
    model_.dpiStatuses["A"] = HardwareDPIStatus::ready(HardwareDPIState::make(1000, {400, 800, 1600, 4000}));
    model_.dpiSettings["A"] = HardwareDPISettings(true, 1600);
  }
  HardwareDPITuningRow row() { return HardwareDPITuningRow(model_, *model_.selectedHardwareDPIState()); }
};

TEST_F(DPIRowTest, TypedDPIIsClampedSnappedAndWrittenOnce) {
  struct Case {
    const char* typed;
    int64_t expected;
  };
  for (const Case& c : {Case{"1200", 800}, Case{"1.600", 1600}, Case{"1 600", 1600}, Case{"-5", 400},
                        Case{"99999", 4000}, Case{"abc", 1600}, Case{"", 1600}}) {
    model_.dpiSettings["A"] = HardwareDPISettings(true, 1600);
    auto r = row();
    r.setFocused(true);
    r.setDraft(c.typed);
    r.commitByReturn();
    EXPECT_EQ(r.draft(), std::to_string(c.expected)) << c.typed;
    EXPECT_EQ(model_.selectedHardwareDPISettings().preferredDPI(), c.expected) << c.typed;
  }
  // Written only when the value changes: Return and the loss of focus write once.
  EXPECT_EQ(model_.dpiWrites, (std::vector<int64_t>{800, 400, 4000}));
}

TEST_F(DPIRowTest, ShownValueSliderAndOpacityFollowManagementAndStatus) {
  auto r = row();
  EXPECT_EQ(r.draft(), "1600");
  EXPECT_EQ(r.shownDPI(), 1600);
  EXPECT_EQ(r.sliderPosition(), 2);
  EXPECT_EQ(r.sliderPositionCount(), 4);
  EXPECT_EQ(r.caption(), (std::pair<std::string, std::string>{"400", "4000"}));
  r.sliderChanged(0.5);  // rounds half away from zero
  EXPECT_EQ(model_.dpiWrites.back(), 800);
  EXPECT_EQ(r.draft(), "800");
  // Management off: the device's own DPI, dimmed, inert; a fresh row still starts from the
  // stored preferred value.
  model_.setHardwareDPIManagementEnabled(false);
  r.update(*model_.selectedHardwareDPIState());
  EXPECT_EQ(r.shownDPI(), 1000);
  EXPECT_EQ(r.draft(), "1000");
  EXPECT_EQ(r.opacity(), 0.72);
  EXPECT_EQ(row().draft(), "800");
  r.sliderChanged(3);
  EXPECT_EQ(model_.dpiWrites.size(), 1u);

  struct Case {
    bool management;
    HardwareDPIStatus status;
    double opacity;
    bool checkbox;
  };
  const HardwareDPIState state = HardwareDPIState::make(1000, {400, 800, 1600, 4000});
  for (const Case& c : {Case{true, HardwareDPIStatus::ready(state), 1.0, true},
                        Case{true, HardwareDPIStatus::checking(), 1.0, true},
                        Case{true, HardwareDPIStatus::readFailed(), 1.0, true},
                        Case{true, HardwareDPIStatus::unsupported(), 0.72, true},
                        Case{true, HardwareDPIStatus::disconnected(), 0.72, true},
                        Case{false, HardwareDPIStatus::ready(state), 0.72, true},
                        Case{false, HardwareDPIStatus::checking(), 0.72, false}}) {
    model_.dpiStatuses["A"] = c.status;
    model_.dpiSettings["A"] = HardwareDPISettings(c.management, 1600);
    HardwareDPITuningRow r2(model_, state);
    EXPECT_EQ(r2.opacity(), c.opacity);
    EXPECT_EQ(r2.checkboxEnabled(), c.checkbox);
  }
  // Not usable: a commit only puts the shown value back.
  HardwareDPITuningRow inert(model_, state);
  inert.setDraft("4000");
  inert.commit();
  EXPECT_EQ(inert.draft(), "1000");
}

TEST_F(DPIRowTest, ASingleOrEmptyListOfValues) {
  model_.dpiStatuses["A"] = HardwareDPIStatus::ready(HardwareDPIState::make(1200, {1200}));
  auto one = row();
  EXPECT_EQ(one.caption(), (std::pair<std::string, std::string>{"1200", "1200"}));
  EXPECT_EQ(one.sliderPositionCount(), 1);
  HardwareDPITuningRow empty(model_, HardwareDPIState::make(900, std::vector<int64_t>{}));
  EXPECT_EQ(empty.caption(), (std::pair<std::string, std::string>{"900", "900"}));
  empty.setDraft("1000");
  empty.commit();
  EXPECT_EQ(empty.draft(), "1000");
}

TEST(DPIHelpBubbleTest, TheBubbleSitsUpAndRightOfTheIconAsHighAsItsText) {
  // The icon at (82, 112), 16 square: the bubble's top centre at x 90 + 122, 72 above the icon.
  const Rect frame = HardwareDPITuningRow::helpBubbleFrame(Rect(82, 112, 16, 16), 44);
  EXPECT_EQ(frame, Rect(212 - 132, 40, 264, 60));
}

}  // namespace
}  // namespace corvane::pages_test
