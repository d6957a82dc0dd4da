#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "app/profile/ApplicationIcons.h"
#include "app/profile/ApplicationStrip.h"
#include "app/profile/InlineDeleteArming.h"
#include "app/profile/MouseInputFeedback.h"
#include "app/profile/MousePicture.h"
#include "app/profile/SheetRequestQueue.h"
#include "app/profile/ThumbWheelCalibrationAlert.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "tests/app/profile/ProfileTestSupport.h"

namespace corvane::profile_test {
namespace {

class PagePartsTest : public ProfilePageTest {};

TEST_F(PagePartsTest, PictureChoiceByName) {
  DeviceIdentity d = mouse({1, 2, 3}, false, "Office Mouse");
  EXPECT_EQ(mouse_picture::kind(d), MousePictureKind::generic);
  d.customName = "my mx master";
  EXPECT_EQ(mouse_picture::kind(d), MousePictureKind::thumbWheel);
  d.customName = "";
  EXPECT_EQ(mouse_picture::kind(d), MousePictureKind::generic);
  d.productName = "MX Master 3S";
  EXPECT_EQ(mouse_picture::kind(d), MousePictureKind::thumbWheel);
}

TEST_F(PagePartsTest, HitAreasOfTheShippedPictures) {
  struct Case {
    MousePictureKind kind;
    Point point;
    std::optional<int64_t> control;
  };
  const std::vector<Case> cases{
      // The thumb-wheel picture, in its 345 × 585 image coordinates.
      {MousePictureKind::thumbWheel, {100, 100}, 1},
      {MousePictureKind::thumbWheel, {260, 100}, 2},
      {MousePictureKind::thumbWheel, {190, 120}, 101},  // a wheel half wins over the strip
      {MousePictureKind::thumbWheel, {190, 190}, 102},
      {MousePictureKind::thumbWheel, {190, 156}, 3},    // between the halves: the wheel press
      {MousePictureKind::thumbWheel, {35, 320}, 4},
      {MousePictureKind::thumbWheel, {33, 250}, 5},
      {MousePictureKind::thumbWheel, {32, 386}, 17},
      {MousePictureKind::thumbWheel, {191, 280}, 18},
      {MousePictureKind::thumbWheel, {33, 185}, 31},
      {MousePictureKind::thumbWheel, {71, 178}, 32},
      {MousePictureKind::thumbWheel, {300, 500}, std::nullopt},
      // The generic picture, in its 104 × 182 frame (side buttons stand out on the left).
      {MousePictureKind::generic, {20, 20}, 1},
      {MousePictureKind::generic, {80, 20}, 2},
      {MousePictureKind::generic, {52, 45}, 101},
      {MousePictureKind::generic, {52, 62}, 102},
      {MousePictureKind::generic, {-2, 90}, 5},
      {MousePictureKind::generic, {-2, 118}, 4},
      {MousePictureKind::generic, {52, 150}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mouse_picture::hitTest(c.kind, c.point), c.control) << c.point.x << "," << c.point.y;
  }
  // The thumb wheel's areas are tilted: a point inside the unrotated rectangle's corner is out.
  EXPECT_EQ(mouse_picture::hitTest(MousePictureKind::thumbWheel, {17, 197}), std::nullopt);
  EXPECT_EQ(mouse_picture::thumbWheelHighlight(31)->rotation, -10);
  EXPECT_FALSE(mouse_picture::thumbWheelHighlight(99));
}

TEST_F(PagePartsTest, PictureLayoutAndCaption) {
  auto layout = mouse_picture::imageLayout(Size{242, 600});
  EXPECT_DOUBLE_EQ(layout.scale, 1.0);
  EXPECT_EQ(layout.imageRect, Rect((242 - 345) / 2.0, 19, 345, 585));
  EXPECT_EQ(mouse_picture::imageLayout(Size{242, 20}).scale, 0);
  auto generic = mouse_picture::genericLayout(Size{242, 218});
  EXPECT_DOUBLE_EQ(generic.scale, 1.0);
  EXPECT_EQ(generic.shapeRect, Rect(69, 28, 104, 182));

  EXPECT_EQ(mouse_picture::caption(false, 3), std::nullopt);
  EXPECT_EQ(mouse_picture::caption(true, std::nullopt), "*" + localizedString("device.pressToIdentify"));
  EXPECT_EQ(mouse_picture::caption(true, 17), localizedString("button.gesture"));
  EXPECT_EQ(mouse_picture::caption(true, 101), localizedString("wheel.direction.verticalUp"));
}

// A thumb-wheel mouse gets its image while it can be read and the drawing in its stead; the
// drawing is scaled by the height left over 193 and centred across and in that height.
TEST_F(PagePartsTest, TheThumbWheelDrawingStandsInForItsImage) {
  using mouse_picture::source;
  EXPECT_EQ(source(MousePictureKind::thumbWheel, true), MousePictureSource::thumbWheelImage);
  EXPECT_EQ(source(MousePictureKind::thumbWheel, false), MousePictureSource::thumbWheelDrawing);
  EXPECT_EQ(source(MousePictureKind::generic, true), MousePictureSource::genericDrawing);
  EXPECT_EQ(source(MousePictureKind::generic, false), MousePictureSource::genericDrawing);
  struct Case {
    Size offered;
    double scale;
    Rect frame;
  };
  const std::vector<Case> cases{
      {{242, 220}, 1.0, Rect(53, 25, 136, 193)},
      {{300, 413}, 2.0, Rect(14, 25, 272, 386)},
      {{100, 123.5}, 0.5, Rect(16, 25, 68, 96.5)},
      {{242, 26}, 0.0, Rect(121, 25, 0, 0)},  // less than the inset and the gap: not visible
  };
  for (const Case& c : cases) {
    const auto layout = mouse_picture::drawnThumbWheelLayout(c.offered);
    EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.offered.height;
    EXPECT_EQ(layout.shapeRect, c.frame) << c.offered.height;
  }
}

TEST_F(PagePartsTest, LiveFeedbackRule) {
  const std::string me = "me";
  const std::optional<std::string> other = std::string("other");
  using mouse_picture::activeControl;
  // Held button, a wheel turn over it, then the direction clears.
  EXPECT_EQ(activeControl(me, std::nullopt, me, 3, true, std::nullopt, std::nullopt), 3);
  EXPECT_EQ(activeControl(me, std::nullopt, me, 3, true, me, WheelInputDirection::verticalUp), 101);
  EXPECT_EQ(activeControl(me, std::nullopt, me, 3, true, me, std::nullopt), 3);
  EXPECT_EQ(activeControl(me, std::nullopt, me, 3, false, me, std::nullopt), std::nullopt);
  // Another device's input never counts.
  EXPECT_EQ(activeControl(me, std::nullopt, other, 3, true, other, WheelInputDirection::verticalUp), std::nullopt);
  // A card matches its own control only.
  EXPECT_EQ(activeControl(me, 2, me, 2, true, std::nullopt, std::nullopt), 2);
  EXPECT_EQ(activeControl(me, 2, me, 3, true, std::nullopt, std::nullopt), std::nullopt);
}

// A request made while a sheet is shown waits its turn instead of being dropped.
TEST_F(PagePartsTest, SheetRequestsQueueBehindTheShownSheet) {
  SheetRequestQueue queue;
  std::vector<std::string> shown;
  queue.request("chordPicker", [&] { shown.push_back("chordPicker"); });
  queue.request("mappingEditor", [&] { shown.push_back("mappingEditor"); });
  std::optional<SheetRequestQueue::WithdrawReason> calibrationEnded;
  auto calibration = queue.request("calibration", [&] { shown.push_back("calibration"); },
                                   [&](SheetRequestQueue::WithdrawReason r) { calibrationEnded = r; });
  EXPECT_EQ(shown, (std::vector<std::string>{"chordPicker"}));
  EXPECT_EQ(queue.waitingCount(), 2u);
  queue.sheetEnded();
  EXPECT_EQ(shown, (std::vector<std::string>{"chordPicker", "mappingEditor"}));
  // The calibration finished while it waited: withdrawn with a reason to show.
  queue.withdraw(calibration);
  EXPECT_EQ(calibrationEnded, SheetRequestQueue::WithdrawReason::cancelledByOwner);
  EXPECT_EQ(thumbWheelCalibrationEndedKey(*calibrationEnded), "wheel.thumbCalibration.ended.cancelled");
  queue.sheetEnded();
  EXPECT_FALSE(queue.isShowing());
  // The window closes with a request waiting.
  queue.request("a", [] {});
  queue.request("b", [] {}, [&](SheetRequestQueue::WithdrawReason r) { calibrationEnded = r; });
  queue.windowClosed();
  EXPECT_EQ(calibrationEnded, SheetRequestQueue::WithdrawReason::windowClosed);
  EXPECT_NE(localizedString(thumbWheelCalibrationEndedKey(*calibrationEnded)),
            thumbWheelCalibrationEndedKey(*calibrationEnded));
}

TEST_F(PagePartsTest, DeleteArmsThenConfirmsAfterTheDesktopsDoubleClickInterval) {
  using A = InlineDeleteArming::Activation;
  InlineDeleteArming button;
  EXPECT_EQ(button.activate(10, 0.5, true, false), A::armed);
  EXPECT_EQ(button.symbolName(), "trash.fill");
  EXPECT_EQ(button.tooltipKey("mapping.deleteChord"), "mapping.deleteAgain");
  EXPECT_EQ(button.activate(10.2, 0.5, true, false), A::ignored) << "the second click of a double click";
  EXPECT_EQ(button.activate(10.7, 0.5, true, false), A::confirmed);
  EXPECT_FALSE(button.isArmed());
  // Expiry after five seconds; a late activation arms again.
  button.activate(20, 0.5, true, false);
  EXPECT_FALSE(button.expire(24.9));
  EXPECT_TRUE(button.expire(25));
  EXPECT_EQ(button.activate(30, 0.5, true, true), A::ignored) << "key repeats neither arm nor confirm";
  EXPECT_EQ(button.activate(30, 0.5, false, false), A::ignored);
  // The desktop's interval holds as it is up to the confirm window; one of five seconds or more
  // would never let a delete through, so it counts as half the window.
  struct Interval {
    double interval, secondActivation;
    A expected;
  };
  for (const Interval& c : {Interval{3.0, 2.9, A::ignored}, Interval{3.0, 3.0, A::confirmed},
                            Interval{4.5, 4.4, A::ignored}, Interval{4.5, 4.9, A::confirmed},
                            Interval{5.0, 2.4, A::ignored}, Interval{5.0, 2.5, A::confirmed},
                            Interval{9.0, 2.5, A::confirmed},
                            Interval{std::numeric_limits<double>::infinity(), 2.5, A::confirmed},
                            Interval{-1, 0.1, A::confirmed}, Interval{std::nan(""), 0.1, A::confirmed}}) {
    InlineDeleteArming b;
    ASSERT_EQ(b.activate(100, c.interval, true, false), A::armed);
    EXPECT_EQ(b.activate(100 + c.secondActivation, c.interval, true, false), c.expected)
        << c.interval << " at " << c.secondActivation;
  }
  // The row's updates.
  InlineDeleteArming row;
  const Uuid id = Uuid::fromCounter(1);
  row.configure(id, true, false, true);
  row.activate(0, 0.5, true, false);
  row.configure(id, true, false, true);
  EXPECT_TRUE(row.isArmed());
  row.configure(id, false, false, true);
  EXPECT_FALSE(row.isArmed()) << "no longer hovered";
  row.activate(1, 0.5, true, false);
  row.configure(Uuid::fromCounter(2), false, false, true);
  EXPECT_FALSE(row.isArmed()) << "another row";
}

TEST_F(PagePartsTest, StripSizesAndSelection) {
  start({});
  ApplicationStrip strip(*store_, model_);
  model_.selected = kGlobalID;
  EXPECT_EQ(strip.iconListWidth(), 32 + 4);
  EXPECT_EQ(strip.controlsWidth(), 70.5);
  EXPECT_FALSE(strip.showsPauseButton());
  EXPECT_EQ(strip.stripWidth(), 70.5 + 36 + 34 + 5 + 8);
  model_.selected = kAppID;
  EXPECT_EQ(strip.controlsWidth(), 94.5);
  EXPECT_EQ(strip.pauseSymbol(), "pause.circle");
  strip.togglePause();
  EXPECT_EQ(strip.pauseSymbol(), "play.circle");
  EXPECT_EQ(strip.pauseHelpKey(), "profile.resumeMappings");
  EXPECT_EQ(application_strip::iconListContentWidth(6), 216);
  EXPECT_EQ(application_strip::iconListContentWidth(7), 252);
  // No application profiles: no icon list, 113.5 wide with the global profile selected.
  store_->deleteAllApplicationProfiles();
  model_.selected = kGlobalID;
  EXPECT_EQ(strip.stripWidth(), 113.5);
}

TEST_F(PagePartsTest, StripMenusAndConfirmations) {
  start({mapping(1, chord(2, 3))}, {mapping(2, chord(3, 2))});
  ApplicationStrip strip(*store_, model_);
  model_.selected = kGlobalID;
  auto more = strip.moreMenuItems();
  ASSERT_EQ(more.size(), 3u);
  EXPECT_FALSE(more[0].isEnabled) << "the global profile cannot be deleted";
  EXPECT_TRUE(more[1].isEnabled);
  EXPECT_EQ(strip.clearConfigurationTitle(), localizedString("profile.clearGlobalConfiguration.confirmTitle"));
  more[2].action();
  EXPECT_TRUE(strip.showingClearConfigurationConfirmation());
  strip.confirmClearConfiguration();
  EXPECT_TRUE(stored(kGlobalID).mappings().empty());
  EXPECT_FALSE(stored(kAppID).mappings().empty());

  model_.selected = kAppID;
  EXPECT_EQ(strip.clearConfigurationTitle(),
            formatLocalized(localizedString("profile.clearConfiguration.confirmTitleFormat"), {TextArgument("Writer")}));
  more = strip.moreMenuItems();
  more[0].action();
  EXPECT_TRUE(strip.applicationProfiles().empty());
  EXPECT_EQ(model_.globalSelections, 1);

  auto running = strip.runningApplicationItems({});
  ASSERT_EQ(running.size(), 1u);
  EXPECT_FALSE(running[0].isEnabled);
  EXPECT_EQ(running[0].image, std::nullopt);
  // Each running application's item shows its icon, where it has one.
  const platform::Image picture{1, 1, {1, 2, 3, 255}};
  auto iconFor = [&](const std::string& id) -> std::optional<platform::Image> {
    if (id == "com.example.paint") return picture;
    return std::nullopt;
  };
  running = strip.runningApplicationItems({{"com.example.paint", "Paint", {}}, {"com.example.notes", "Notes", {}}}, iconFor);
  ASSERT_EQ(running.size(), 2u);
  EXPECT_EQ(running[0].image, picture);
  EXPECT_EQ(running[1].image, std::nullopt);
  running[0].action();
  EXPECT_EQ(model_.added, (std::vector<std::pair<std::string, std::string>>{{"com.example.paint", "Paint"}}));
}

// A confirmed clear is in force at once; when its write fails, the strip says that the file still
// holds what was cleared, until the user dismisses it. A clear that is written says nothing.
TEST_F(PagePartsTest, AClearWhoseWriteFailsSaysSo) {
  start({mapping(1, chord(2, 3))}, {mapping(2, chord(3, 2))});
  ApplicationStrip strip(*store_, model_);
  int changes = 0;
  strip.onStateChange = [&] { ++changes; };
  model_.selected = kGlobalID;
  const auto file = host_.paths().applicationSupport / "Corvane" / "config.v1.json";
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "in-the-way");  // the write cannot replace a folder

