#include <gtest/gtest.h>

#include "app/pages/HardwareWheelModels.h"
#include "app/pages/HardwareWheelSheet.h"
#include "tests/app/pages/PagesTestSupport.h"

namespace corvane::pages_test {
namespace {

using pages::HardwareWheelSheet;
using pages::HardwareWheelSheetCoordinator;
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

TEST(HardwareWheelStatusTest, StatusLinesRowsAndSheetHeights) {
  using S = HardwareWheelStatus;
  using Line = pages::HardwareWheelStatusLine;
  struct Case {
    std::optional<S> status;
    std::optional<Line> line;
  };
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt},
      {readyWheel(), std::nullopt},
      {S::checking(), Line{"wheel.hardware.status.checking", "info.circle", false, 16, false}},
      {S::unsupported(), Line{"wheel.hardware.status.unsupported", "info.circle", false, 16, false}},
      {S::transportRejected(), Line{"wheel.hardware.status.transportRejected", "exclamationmark.triangle", true, 20, true}},
      {S::requestTimedOut(), Line{"wheel.hardware.status.requestTimedOut", "clock.badge.exclamationmark", true, 20, true}},
      {S::readFailed(), Line{"wheel.hardware.status.readFailed", "info.circle", true, 20, true}},
      {S::disconnected(), Line{"wheel.hardware.status.disconnected", "info.circle", false, 16, false}},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(pages::hardwareWheelStatusLine(cases[i].status), cases[i].line) << i;
  EXPECT_EQ(pages::ratchetStatusKey(S::checking()), std::nullopt);
  EXPECT_EQ(pages::ratchetStatusKey(S::unsupported()), std::nullopt);
  EXPECT_EQ(pages::ratchetStatusKey(S::disconnected()), "wheel.hardware.status.disconnected");
  // Header 52, strip 32, the section (line, hint 16, controls 142 or 10, margin 10), footer 64.
  EXPECT_EQ(HardwareWheelSheet::contentHeight(false, S::readFailed(), Mode::ratchet), 336);
  EXPECT_EQ(HardwareWheelSheet::contentHeight(false, readyWheel(), Mode::freeSpin), 184);
  EXPECT_EQ(HardwareWheelSheet::contentHeight(true, S::readFailed(), Mode::ratchet), 316);
  EXPECT_EQ(HardwareWheelSheet::contentHeight(false, S::checking(), Mode::unchanged), 200);
}

TEST(HardwareWheelPhysicalHintTest, ItsTextIsLookedUpInItsLanguage) {
  titles_test::ResourceLocalization localization("fr");
  const pages::HardwareWheelPhysicalHint hint{AppLanguage::german};
  EXPECT_EQ(pages::HardwareWheelPhysicalHint::symbolName, "info.circle");
  // Every table falls back to the English one, which has the text.
  EXPECT_EQ(hint.text(), localizedString("wheel.hardware.threshold.physicalHint", AppLanguage::english));
  EXPECT_FALSE(titles_test::looksLikeRawKey(hint.text())) << hint.text();
}

class SheetTest : public PagesTest {
 protected:
  void SetUp() override {
    DeviceIdentity configured = hidppMouse();
    configured.hardwareWheelSettings = HardwareWheelSettings{Mode::freeSpin, false, 40, true};
    start({plainMouse(), configured});
  }
  std::unique_ptr<HardwareWheelSheet> sheet(const Uuid& profile, const DeviceIdentity& device) {
    return std::make_unique<HardwareWheelSheet>(
        *store_, monitor_, stored(profile), device, Uuid::fromCounter(77),
        [this](double h) { heights.push_back(h); }, [this] { ++closes; });
  }
  std::vector<double> heights;
  int closes = 0;
};

TEST_F(SheetTest, AnUneditedDraftFollowsTheDeviceUntilTheUserEdits) {
  const std::string id = plainMouse().id();
  monitor_.statuses[id] = HardwareWheelStatus::checking();
  auto s = sheet(kGlobalID, plainMouse());
  EXPECT_EQ(s->draft(), (HardwareWheelSettings{Mode::unchanged, true, 20, false}));
  EXPECT_FALSE(s->hadExplicitSettingsAtPresentation());
  EXPECT_TRUE(s->controlsDisabled());
  EXPECT_FALSE(s->saveEnabled());
  monitor_.statuses[id] = readyWheel(HardwareWheelMode::ratchet, false, 300, 5);
  monitor_.changed();
  EXPECT_EQ(s->draft(), (HardwareWheelSettings{Mode::unchanged, false, 254, false}));
  EXPECT_TRUE(s->saveEnabled());
  s->chooseMode(Mode::ratchet);  // from unchanged: the device's default threshold, clamped
  EXPECT_EQ(s->draft().threshold, 8);
  s->setThreshold(30);
  s->chooseMode(Mode::freeSpin);
  s->chooseMode(Mode::ratchet);
  EXPECT_EQ(s->draft().threshold, 30);
  monitor_.statuses[id] = readyWheel(HardwareWheelMode::freeSpin, true, 44);
  monitor_.changed();
  EXPECT_EQ(s->draft(), (HardwareWheelSettings{Mode::ratchet, false, 30, false}));
  s->save();
  EXPECT_EQ(storedDevice(id).hardwareWheelSettings, s->draft());
  EXPECT_EQ(closes, 1);
}

TEST_F(SheetTest, StoredSettingsAreTheDraftAndStatusesNeverChangeIt) {
  const std::string id = hidppMouse().id();
  monitor_.statuses[id] = HardwareWheelStatus::checking();
  auto s = sheet(kGlobalID, storedDevice(id));
  EXPECT_TRUE(s->hadExplicitSettingsAtPresentation());
  EXPECT_EQ(s->draft(), (HardwareWheelSettings{Mode::freeSpin, false, 40, true}));
  monitor_.statuses[id] = readyWheel(HardwareWheelMode::ratchet, true, 12, 30);
  monitor_.changed();
  EXPECT_EQ(s->draft(), s->initialDraft());
  // Leaving "unchanged" starts from the default threshold only for a device without settings.
  s->chooseMode(Mode::unchanged);
  s->chooseMode(Mode::ratchet);
  EXPECT_EQ(s->draft().threshold, 40);
}

TEST_F(SheetTest, ThresholdWarningsSliderAndTheApplicationProfile) {
  monitor_.statuses[hidppMouse().id()] = readyWheel();
  auto s = sheet(kGlobalID, storedDevice(hidppMouse().id()));
  EXPECT_EQ(s->thresholdAidOpacity(), 0.42);  // SmartShift off: the aid is dimmed, the rest not
  EXPECT_FALSE(s->thresholdAidEnabled());
  EXPECT_FALSE(s->controlsDisabled());
  s->setThreshold(7);
  EXPECT_EQ(s->thresholdAid(), HardwareWheelSheet::ThresholdAid::tooEasy);
  EXPECT_EQ(s->thresholdWarning(), "\u26A0 Threshold 7 switches very easily.");
  s->adjustThreshold();
  EXPECT_EQ(s->draft().threshold, 8);
  EXPECT_EQ(s->thresholdAid(), HardwareWheelSheet::ThresholdAid::slider);
  EXPECT_EQ(s->thresholdWarning(), "");
  s->setThreshold(51);
  EXPECT_EQ(s->thresholdWarning(), "\u26A0 Threshold 51 hardly ever switches.");
  s->adjustThreshold();
  EXPECT_EQ(s->draft().threshold, 50);
  for (auto [value, expected] : {std::pair{20.5, 21}, std::pair{20.49, 20}, std::pair{300.0, 254}}) {
    s->setSliderThreshold(value);
    EXPECT_EQ(s->draft().threshold, expected) << value;
  }
  s->setSmartShift(true);
  EXPECT_EQ(s->thresholdAidOpacity(), 1.0);

  // An application profile: no status line, everything disabled, and Save stores nothing.
  monitor_.statuses[plainMouse().id()] = HardwareWheelStatus::readFailed();
  auto app = sheet(kAppID, plainMouse());
  EXPECT_TRUE(app->controlsDisabled());
  EXPECT_EQ(app->disabledOpacity(), 0.52);
  EXPECT_FALSE(app->statusLine());
  EXPECT_EQ(app->contentHeight(), 184);
  app->chooseMode(Mode::ratchet);
  const int before = closes;
  app->save();
  EXPECT_FALSE(storedDevice(plainMouse().id()).hardwareWheelSettings);
  EXPECT_EQ(closes, before);
  app->cancel();
  EXPECT_EQ(closes, before + 1);
}

TEST_F(SheetTest, TheHeightIsReportedOnAppearingAndWhenItChanges) {
  const std::string id = plainMouse().id();
  monitor_.statuses[id] = HardwareWheelStatus::readFailed();
  auto s = sheet(kGlobalID, plainMouse());
  s->chooseMode(Mode::freeSpin);
  EXPECT_TRUE(heights.empty());  // not shown yet
  s->appeared();
  s->appeared();
  s->chooseMode(Mode::ratchet);
  s->setThreshold(33);  // same height: no report
  monitor_.statuses[id] = readyWheel();
  monitor_.changed();
  EXPECT_EQ(heights, (std::vector<double>{20 + 16 + 10 + 10 + 148, 336, 316}));
}

TEST_F(SheetTest, TheModeStripMarksTheSelectedAndTheHoveredSegment) {
  using Fill = HardwareWheelSheet::SegmentFill;
  auto s = sheet(kGlobalID, plainMouse());
  auto fills = [&] {
    std::vector<Fill> out;
    for (auto mode : HardwareWheelSheet::kModes) out.push_back(s->segmentFill(mode));
    return out;
  };
  EXPECT_EQ(fills(), (std::vector<Fill>{Fill::selected, Fill::none, Fill::none}));
  s->setSegmentHovered(Mode::ratchet, true);
  EXPECT_EQ(fills(), (std::vector<Fill>{Fill::selected, Fill::hovered, Fill::none}));
  // The selected segment keeps its accent under the pointer.
  s->setSegmentHovered(Mode::unchanged, true);
  EXPECT_EQ(fills(), (std::vector<Fill>{Fill::selected, Fill::none, Fill::none}));
  // Entering the next segment before the last one reports its exit keeps the new one.
  s->setSegmentHovered(Mode::freeSpin, true);
  s->setSegmentHovered(Mode::unchanged, false);
  EXPECT_EQ(s->hoveredMode(), Mode::freeSpin);
  s->chooseMode(Mode::freeSpin);
  EXPECT_EQ(fills(), (std::vector<Fill>{Fill::none, Fill::none, Fill::selected}));
  s->setSegmentHovered(Mode::freeSpin, false);
  EXPECT_FALSE(s->hoveredMode());
}

// ----- the coordinator -----

// The sheet window as the coordinator drives it: the anchor window ends a sheet at once.
class FakeSheetWindows final : public pages::HardwareWheelSheetWindowHost {
 public:
  bool anchored = true;
  bool otherSheet = false;
  std::vector<std::string> calls;
  std::vector<std::pair<double, double>> sizes;
  HardwareWheelSheet* shown = nullptr;
  std::weak_ptr<HardwareWheelSheetCoordinator> coordinator;

