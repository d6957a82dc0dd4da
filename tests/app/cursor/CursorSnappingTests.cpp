#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cursor/AccessibilityCursorSnappingAXPort.h"
#include "app/cursor/CursorSnappingController.h"
#include "app/cursor/CursorSnappingMotion.h"
#include "app/cursor/LiveCursorSnappingAccessibility.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/cursor/CountingAccessibility.h"

using namespace corvane;

namespace cursor_snapping_tests {

using Profile = CursorSnappingSettings::Profile;

constexpr int32_t kEditor = 501;
constexpr int32_t kOther = 502;
const Point kStart{100, 100};
const Point kButtonCentre{440, 312};

class CursorSnappingTest : public ::testing::Test {
 protected:
  CursorSnappingTest() {
    for (auto [pid, bundle] : {std::pair{kEditor, "com.example.Editor"}, std::pair{kOther, "com.example.Other"}}) {
      sim::SimApplicationSpec application;
      application.pid = pid;
      application.bundleIdentifier = bundle;
      application.name = bundle;
      if (pid == kEditor) {
        sim::SimWindowSpec main;
        main.name = "editorMain";
        main.title = "Untitled";
        main.frame = Rect{0, 0, 900, 700};
        application.windows.push_back(main);
      }
      host.desktop().addApplication(application);
    }
    host.workspace().activate(kEditor);
    host.eventSystem().warpCursor(kStart);
  }

  // A sheet on the editor's window whose default button is "OK" (centre kButtonCentre), beside a
  // "Cancel" button; answers its name.
  std::string presentSheet(bool withDefaultButton = true) {
    const std::string n = std::to_string(++sheets);
    sim::SimElementSpec sheet{.name = "sheet" + n, .role = "AXSheet"};
    sheet.frame = Rect{250, 250, 300, 100};
    sheet.actions = {"AXCancel"};
    sim::SimElementSpec cancel{.name = "cancel" + n, .role = "AXButton", .title = "Cancel"};
    cancel.frame = Rect{300, 300, 80, 24};
    sim::SimElementSpec ok{.name = "ok" + n, .role = "AXButton", .title = "OK"};
    ok.frame = Rect{400, 300, 80, 24};
    sheet.children = {cancel, ok};
    if (withDefaultButton) sheet.elementAttributes["AXDefaultButton"] = "ok" + n;
    host.desktop().addSheet(*host.desktop().windowNumber("editorMain"), sheet);
    return "sheet" + n;
  }
  void dismiss(const std::string& sheet) { host.desktop().performAction(host.desktop().element(sheet), "AXCancel"); }
  void activate(Profile profile) {
    controller.activate(kEditor, profile, true);
    host.advance(0.01);
    ASSERT_TRUE(controller.isWatching());
    host.advance(1);  // the pass of the setup finds nothing
  }
  Point pointer() { return host.eventSystem().cursorPosition(); }

