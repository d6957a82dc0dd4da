// The heads-up windows as the program makes them: the application model on the simulated host,
// the windows over it (offscreen Qt), and input from the simulated mouse and trackpad.
#include <gtest/gtest.h>

// The application model (its window models have members named `slots`) before Qt.
#include "tests/app/shell/AppModelTrackpadFixture.h"

#include <QApplication>
#include <functional>

#include "core/config/RadialWheelConfiguration.h"
#include "core/config/RadialWheelSlot.h"
#include "core/foundation/Localization.h"
#include "tests/support/SourceDir.h"
#include "ui/hud/MotionScrollFeedbackWindow.h"
#include "ui/hud/ProgramHUDWindows.h"
#include "ui/hud/ScreenZoomHUDWindow.h"
#include "ui/hud/VolumeHUDWindow.h"
#include "ui/hud/WindowActionFeedbackHUDWindow.h"

namespace corvane::ui {
namespace {

QApplication& programHUDApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tests_ui_hud";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                      : new QApplication(argc, argv);
  return *app;
}

class ProgramHUDs : public shell_test::AppModelTrackpadFixture {
 protected:
  ProgramHUDs() { programHUDApplication(); }
  ~ProgramHUDs() override { windows.reset(); }

  // The program's windows over the started model, as ui/main makes them.
  void makeWindows() { windows = std::make_unique<ProgramHUDWindows>(*model, host.displays()); }

  // The mouse's one mapping in the global profile.
  void mapOnly(int64_t button, MappingAction action) {
    auto c = model->store().configuration();
    for (auto& p : c.profiles) {
      if (!p.applicationBundleID) p.buttonRules = {ButtonRule{shell_test::buttonMapping(button, std::move(action))}};
    }
    model->store().save(c);
    host.runDue();
  }

  void click(int button) {
    inject(shell_test::EventType::otherMouseDown, button);
    inject(shell_test::EventType::otherMouseUp, button);
    QApplication::processEvents();
  }

  // Advances the simulated time in small steps until `done` holds, at most `limit` seconds.
  bool waitFor(const std::function<bool()>& done, double limit) {
    for (double waited = 0; waited <= limit; waited += 0.05) {
      QApplication::processEvents();
      if (done()) return true;
      host.advance(0.05);
    }
    return false;
  }