  strip.moreMenuItems()[2].action();
  strip.confirmClearConfiguration();
  EXPECT_TRUE(stored(kGlobalID).mappings().empty()) << "in force at once";
  EXPECT_FALSE(strip.showingClearSaveFailure()) << "not before the write has ended";
  const int before = changes;
  host_.runDue();  // the store's writer, then its outcome on the main queue
  ASSERT_TRUE(store_->lastError());
  EXPECT_TRUE(strip.showingClearSaveFailure());
  EXPECT_GT(changes, before);
  EXPECT_EQ(strip.clearSaveFailureTitle(), localizedString("mapping.bulkClear.failed"));
  EXPECT_FALSE(titles_test::looksLikeRawKey(strip.clearSaveFailureMessage())) << strip.clearSaveFailureMessage();
  strip.dismissClearSaveFailure();
  EXPECT_FALSE(strip.showingClearSaveFailure());

  // Clearing the application list: the same.
  strip.moreMenuItems()[1].action();
  strip.confirmClearList();
  host_.runDue();
  EXPECT_TRUE(strip.applicationProfiles().empty());
  EXPECT_TRUE(strip.showingClearSaveFailure());
  strip.dismissClearSaveFailure();

  // Written: nothing to say.
  std::filesystem::remove_all(file);
  strip.moreMenuItems()[2].action();
  strip.confirmClearConfiguration();
  host_.runDue();
  EXPECT_FALSE(store_->lastError());
  EXPECT_FALSE(strip.showingClearSaveFailure());
}

TEST_F(PagePartsTest, IconListScrollingAndIconLooks) {
  using application_strip::scrolledOffset;
  EXPECT_EQ(scrolledOffset(0, 216, 216, 0, 1, false), std::nullopt) << "six icons never scroll";
  EXPECT_EQ(scrolledOffset(0, 252, 216, 0, -1, false), 18);
  EXPECT_EQ(scrolledOffset(30, 252, 216, 0, -1, false), 36);
  EXPECT_EQ(scrolledOffset(10, 252, 216, 0, 1, false), 0);
  EXPECT_EQ(scrolledOffset(10, 252, 216, -5, 40, true), 15) << "a sideways delta wins";
  EXPECT_EQ(scrolledOffset(10, 252, 216, 0, 0, true), 10);

  std::vector<Profile> apps;
  for (int i = 0; i < 7; ++i) apps.push_back(Profile::make(Uuid::fromCounter(100 + i), "b" + std::to_string(i), "A", true, {}));
  EXPECT_EQ(application_strip::selectedIconRect(apps, Uuid::fromCounter(106)), Rect(216, 0, 36, 36));
  EXPECT_EQ(application_strip::selectedIconRect(apps, Uuid::fromCounter(101)), Rect(36, 0, 32, 36));
  EXPECT_EQ(application_strip::selectedIconRect(apps, kGlobalID), std::nullopt);

  Profile paused = apps[0];
  paused.isEnabled = false;
  auto look = application_strip::iconLook(paused, paused.id, true);
  EXPECT_TRUE(look.showsCheckmark && look.showsPauseBadge && look.showsSelectionRing);
  EXPECT_EQ(look.backgroundOpacity, 0.38);
  EXPECT_EQ(look.pictureOpacity, 0.52);
  Profile global = Profile::make(kGlobalID, std::nullopt, std::nullopt, false, {});
  look = application_strip::iconLook(global, std::nullopt, true);
  EXPECT_EQ(look.size, 28);
  EXPECT_FALSE(look.showsPauseBadge);
  EXPECT_EQ(look.backgroundOpacity, 0.06);
  EXPECT_EQ(application_strip::iconAccessibilityLabel(global), localizedString("profile.allApps"));
}

}  // namespace
}  // namespace corvane::profile_test