  sim::SimulatedHost host;
  int sheets = 0;
  std::shared_ptr<cursor_test::CountingAccessibility> desktop = std::make_shared<cursor_test::CountingAccessibility>(host.desktop());
  std::shared_ptr<platform::DispatchQueue> axQueue =
      host.dispatch().makeSerialQueue(LiveCursorSnappingAccessibility::queueLabel(host.applicationIdentifier()));
  LiveCursorSnappingAccessibility accessibility{
      std::make_shared<AccessibilityCursorSnappingAXPort>(*desktop, host.dispatch().mainQueue()),
      host.dispatch().mainQueue(), axQueue, host.clock()};
  CursorSnappingMotion motion{host.eventSystem(), host.dispatch()};
  bool allowed = true;
  CursorSnappingController controller{accessibility,
                                      motion,
                                      CursorSnappingController::Environment::of(host),
                                      [this] { return allowed; },
                                      host.dispatch().mainQueue(),
                                      host.clock()};
};

TEST_F(CursorSnappingTest, ASheetWithADefaultButtonIsSnappedToAndThePointerReturns) {
  for (bool instantly : {true, false}) {
    SCOPED_TRACE(instantly);
    controller.stop();
    host.eventSystem().warpCursor(kStart);
    activate(Profile{"defaultButton", instantly, true});
    const size_t warpsBefore = host.eventSystem().cursorWarps().size();
    auto sheet = presentSheet();
    host.advance(0.5);
    EXPECT_EQ(pointer(), kButtonCentre);
    EXPECT_TRUE(controller.hasSession());
    // A warp, or a glide of ten steps that lands exactly on the button.
    EXPECT_EQ(host.eventSystem().cursorWarps().size() - warpsBefore, instantly ? 1u : 10u);

    // Later passes find the same sheet and leave the pointer alone.
    host.desktop().postNotification("editorMain", "AXFocusedWindowChanged");
    host.advance(0.5);
    EXPECT_EQ(host.eventSystem().cursorWarps().size() - warpsBefore, instantly ? 1u : 10u);

    dismiss(sheet);
    host.advance(0.5);
    EXPECT_EQ(pointer(), kStart);
    EXPECT_FALSE(controller.hasSession());
  }
  // Every read of a look bounded by the per-element messaging time-out.
  ASSERT_FALSE(desktop->readTimeouts().empty());
  for (double t : desktop->readTimeouts()) EXPECT_NEAR(t, LiveCursorSnappingAccessibility::kReadTimeout, 1e-6);
}

TEST_F(CursorSnappingTest, ADialogWithoutADefaultButtonIsLookedAtThreeTimesAndLeftAlone) {
  activate(Profile{"defaultButton", true, false});
  const int readsBefore = desktop->reads();
  presentSheet(/*withDefaultButton=*/false);
  host.advance(0.04);
  EXPECT_TRUE(controller.isPassPending());
  host.advance(2);
  EXPECT_FALSE(controller.isPassPending());
  EXPECT_EQ(pointer(), kStart);
  EXPECT_TRUE(host.eventSystem().cursorWarps().size() == 1u);  // the test's own warp
  EXPECT_GT(desktop->reads(), readsBefore);

  // The cancel destination finds the dialog's button by its title.
  controller.stop();
  activate(Profile{"cancelButton", true, false});
  presentSheet(false);
  host.advance(0.5);
  EXPECT_EQ(pointer(), (Point{340, 312}));
}

// The sheet closed from its other button, or while the user works elsewhere in the application:
// the pointer still goes back to where it was before the snap. Shift held at the dismissal keeps
// it where it is.
TEST_F(CursorSnappingTest, ThePointerReturnsFromWhereverTheSheetWasClosedUnlessShiftIsHeld) {
  const Point cancelCentre{340, 312};
  struct Case {
    Point movedTo;
    bool shift;
    Point expected;
  };
  for (const Case& c : {Case{cancelCentre, false, kStart}, Case{Point{900, 700}, false, kStart},
                        Case{Point{kButtonCentre.x + 5, kButtonCentre.y - 5}, false, kStart},
                        Case{cancelCentre, true, cancelCentre}}) {
    SCOPED_TRACE(testing::Message() << c.movedTo.x << "," << c.movedTo.y << " shift " << c.shift);
    controller.stop();
    host.eventSystem().setFlagsState(platform::EventSourceStateID::combinedSessionState, {});
    host.eventSystem().warpCursor(kStart);
    activate(Profile{"defaultButton", true, true});
    auto sheet = presentSheet();
    host.advance(0.5);
    ASSERT_EQ(pointer(), kButtonCentre);
    host.eventSystem().warpCursor(c.movedTo);  // the user moves on
    if (c.shift)
      host.eventSystem().setFlagsState(platform::EventSourceStateID::combinedSessionState, platform::EventFlag::shift);
    dismiss(sheet);
    host.advance(0.5);
    EXPECT_EQ(pointer(), c.expected);
    EXPECT_FALSE(controller.hasSession());
  }
}

TEST_F(CursorSnappingTest, AnApplicationDeactivatedDuringASlowLookIsNotSnapped) {
  activate(Profile{"defaultButton", true, false});
  host.desktop().setLatency(kEditor, 0.03);  // slow, but within the messaging time-out
  // The main queue keeps its pace while the look runs on the Accessibility queue.
  std::vector<double> ticks;
  auto timer = host.dispatch().scheduleTimer(0.01, true, [&] { ticks.push_back(host.clock().uptime()); });
  const double start = host.clock().uptime();
  presentSheet();
  host.dispatch().mainQueue().asyncAfter(0.1, [&] { host.workspace().activate(kOther); });
  host.advance(1);
  timer->invalidate();
  EXPECT_EQ(pointer(), kStart);
  EXPECT_FALSE(controller.hasSession());
  ASSERT_FALSE(ticks.empty());
  for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], start + 0.01 * static_cast<double>(i + 1), 1e-9);
}

TEST_F(CursorSnappingTest, AnUnresponsiveApplicationCostsEachLookAtMostItsBudget) {
  activate(Profile{"defaultButton", true, false});
  host.desktop().setLatency(kEditor, 5);  // never answers within the time-out
  const int readsBefore = desktop->reads();
  const double start = host.clock().uptime();
  presentSheet();
  host.advance(3);
  EXPECT_EQ(pointer(), kStart);
  EXPECT_FALSE(controller.isPassPending());
  // Three looks of at most 0.25 s of 0.04 s reads each (plus the one read that crosses it).
  EXPECT_LE(desktop->reads() - readsBefore, 3 * 8);
  EXPECT_LT(host.clock().uptime() - start, 3.0 + 1e-9);
}