  bool hasAnchorWindow() const override { return anchored; }
  bool anchorHasOtherSheet() const override { return otherSheet; }
  settings::NativeSheetSizeSync::Window makeSheetWindow(HardwareWheelSheet& content, double w, double h) override {
    calls.push_back("make " + std::to_string(int(w)) + "x" + std::to_string(int(h)));
    shown = &content;
    size = {w, h};
    return {[this] { return size; },
            [this](double width, double height) {
              size = {width, height};
              sizes.push_back(size);
            },
            nullptr};
  }
  void setContent(HardwareWheelSheet& content) override {
    calls.push_back("content");
    shown = &content;
  }
  void beginSheet() override { calls.push_back("begin"); }
  void endSheet() override {
    calls.push_back("end");
    if (auto c = coordinator.lock()) c->sheetDidEnd();
  }
  void releaseSheetWindow() override {
    calls.push_back("release");
    shown = nullptr;
  }

 private:
  std::pair<double, double> size;
};

class CoordinatorTest : public PagesTest {
 protected:
  void SetUp() override {
    start({plainMouse(), hidppMouse()});
    monitor_.statuses[plainMouse().id()] = readyWheel(HardwareWheelMode::ratchet, true, 12);
    coordinator_ = HardwareWheelSheetCoordinator::make(*store_, monitor_, host_.dispatch().mainQueue(), kPresenter,
                                                       windows_);
    windows_.coordinator = coordinator_;
  }
  void TearDown() override {
    if (coordinator_) coordinator_->tearDown();
  }
  // The page's state: every write is followed by the page's next update, as a redraw would.
  void setPresented(bool on) {
    presented_ = on;
    coordinator_->update(binding(), stored(kGlobalID), plainMouse());
  }
  settings::SettingBinding<bool> binding() {
    return {[this] { return presented_; }, [this](const bool& on) { setPresented(on); }};
  }