namespace corvane::profile_test {
namespace {

struct FeedbackButtonEvent {
  std::string deviceID;
  int64_t button = 0;
  bool isDown = false;
};
struct FeedbackWheelEvent {
  std::string deviceID;
};

TEST(MouseInputFeedbackTest, FollowsTheDeviceAndSkipsEqualResults) {
  Published<std::optional<FeedbackButtonEvent>> button;
  Published<std::optional<FeedbackWheelEvent>> wheel;
  Published<std::optional<WheelInputDirection>> direction;
  // Created while button 4 is held: the first value shows it.
  button.set(FeedbackButtonEvent{"me", 4, true});
  std::vector<std::optional<int64_t>> picture;
  MouseInputFeedback<FeedbackButtonEvent, FeedbackWheelEvent> feedback(button, wheel, direction, "me", std::nullopt,
                                                                      [&](auto v) { picture.push_back(v); });
  EXPECT_EQ(feedback.activeControl(), 4);
  std::vector<std::optional<int64_t>> card;
  MouseInputFeedback<FeedbackButtonEvent, FeedbackWheelEvent> cardTwo(button, wheel, direction, "me", 2,
                                                                     [&](auto v) { card.push_back(v); });
  button.set(FeedbackButtonEvent{"me", 3, true});
  button.set(FeedbackButtonEvent{"me", 3, true});  // a held button: no second report
  wheel.set(FeedbackWheelEvent{"me"});
  direction.set(WheelInputDirection::verticalUp);
  direction.set(std::nullopt);
  button.set(FeedbackButtonEvent{"me", 3, false});
  button.set(FeedbackButtonEvent{"other", 2, true});
  button.set(FeedbackButtonEvent{"me", 2, true});
  EXPECT_EQ(picture, (std::vector<std::optional<int64_t>>{3, 101, 3, std::nullopt, 2}));
  EXPECT_EQ(card, (std::vector<std::optional<int64_t>>{2}));
}

}  // namespace
}  // namespace corvane::profile_test