TEST_F(CursorSnappingTest, ADialogThatVanishesBeforeTheLookMovesNothing) {
  activate(Profile{"defaultButton", true, true});
  auto sheet = presentSheet();
  host.advance(0.02);
  dismiss(sheet);  // gone before the first look
  host.advance(1);
  EXPECT_EQ(pointer(), kStart);
  EXPECT_FALSE(controller.hasSession());

  // A slow application whose sheet goes away while the look is under way, before the look
  // reaches it.
  for (bool vanishes : {true, false}) {
    SCOPED_TRACE(vanishes);
    host.desktop().setLatency(kEditor, 0.005);
    const std::string slowSheet = presentSheet();
    if (vanishes) host.dispatch().mainQueue().asyncAfter(0.06, [this, slowSheet] { dismiss(slowSheet); });
    host.advance(2);
    EXPECT_EQ(pointer(), vanishes ? kStart : kButtonCentre);  // the same look finds a sheet that stays
  }
}

TEST_F(CursorSnappingTest, StopCancelsSleepingAndRunningJobsWithoutMovingThePointer) {
  activate(Profile{"defaultButton", true, true});
  presentSheet();
  host.advance(0.02);  // the pass sleeps
  controller.stop();
  host.advance(1);
  EXPECT_EQ(pointer(), kStart);
  EXPECT_FALSE(controller.hasContext());

  // A look under way is cut short: it stops reading once cancelled.
  dismiss("sheet1");
  activate(Profile{"defaultButton", true, true});
  host.desktop().setLatency(kEditor, 0.03);
  presentSheet();
  host.dispatch().mainQueue().asyncAfter(0.07, [&] { controller.stop(); });
  const int readsBefore = desktop->reads();
  host.advance(1);
  EXPECT_LE(desktop->reads() - readsBefore, 2);
  EXPECT_EQ(pointer(), kStart);
}

TEST_F(CursorSnappingTest, ActivatingTwiceKeepsTheWatchAndAnotherProfileRestarts) {
  activate(Profile{"defaultButton", true, true});
  presentSheet();
  host.advance(0.5);
  ASSERT_TRUE(controller.hasSession());
  const uint64_t generation = controller.generation();
  controller.activate(kEditor, Profile{"defaultButton", true, true}, true);
  EXPECT_EQ(controller.generation(), generation);
  EXPECT_TRUE(controller.hasSession());
  controller.activate(kEditor, Profile{"defaultButton", false, true}, true);
  EXPECT_GT(controller.generation(), generation);
  EXPECT_FALSE(controller.hasSession());
  // Not trusted, or not allowed: everything stops.
  host.permissions().setProcessTrusted(false);
  controller.activate(kEditor, Profile{"closeButton", false, true}, true);
  EXPECT_FALSE(controller.hasContext());
}

TEST_F(CursorSnappingTest, SwitchingAwayFromAMinimisedSnappedWindowReturnsThePointer) {
  controller.activate(kEditor, Profile{"closeButton", true, true}, true);
  host.advance(1);
  const Rect close = *host.desktop().frameOf("editorMain.close");
  ASSERT_EQ(pointer(), (Point{close.x + close.width / 2, close.y + close.height / 2}));
  ASSERT_TRUE(controller.hasSession());
  host.desktop().setAttributeValue(host.desktop().element("editorMain"), "AXMinimized", true);
  host.workspace().activate(kOther);
  controller.activate(kOther, Profile{"none", false, false}, true);
  host.advance(0.5);
  // The movement rule holds for the newly activated application.
  EXPECT_EQ(pointer(), kStart);
  EXPECT_FALSE(controller.hasContext());
}

TEST(CursorSnappingMotionTest, AGlideEasesOutAndGivesWayToTheUser) {
  sim::SimulatedHost host;
  CursorSnappingMotion motion(host.eventSystem(), host.dispatch());
  host.eventSystem().warpCursor(Point{0, 0});
  motion.move(Point{100, 200}, false, [] { return true; });
  host.advance(0.015);
  // 1 − 0.9³ of the way.
  EXPECT_NEAR(host.eventSystem().cursorPosition().x, 27.1, 1e-9);
  EXPECT_NEAR(host.eventSystem().cursorPosition().y, 54.2, 1e-9);
  host.advance(0.15);
  EXPECT_EQ(host.eventSystem().cursorPosition(), (Point{100, 200}));
  EXPECT_FALSE(motion.isGliding());

  // The user moves more than 8 points away from the last step: the glide ends there.
  motion.move(Point{0, 0}, false, [] { return true; });
  host.advance(0.015);
  host.eventSystem().warpCursor(Point{300, 300});
  host.advance(0.2);
  EXPECT_EQ(host.eventSystem().cursorPosition(), (Point{300, 300}));

  // A refused move still stops a running glide; nothing moves.
  motion.move(Point{0, 0}, false, [] { return true; });
  motion.move(Point{50, 50}, true, [] { return false; });
  host.advance(0.3);
  EXPECT_EQ(host.eventSystem().cursorPosition(), (Point{300, 300}));
}

}  // namespace cursor_snapping_tests
