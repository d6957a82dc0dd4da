#include <gtest/gtest.h>

#include "app/windows/WindowActionController.h"
#include "app/windows/WindowSnapRegistry.h"
#include "core/vocabulary/WindowRadialGeometry.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/windows/EditorDesktop.h"
#include "tests/app/windows/FakeWindowEngine.h"

namespace corvane {
namespace window_panel_session_test {

using platform::Event;
using platform::EventField;
using platform::EventType;
using testing::FakeWindowEngine;
using windowports::WindowActionResult;
using windowports::WindowSlotActionOutcome;
using C = WindowPanelCommand;

struct RecordingPresenter final : windowports::WindowPanelPresenter {
  std::vector<Panel> presented;
  std::vector<std::optional<size_t>> selections;
  std::vector<std::pair<std::vector<Rect>, double>> previews;
  std::vector<bool> hides;
  void present(const Panel& panel) override { presented.push_back(panel); }
  void select(std::optional<size_t> cell) override { selections.push_back(cell); }
  void showPreviews(const std::vector<Rect>& frames, double border) override { previews.emplace_back(frames, border); }
  void hide(bool animated) override { hides.push_back(animated); }
};

struct RecordingHUD final : windowports::WindowResultFeedbackPort {
  std::vector<std::string> shown;
  void show(const std::string& text) override { shown.push_back(text); }
  void hide() override {}
};

// Display (0,0,1440,900) with a 25-point menu bar: visible (0,0,1440,875) bottom-left. The
// editor's window 42 has the window-list bounds (200,100,800,600), bottom-left (200,200,800,600).
struct WindowPanelSessionTest : ::testing::Test {
  sim::SimulatedHost host;
  std::shared_ptr<FakeWindowEngine> engine = std::make_shared<FakeWindowEngine>(host);
  RecordingPresenter presenter;
  RecordingHUD hud;
  WindowSnapRegistry registry{nullptr};
  std::unique_ptr<WindowActionController> controller;
  std::vector<WindowActionResult> results;
  std::vector<Point> warps;
  int trackingChanges = 0;
  const Rect original{200, 200, 800, 600};

  void SetUp() override {
    testing::addEditorOnPanelDisplay(host);
    engine->desk.windows[42] = {original};
    engine->available = {C::cancel(), C::fullScreen(), C::layout(WindowLayout::leftHalf),
                         C::layout(WindowLayout::rightHalf), C::minimize()};
    // The engine remembers a window's frame before a layout moves it.
    engine->onRememberHook = [this](const windowports::WindowTarget& t) {
      registry.registerWindow(t, std::nullopt, *engine->desk.environment().frame(t), Rect(0, 0, 720, 875));
    };
    controller = std::make_unique<WindowActionController>(host, engine, &hud, true, &presenter);
    controller->onResult = [this](WindowActionResult r) { results.push_back(r); };
    controller->warpPointer = [this](Point p) { warps.push_back(p); };
    controller->onTrackingChange = [this] { ++trackingChanges; };
    host.advance(0.01);
  }