namespace corvane::profile_test {
namespace {

struct CalibrationProbe {
  SheetRequestQueue sheets;
  std::vector<bool> binding;
  std::vector<ThumbWheelCalibrationAlert::Texts> presented;
  int dismissed = 0;
  std::vector<std::string> ended;
  ThumbWheelCalibrationAlert alert{sheets, [this](bool v) { binding.push_back(v); },
                                   [this](const ThumbWheelCalibrationAlert::Texts& t) { presented.push_back(t); },
                                   [this] { ++dismissed; }, [this](const std::string& k) { ended.push_back(k); }};
};

TEST(ThumbWheelCalibrationAlertTest, WaitsBehindAnotherSheetAndSaysWhyItEnded) {
  using State = ThumbWheelCalibrationAlert::State;
  const ThumbWheelCalibrationAlert::Texts step1{"Calibrate", "Turn left", "Cancel"};
  const ThumbWheelCalibrationAlert::Texts step2{"Calibrate", "Turn right", "Cancel"};
  {
    CalibrationProbe p;
    p.sheets.request("chordPicker", [] {});
    p.alert.update(true, step1);
    EXPECT_EQ(p.alert.state(), State::waiting) << "queued, not dropped";
    EXPECT_TRUE(p.binding.empty());
    p.sheets.sheetEnded();
    EXPECT_EQ(p.alert.state(), State::shown);
    p.alert.update(true, step2);
    EXPECT_EQ(p.presented, (std::vector<ThumbWheelCalibrationAlert::Texts>{step1, step2})) << "texts follow";
    p.alert.userDismissed();
    EXPECT_EQ(p.binding, (std::vector<bool>{false}));
    EXPECT_EQ(p.dismissed, 1);
    EXPECT_FALSE(p.sheets.isShowing());
  }
  {
    // The page ends the calibration: the alert goes, the binding is not written again.
    CalibrationProbe p;
    p.alert.update(true, step1);
    p.alert.update(false, step1);
    EXPECT_EQ(p.dismissed, 1);
    EXPECT_TRUE(p.binding.empty());
  }
  {
    // The window closes while the alert waits: the calibration ends and says why.
    CalibrationProbe p;
    p.sheets.request("editor", [] {});
    p.alert.update(true, step1);
    p.sheets.windowClosed();
    EXPECT_EQ(p.binding, (std::vector<bool>{false}));
    EXPECT_EQ(p.ended, (std::vector<std::string>{"wheel.thumbCalibration.ended.windowClosed"}));
  }
  {
    // Torn down while shown: nothing is written to the binding.
    CalibrationProbe p;
    p.alert.update(true, step1);
    p.alert.tearDown();
    EXPECT_EQ(p.dismissed, 1);
    EXPECT_TRUE(p.binding.empty());
  }
}

}  // namespace
}  // namespace corvane::profile_test