  const Uuid kPresenter = Uuid::fromCounter(4242);
  FakeSheetWindows windows_;
  std::shared_ptr<HardwareWheelSheetCoordinator> coordinator_;
  bool presented_ = false;
};

TEST_F(CoordinatorTest, EachPresentationStartsFromAFreshDraft) {
  EXPECT_EQ(SheetPresenterRegistry<HardwareWheelSheetCoordinator>::shared().find(kPresenter), coordinator_);
  setPresented(true);
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"make 480x184", "begin"}));
  ASSERT_EQ(windows_.shown, coordinator_->content());
  const Uuid first = coordinator_->presentationID();
  coordinator_->content()->chooseMode(Mode::ratchet);
  coordinator_->content()->setThreshold(33);
  host_.advance(0);
  EXPECT_EQ(windows_.sizes.back(), (std::pair<double, double>{480, 316}));
  // Cancel: the sheet ends, and the page's request is withdrawn on the next turn.
  coordinator_->content()->cancel();
  EXPECT_EQ(windows_.calls.back(), "end");
  EXPECT_TRUE(coordinator_->needsContentReset());
  EXPECT_TRUE(presented_);
  host_.advance(0);
  EXPECT_FALSE(presented_);
  // The next presentation reuses the window with new content and the draft the device gives.
  setPresented(true);
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"make 480x184", "begin", "end", "content", "begin"}));
  EXPECT_NE(coordinator_->presentationID(), first);
  EXPECT_EQ(coordinator_->content()->draft(), (HardwareWheelSettings{Mode::unchanged, true, 12, false}));
  EXPECT_EQ(windows_.sizes.back(), (std::pair<double, double>{480, 184}));
  // Save stores the whole draft and ends the sheet; the page's false then changes nothing more.
  coordinator_->content()->chooseMode(Mode::freeSpin);
  coordinator_->content()->save();
  EXPECT_EQ(storedDevice(plainMouse().id()).hardwareWheelSettings, (HardwareWheelSettings{Mode::freeSpin, true, 20, false}));
  host_.advance(0);
  EXPECT_FALSE(presented_);
  EXPECT_EQ(windows_.calls.back(), "end");
  EXPECT_FALSE(coordinator_->isAttached());
}