  ScopedLocalization localization{
      {[] { return std::optional<std::string>("en"); }, [] { return std::vector<std::string>{"en"}; },
       [] { return std::string("en_US"); }},
      std::filesystem::path(test_support::sourceDir()) / "resources"};
  std::unique_ptr<ProgramHUDWindows> windows;
};

TEST_F(ProgramHUDs, AScreenZoomMappingShowsTheZoomHUDAtEachLevel) {
  start();
  makeWindows();
  plugMouse();
  mapOnly(4, MappingAction::zoom(ZoomAction::screenZoomIn));
  ScreenZoomHUDWindow& hud = windows->screenZoom();
  EXPECT_FALSE(hud.isVisible());

  click(4);
  ASSERT_TRUE(hud.isVisible());
  EXPECT_EQ(hud.size(), QSize(427, 49)) << "470 × 54 at one zoom step";
  EXPECT_EQ(hud.accessibleName().toStdString(), localizedString("zoom.hud.manual"));
  click(4);
  EXPECT_EQ(hud.size(), QSize(392, 45)) << "470 × 54 at two zoom steps";

  mapOnly(4, MappingAction::zoom(ZoomAction::screenZoomOut));
  click(4);
  EXPECT_TRUE(hud.isVisible());
  EXPECT_EQ(hud.size(), QSize(427, 49));
  click(4);
  EXPECT_FALSE(hud.isVisible()) << "zoomed out to the start: the session is over";
}

TEST_F(ProgramHUDs, AVolumeKeyTheProgramStepsItselfShowsTheVolumeHUD) {
  start();
  makeWindows();
  plugMouse();
  auto speakers = *host.audio().device(2);
  speakers.properties[{platform::AudioSelector::volumeScalar, platform::AudioScope::output, 0}].value = 0.5;
  host.audio().setDevice(speakers);
  mapOnly(4, MappingAction::system(SystemAction::volumeUp));
  VolumeHUDWindow& hud = windows->volume();
  EXPECT_FALSE(hud.isVisible());

  click(4);
  ASSERT_TRUE(hud.isVisible());
  EXPECT_EQ(hud.accessibleDescription(), "56%");
  EXPECT_TRUE(hud.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(waitFor([&] { return !hud.isVisible(); }, 1.5)) << "hidden 1.35 s after the last step";
}

// The icon follows the scroll's behaviour; the cursor is hidden exactly while the icon shows.
TEST_F(ProgramHUDs, AMotionScrollShowsTheIconOfItsBehaviourInsteadOfThePointer) {
  start();
  makeWindows();
  plugMouse();
  struct Case {
    ScrollBehavior behavior;
    MotionScrollFeedbackModel::Icon icon;
  };
  for (const auto& c : {Case{ScrollBehavior::verticalOnly, MotionScrollFeedbackModel::Icon::axisVertical},
                        Case{ScrollBehavior::horizontalOnly, MotionScrollFeedbackModel::Icon::axisHorizontal},
                        Case{ScrollBehavior::verticalAndHorizontal, MotionScrollFeedbackModel::Icon::free}}) {
    SCOPED_TRACE(static_cast<int>(c.behavior));
    ScrollSpec spec = ScrollSpec::withDirection(ScrollDirection::autoDirection);
    spec.behavior = c.behavior;
    mapOnly(3, MappingAction::configuredScroll(spec));
    host.eventSystem().warpCursor({500, 300});
    MotionScrollFeedbackWindow& icon = windows->motionScroll();

    inject(shell_test::EventType::otherMouseDown, 3);
    QApplication::processEvents();
    ASSERT_TRUE(icon.isVisible());
    EXPECT_EQ(icon.current().icon, c.icon);
    EXPECT_EQ(icon.geometry(), QRect(484, 284, 32, 32)) << "centred on the pointer";
    EXPECT_TRUE(host.eventSystem().isCursorHidden());
    // Released without motion, the scroll stays on until the next press of the mouse.
    inject(shell_test::EventType::otherMouseUp, 3);
    QApplication::processEvents();
    EXPECT_TRUE(icon.isVisible());
    click(4);
    EXPECT_FALSE(icon.isVisible());
    EXPECT_FALSE(host.eventSystem().isCursorHidden());
  }
}

// Switching the program off in the middle of a motion scroll gives the pointer back.
TEST_F(ProgramHUDs, TurningTheProgramOffDuringAMotionScrollShowsThePointerAgain) {
  start();
  makeWindows();
  plugMouse();
  mapOnly(3, MappingAction::configuredScroll(ScrollSpec::withDirection(ScrollDirection::autoDirection)));
  inject(shell_test::EventType::otherMouseDown, 3);
  QApplication::processEvents();
  ASSERT_TRUE(windows->motionScroll().isVisible());
  ASSERT_TRUE(host.eventSystem().isCursorHidden());
  model->setEnabled(false);
  host.runDue();
  QApplication::processEvents();
  EXPECT_FALSE(windows->motionScroll().isVisible());
  EXPECT_FALSE(host.eventSystem().isCursorHidden());
}

// A trackpad swipe that moves the window under the pointer to the next Space; the result HUD
// shows the text of its result and goes after its time.
class ProgramResultHUD : public ProgramHUDs {
 protected:
  void expectResult(Desktop desktop, const std::string& key, bool warning, double shownFor) {
    startOn(desktop);
    makeWindows();
    mapTrackpad(TrackpadGesture::swipeRight, MappingAction::systemControl(SystemControlAction::moveWindowRightSpace));
    WindowActionFeedbackHUDWindow* hud = windows->windowActionResult();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->isVisible());
    swipeRight(0);
    ASSERT_TRUE(waitFor([&] { return hud->isVisible(); }, 5)) << "the result HUD never showed";
    const std::string text = localizedString(key);
    EXPECT_NE(text, key) << "the text is in the table";
    EXPECT_EQ(hud->accessibleName().toStdString(), text);
    EXPECT_EQ(hud->displayedText().startsWith(QString::fromUtf8("\u26A0 ")), warning);
    EXPECT_TRUE(waitFor([&] { return !hud->isVisible(); }, shownFor + 0.2));
  }
};

// On the last Space there is none to the right: the compact text, for 2 s.
TEST_F(ProgramResultHUD, ASpaceBoundaryShowsItsCompactText) {
  expectResult({1, false, true}, "trackpad.spaceBoundary.right", false, 2.0);
}

// An application that never comes forward lets go of the title bar and the move fails: the
// warning form, for 4 s.
TEST_F(ProgramResultHUD, AFailedMoveShowsTheWarning) {
  expectResult({0, true, true}, "windowManagement.result.failed", true, 4.0);
}

// A radial wheel opened with a mouse button, one of whose slots opens an application; the
// release on that slot runs it. An application that cannot be found shows the failure HUD; one
// that opens shows nothing.
class RadialSlotResultHUD : public ProgramHUDs {
 protected:
  static constexpr size_t kSlot = 16;  // left of the centre, in the inner ring