namespace corvane::profile_test {
namespace {

TEST_F(PagePartsTest, IconCacheAndRunningApplications) {
  platform::Image picture{1, 1, {1, 2, 3, 255}};
  platform::Image repainted{1, 1, {9, 8, 7, 255}};
  // No cache installed: no page gets an icon.
  EXPECT_EQ(applicationIconForBundleIdentifier("com.example.paint"), std::nullopt);
  host_.workspace().install("com.example.paint", "/Applications/Paint.app", picture);
  {
    ScopedApplicationIconCache icons(host_.workspace());
    EXPECT_EQ(applicationIconForBundleIdentifier("com.example.paint"), picture);
    // A hit is the cached image: the workspace is not asked again.
    host_.workspace().install("com.example.paint", "/Applications/Paint.app", repainted);
    EXPECT_EQ(applicationIconForBundleIdentifier("com.example.paint"), picture);
    EXPECT_EQ(icons.cache().count(), 1u);
    // Not installed: nothing, nothing cached, asked again later.
    EXPECT_EQ(applicationIconForBundleIdentifier("com.example.later"), std::nullopt);
    EXPECT_EQ(icons.cache().count(), 1u);
    host_.workspace().install("com.example.later", "/Applications/Later.app", picture);
    EXPECT_EQ(applicationIconForBundleIdentifier("com.example.later"), picture);
    // Emptied as a whole: the next request asks the workspace afresh.
    icons.cache().clear();
    EXPECT_EQ(applicationIconForBundleIdentifier("com.example.paint"), repainted);
    {
      sim::SimulatedHost other;
      ScopedApplicationIconCache nested(other.workspace());
      EXPECT_EQ(applicationIconForBundleIdentifier("com.example.paint"), std::nullopt);
    }
    EXPECT_EQ(applicationIconForBundleIdentifier("com.example.paint"), repainted);  // the outer cache again
  }
  EXPECT_EQ(ApplicationIconCache::shared(), nullptr);

  auto app = [](int32_t pid, std::string id, std::optional<std::string> name, std::string bundle) {
    platform::RunningApplication a;
    a.processIdentifier = pid;
    a.bundleIdentifier = std::move(id);
    a.localizedName = std::move(name);
    if (!bundle.empty()) a.bundleURL = std::filesystem::path(bundle);
    return a;
  };
  host_.workspace().launch(app(701, "com.example.writer", "Writer", "/Applications/Writer.app"));
  host_.workspace().launch(app(702, "com.example.atlas", "atlas", "/Applications/Atlas.app"));
  host_.workspace().launch(app(703, "COM.example.Writer", "Writer Two", "/Applications/Writer2.app"));  // same id
  platform::RunningApplication agent = app(704, "com.example.agent", "Agent", "/Applications/Agent.app");
  agent.activationPolicy = platform::ActivationPolicy::accessory;
  host_.workspace().launch(agent);
  host_.workspace().launch(app(705, "com.example.tool", "Tool", "/usr/bin/tool"));       // not an application
  host_.workspace().launch(app(706, "", "Nameless", "/Applications/Nameless.app"));      // no identifier
  host_.workspace().launch(app(707, "com.example.bare", std::nullopt, "/Apps/Bare.app.APP"));  // named by its bundle
  host_.workspace().launch(app(708, "com.example.alpha", "Atlas", "/Applications/Atlas2.APP"));  // same name: by id
  // On a desktop of desktop entries an application is launched by its entry.
  host_.workspace().launch(app(709, "org.example.Editor", "Text Editor", "/usr/share/applications/org.example.Editor.desktop"));
  host_.workspace().launch(app(710, "xterm", std::nullopt, "/usr/share/applications/xterm.desktop"));
  auto entries = runningApplicationEntries(host_.workspace());
  std::vector<std::string> listed;
  for (const auto& e : entries) listed.push_back(e.name + "|" + e.bundleIdentifier);
  EXPECT_EQ(listed, (std::vector<std::string>{"Atlas|com.example.alpha", "atlas|com.example.atlas",
                                               "Bare.APP|com.example.bare", "Text Editor|org.example.Editor",
                                               "Writer|com.example.writer", "xterm|xterm"}));
  EXPECT_EQ(entries[4].url, std::filesystem::path("/Applications/Writer.app"));
}

}  // namespace
}  // namespace corvane::profile_test

namespace corvane {
namespace {

// The page's content speaks the stored interface language's locale.
TEST(ProfilePageLocale, FollowsTheStoredLanguage) {
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases{
      {std::nullopt, std::nullopt}, {"system", std::nullopt}, {"tlh", std::nullopt}, {"pt", "pt-PT"},
      {"zh-Hant", "zh-Hant-TW"},    {"zh-Hans", "zh-Hans"},   {"de", "de"},          {"ja", "ja"},
  };
  for (const auto& [mode, locale] : cases) {
    EXPECT_EQ(ProfilePage::contentLocaleIdentifier(mode), locale) << mode.value_or("(none)");
  }
}

}  // namespace
}  // namespace corvane