  void begin(WindowLayoutPanelStyle style, std::optional<bool> live = false, Point anchor = {700, 500}) {
    controller->beginSession(WindowManagementConfirmation::release(3), "D1", false, style, live, anchor, std::nullopt,
                             [](const std::optional<std::string>&) { return TrackpadGestureOptions{}; });
  }
  // Screen point (y up) → an event at its event location.
  std::optional<bool> pointer(Point screen, EventType type = EventType::otherMouseDragged) {
    Event e(type);
    e.setLocation(Point{screen.x, 900 - screen.y});
    return controller->handleEvent(type, e, "D1");
  }
  void buttonUp(int64_t button, Point screen, const std::optional<std::string>& device = "D1") {
    Event e(EventType::otherMouseUp);
    e.setLocation(Point{screen.x, 900 - screen.y});
    e.setIntegerField(EventField::mouseEventButtonNumber, button - 1);
    controller->handleEvent(EventType::otherMouseUp, e, device);
  }
};

TEST_F(WindowPanelSessionTest, ARadialChordPreviewsTheLeftHalfAndTheLeaderReleaseAppliesIt) {
  begin(WindowLayoutPanelStyle::radial);
  EXPECT_EQ(trackingChanges, 1);
  host.advance(0.01);
  auto s = controller->sessionSnapshot();
  ASSERT_TRUE(s && s->target);
  EXPECT_EQ(s->target->id.element->element(), 42u);
  EXPECT_EQ(s->workArea, Rect(0, 0, 1440, 875));
  EXPECT_EQ(s->panelFrame, Rect(571, 371, 258, 258));
  EXPECT_TRUE(warps.empty());
  ASSERT_EQ(presenter.presented.size(), 1u);
  EXPECT_EQ(presenter.presented[0].frame, Rect(551, 351, 298, 298));  // grown by the 20-point margin

  EXPECT_EQ(pointer(Point{600, 527}), false);
  s = controller->sessionSnapshot();
  EXPECT_EQ(s->selectedCell, 16u);
  EXPECT_EQ(s->selected, C::layout(WindowLayout::leftHalf));
  host.runDue();
  ASSERT_FALSE(presenter.previews.empty());
  EXPECT_EQ(presenter.previews.back(), (std::pair{std::vector<Rect>{Rect(0, 0, 720, 875)}, 4.0}));

  buttonUp(4, Point{600, 527});  // the chord's other button: the session goes on
  EXPECT_TRUE(controller->hasSession());
  buttonUp(3, Point{600, 527}, "D2");  // another device
  EXPECT_TRUE(controller->hasSession());
  buttonUp(3, Point{600, 527});
  EXPECT_FALSE(controller->hasSession());
  host.advance(1);
  EXPECT_EQ(engine->desk.windows[42].frame, Rect(0, 0, 720, 875));
  EXPECT_GT(engine->desk.setsOf(42), 1);  // animated
  EXPECT_EQ(results, std::vector{WindowActionResult::applied});
  auto remembered = registry.originalFrame(engine->targetFor(42).id);
  ASSERT_TRUE(remembered);
  EXPECT_EQ(remembered->original, original);
  EXPECT_EQ(presenter.hides, std::vector<bool>{true});
}

TEST_F(WindowPanelSessionTest, AReleaseBeforeThePanelCommitsCancelOrTheFlickedCell) {
  begin(WindowLayoutPanelStyle::radial);
  buttonUp(3, Point{700, 500});  // no movement: cancel
  host.advance(1);
  EXPECT_FALSE(controller->hasSession());
  EXPECT_TRUE(presenter.presented.empty());
  EXPECT_EQ(engine->desk.windows[42].frame, original);
  EXPECT_TRUE(results.empty());

  begin(WindowLayoutPanelStyle::radial);
  pointer(Point{600, 527});  // a flick before the panel is shown
  buttonUp(3, Point{600, 527});
  EXPECT_TRUE(controller->hasSession());  // the presentation commits
  host.advance(1);
  EXPECT_TRUE(presenter.presented.empty());
  EXPECT_EQ(engine->desk.windows[42].frame, Rect(0, 0, 720, 875));
}

TEST_F(WindowPanelSessionTest, ThePanelNearAnEdgePullsThePointerToItsCentre) {
  begin(WindowLayoutPanelStyle::radial, false, Point{1400, 500});
  host.advance(0.01);
  const auto s = controller->sessionSnapshot();
  ASSERT_TRUE(s && s->panelFrame);
  EXPECT_EQ(s->panelFrame->maxX(), 1428);  // inside the visible frame inset by 12
  EXPECT_EQ(s->anchor, (Point{1299, 500}));
  ASSERT_EQ(warps.size(), 1u);
  EXPECT_EQ(warps[0], (Point{1299, 400}));
}

TEST_F(WindowPanelSessionTest, OtherPressesCancelAndUnavailableCellsSelectNothing) {
  begin(WindowLayoutPanelStyle::radial);
  host.advance(0.01);
  // The top sector of the inner ring is not available here.
  pointer(Point{700, 550});
  EXPECT_FALSE(controller->sessionSnapshot()->selectedCell);
  pointer(Point{700, 502});  // back inside the dead zone: the centre is no cell
  EXPECT_FALSE(controller->sessionSnapshot()->selectedCell);
  Event down(EventType::rightMouseDown);
  EXPECT_EQ(controller->handleEvent(EventType::rightMouseDown, down, "D1"), std::nullopt);
  EXPECT_FALSE(controller->hasSession());
  host.advance(1);
  EXPECT_EQ(presenter.hides.size(), 1u);
  EXPECT_TRUE(results.empty());
}

TEST_F(WindowPanelSessionTest, LiveLayoutsMoveTheWindowWhileSelectingAndAreNotRepeated) {
  begin(WindowLayoutPanelStyle::radial, true);
  host.advance(0.01);
  pointer(Point{600, 527});
  host.advance(1);
  EXPECT_EQ(engine->desk.windows[42].frame, Rect(0, 0, 720, 875));
  EXPECT_TRUE(presenter.previews.back().first.empty());  // no previews with live layouts
  const auto setsBefore = engine->desk.sets.size();
  buttonUp(3, Point{600, 527});
  host.advance(1);
  EXPECT_EQ(engine->desk.sets.size(), setsBefore);
  EXPECT_TRUE(engine->sessionCommands.empty());
}

TEST_F(WindowPanelSessionTest, AFailingSlotActionShowsTheFailureAndANotApplicableOneStaysSilent) {
  auto outcome = WindowSlotActionOutcome::failed;
  controller->performRadialSystemAction = [&outcome](SystemControlAction action) {
    EXPECT_EQ(action, SystemControlAction::showDesktop);
    return outcome;
  };
  for (auto expected : {WindowActionResult::failed, WindowActionResult::unavailable, WindowActionResult::applied}) {
    begin(WindowLayoutPanelStyle::radial);
    host.advance(0.01);
    const auto id = controller->sessionSnapshot()->id;
    controller->commitSession(C::showDesktop(), id);
    host.advance(0.01);
    EXPECT_EQ(results.back(), expected);
    EXPECT_FALSE(presenter.hides.back());  // the panel goes at once, no fade
    outcome = outcome == WindowSlotActionOutcome::failed ? WindowSlotActionOutcome::notApplicable
                                                         : WindowSlotActionOutcome::done;
  }
  EXPECT_EQ(hud.shown.size(), 1u);
}

TEST_F(WindowPanelSessionTest, AStaleSessionsWorkDoesNothingForTheNextOne) {
  begin(WindowLayoutPanelStyle::radial);
  const auto first = controller->sessionSnapshot()->id;
  begin(WindowLayoutPanelStyle::grid);
  host.advance(0.01);
  ASSERT_EQ(presenter.presented.size(), 1u);
  EXPECT_EQ(presenter.presented[0].style, WindowLayoutPanelStyle::grid);
  controller->commitSession(C::layout(WindowLayout::leftHalf), first);  // not the current session
  EXPECT_TRUE(controller->hasSession());
  EXPECT_TRUE(controller->cancelSession());
  EXPECT_FALSE(controller->cancelSession());
}

struct RecordingTraces final : windowports::WindowSessionTracePort {
  std::optional<std::string> capture = "TRACE-1";
  std::vector<TrackpadRadialTraceDetail> details;
  std::optional<std::string> activeCaptureID() const override { return capture; }
  void record(const std::string& traceID, const TrackpadRadialTraceDetail& detail) override {
    EXPECT_EQ(traceID, "TRACE-1");
    details.push_back(detail);
  }
};

TEST_F(WindowPanelSessionTest, ATrackpadSessionFollowsTheFingersAndTracesItselfIntoACapture) {
  RecordingTraces traces;
  controller->diagnostics = &traces;
  controller->beginSession(WindowManagementConfirmation::touchRelease(), std::nullopt, false, std::nullopt, false,
                           Point{700, 500}, 7, [](const std::optional<std::string>&) { return TrackpadGestureOptions{}; });
  host.advance(0.01);
  auto s = controller->sessionSnapshot();
  ASSERT_TRUE(s && s->panelFrame);
  EXPECT_EQ(s->style, WindowLayoutPanelStyle::radial);  // the options' style
  // A button session would ignore a touch offset; this one selects at anchor + offset.
  int haptics = 0;
  controller->performRadialHaptic = [&haptics] { ++haptics; };
  EXPECT_TRUE(controller->updatePointer(Size{-100, 27}, Point{}));
  EXPECT_EQ(controller->sessionSnapshot()->selected, C::layout(WindowLayout::leftHalf));
  ASSERT_FALSE(warps.empty());
  EXPECT_EQ(warps.back(), (Point{600, 373}));  // the pointer goes with the fingers
  host.runDue();
  EXPECT_EQ(haptics, 1);
  EXPECT_TRUE(controller->cancelSession(false, true, 950));
  ASSERT_EQ(traces.details.size(), 3u);
  using P = TrackpadRadialTraceDetail::Phase;
  EXPECT_EQ(traces.details[0].phase, P::presentationRequested);
  EXPECT_EQ(traces.details[1].phase, P::presentationReady);
  EXPECT_EQ(traces.details[2].phase, P::presentationCancelled);
  EXPECT_EQ(traces.details[2].sourceLine, 950);
  EXPECT_EQ(traces.details[2].interactionID, 7u);
  EXPECT_EQ(traces.details[2].presentationID, s->id.uuidString());

  // Button sessions are never traced, and neither is a session of another capture.
  begin(WindowLayoutPanelStyle::radial);
  controller->cancelSession();
  EXPECT_EQ(traces.details.size(), 3u);
}

TEST_F(WindowPanelSessionTest, TheTargetWindowClosingCancelsTheSessionAndForgetsIt) {
  engine->elements[42] = host.desktop().windowElement(42);
  begin(WindowLayoutPanelStyle::grid);
  host.advance(0.01);
  ASSERT_EQ(presenter.presented.size(), 1u);  // the panel observes its target
  host.desktop().closeWindow(42);
  host.advance(0.1);
  EXPECT_FALSE(controller->hasSession());
  ASSERT_EQ(engine->forgotten.size(), 1u);
  EXPECT_EQ(engine->forgotten[0].nativeWindowNumber, 42);
}

// One of the program's own windows as the target: its close, which the interface reports by
// number, ends the session and forgets the window; another window's close changes nothing.
TEST_F(WindowPanelSessionTest, TheOwnTargetWindowClosingCancelsTheSessionAndForgetsIt) {
  engine->ownWindows.insert(42);
  begin(WindowLayoutPanelStyle::grid);
  host.advance(0.01);
  ASSERT_EQ(presenter.presented.size(), 1u);
  controller->ownWindowWillClose(7);
  host.advance(0.1);
  EXPECT_TRUE(controller->hasSession());
  controller->ownWindowWillClose(42);
  host.advance(0.1);
  EXPECT_FALSE(controller->hasSession());
  ASSERT_EQ(engine->forgotten.size(), 1u);
  EXPECT_EQ(engine->forgotten[0].element->element(), 42u);
}

// The target's application quitting ends a session.
TEST_F(WindowPanelSessionTest, TheTargetsApplicationQuittingEndsTheSession) {
  begin(WindowLayoutPanelStyle::grid);
  host.advance(0.1);
  ASSERT_EQ(presenter.presented.size(), 1u);
  ASSERT_TRUE(controller->hasSession());
  host.desktop().quitApplication(501);
  host.advance(0.1);
  EXPECT_FALSE(controller->hasSession());
}

// So does a change of the displays: the panel's place and the layouts' screens are gone.
TEST_F(WindowPanelSessionTest, ADisplayChangeEndsTheSession) {
  begin(WindowLayoutPanelStyle::grid);
  host.advance(0.1);
  ASSERT_TRUE(controller->hasSession());
  sim::SimDisplay display;
  display.bounds = Rect(0, 0, 1280, 800);
  host.displays().setDisplays({display});
  host.advance(0.1);
  EXPECT_FALSE(controller->hasSession());
}

}  // namespace window_panel_session_test
}  // namespace corvane