  void mapWheelSlotOpening(const std::string& bundleIdentifier) {
    auto c = model->store().configuration();
    RadialWheelConfiguration wheel;
    wheel.slots = defaultRadialWheelSlots();
    wheel.secondarySlots = RadialWheelConfiguration::defaultSecondarySlots();
    MouseMapping open;
    open.trigger.sourceButton = 2;
    open.action = MappingAction::openApplication(bundleIdentifier, std::nullopt);
    wheel.slots.at(kSlot) = RadialWheelSlot{RadialWheelSlot::Action::mapping(open), "Open"};
    ASSERT_TRUE(wheel.isValid());
    for (auto& p : c.profiles) {
      if (p.applicationBundleID) continue;
      TrackpadGestureOptions options = p.trackpadGestureOptions.value_or(TrackpadGestureOptions());
      options.layoutPanelStyle = WindowLayoutPanelStyle::radial;
      options.radialWheel = wheel;
      p.trackpadGestureOptions = options;
      p.buttonRules = {ButtonRule{shell_test::buttonMapping(3, MappingAction::windowManagement())}};
    }
    model->store().save(c);
    host.runDue();
  }

  // Presses button 3 over the editor, moves onto the slot and lets go there.
  void releaseOnTheSlot() {
    const Point anchor{700, 400};  // event location; the panel centres on it
    host.eventSystem().warpCursor(anchor);
    inject(shell_test::EventType::otherMouseDown, 3);
    host.advance(0.5);
    QApplication::processEvents();
    host.eventSystem().warpCursor(Point{anchor.x - 100, anchor.y - 27});
    inject(shell_test::EventType::otherMouseDragged, 3);
    inject(shell_test::EventType::otherMouseUp, 3);
    QApplication::processEvents();
  }

  size_t openedApplications() {
    size_t n = 0;
    for (const auto& r : host.workspace().requests()) n += r.kind == sim::SimWorkspace::Request::Kind::openApplication;
    return n;
  }
};

TEST_F(RadialSlotResultHUD, AFailingSlotActionShowsTheFailureAndADoneOneShowsNothing) {
  startOn({0, false, true});
  makeWindows();
  plugMouse();
  host.workspace().install("com.example.notes", "/Applications/Notes.app");
  WindowActionFeedbackHUDWindow* hud = windows->windowActionResult();
  ASSERT_NE(hud, nullptr);

  mapWheelSlotOpening("com.example.notes");
  releaseOnTheSlot();
  EXPECT_FALSE(waitFor([&] { return hud->isVisible(); }, 1)) << "an action that ran shows no result";
  EXPECT_EQ(openedApplications(), 1u) << "the slot's action ran";

  mapWheelSlotOpening("com.example.missing");
  releaseOnTheSlot();
  ASSERT_TRUE(waitFor([&] { return hud->isVisible(); }, 2)) << "the failure HUD never showed";
  EXPECT_EQ(hud->accessibleName().toStdString(), localizedString("windowManagement.result.failed"));
  EXPECT_EQ(openedApplications(), 1u);
}

}  // namespace
}  // namespace corvane::ui