TEST_F(CoordinatorTest, TheCloseButtonEndsTheSheetAndLateHeightsAreIgnored) {
  setPresented(true);
  auto* content = coordinator_->content();
  const Uuid first = coordinator_->presentationID();
  EXPECT_FALSE(coordinator_->windowShouldClose());
  EXPECT_EQ(windows_.calls.back(), "end");
  host_.advance(0);
  setPresented(true);
  ASSERT_NE(coordinator_->content(), content);
  const size_t resizes = windows_.sizes.size();
  coordinator_->reportContentHeight(first, 500);  // the old content's
  host_.advance(0);
  EXPECT_EQ(windows_.sizes.size(), resizes);
  EXPECT_EQ(coordinator_->contentHeight(), 184);
  // Reports of one turn are applied once, the last one winning.
  coordinator_->reportContentHeight(coordinator_->presentationID(), 300);
  coordinator_->reportContentHeight(coordinator_->presentationID(), 320);
  host_.advance(0);
  EXPECT_EQ(windows_.sizes.size(), resizes + 1);
  EXPECT_EQ(windows_.sizes.back(), (std::pair<double, double>{480, 320}));
  // A size still waiting when the sheet ends is dropped.
  coordinator_->reportContentHeight(coordinator_->presentationID(), 400);
  coordinator_->dismiss();
  host_.advance(0);
  EXPECT_EQ(windows_.sizes.back(), (std::pair<double, double>{480, 320}));
}

TEST_F(CoordinatorTest, ARequestOverAnotherSheetOrWithoutAWindowIsNotShown) {
  windows_.otherSheet = true;
  setPresented(true);
  EXPECT_TRUE(windows_.calls.empty());
  EXPECT_TRUE(presented_);  // withdrawn on the next turn, not at once
  host_.advance(0);
  EXPECT_FALSE(presented_);
  windows_.otherSheet = false;
  windows_.anchored = false;
  setPresented(true);
  host_.advance(0);
  EXPECT_TRUE(windows_.calls.empty());
  EXPECT_TRUE(presented_);
}

TEST_F(CoordinatorTest, TeardownEndsTheSheetAndUnregisters) {
  setPresented(true);
  coordinator_->tearDown();
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"make 480x184", "begin", "end", "release"}));
  EXPECT_FALSE(SheetPresenterRegistry<HardwareWheelSheetCoordinator>::shared().find(kPresenter));
  EXPECT_FALSE(coordinator_->content());
  host_.advance(0);
  EXPECT_TRUE(presented_);  // nothing runs for a torn-down presenter
  setPresented(false);
  setPresented(true);
  EXPECT_EQ(windows_.calls.size(), 4u);
  // A newer presenter under the same id keeps its entry when the old one goes.
  auto newer = HardwareWheelSheetCoordinator::make(*store_, monitor_, host_.dispatch().mainQueue(), kPresenter, windows_);
  coordinator_.reset();
  EXPECT_EQ(SheetPresenterRegistry<HardwareWheelSheetCoordinator>::shared().find(kPresenter), newer);
  newer->tearDown();
}

}  // namespace
}  // namespace corvane::pages_test
