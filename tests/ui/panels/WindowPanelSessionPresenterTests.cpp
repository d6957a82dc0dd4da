// The window panel session drawn: a radial chord on the simulated host opens the real radial
// panel at the session's place, the pointer moves its selection and the release lays the window
// out through the real engine.
#include "app/eventtap/EventTapEngine.h"
#include "app/windows/WindowManagementRuntime.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/eventtap/EventTapFixture.h"
#include "tests/app/windows/EditorDesktop.h"
#include "ui/panels/WindowManagementPanel.h"
#include "ui/panels/WindowPanelSessionPresenter.h"
#include "ui/panels/WindowRadialPanel.h"

#include <gtest/gtest.h>

#include "tests/ui/panels/PanelsTestApplication.h"

namespace corvane::ui {
namespace window_panel_session_presenter_test {

using platform::EventType;

struct WindowPanelSessionPresenterTest : ::testing::Test {
  sim::SimulatedHost host;
  std::unique_ptr<WindowPanelSessionPresenter> presenter;
  std::unique_ptr<WindowManagementRuntime> runtime;
  std::unique_ptr<EventTapEngine> tap;

  void SetUp() override {
    panelsApplication();
    testing::addEditorOnPanelDisplay(host);
    presenter = std::make_unique<WindowPanelSessionPresenter>(host.displays(), [] { return true; });
    WindowManagementRuntime::Collaborators collaborators;
    collaborators.presenter = presenter.get();
    runtime = std::make_unique<WindowManagementRuntime>(host, collaborators);
    tap = std::make_unique<EventTapEngine>(
        host, EventTapCollaborators{nullptr, &runtime->eventTapSessions(), nullptr, nullptr, nullptr});
    tap->start();
    host.advance(0.01);
  }
  void TearDown() override {
    tap.reset();
    runtime.reset();
    presenter.reset();
  }
  void configure(WindowLayoutPanelStyle style) {
    auto& settings = runtime->eventTapSessions().sessionSettings;
    settings.style = style;
    settings.liveLayouts = false;
    settings.resolver = [](const std::optional<std::string>&) { return TrackpadGestureOptions{}; };
    tap->applyConfiguration(eventtap_test::configurationWith({eventtap_test::mapping(
                                3, MappingAction::windowManagement(), ButtonPressKind::single, 4)}),
                            {eventtap_test::makeDevice("D1")}, std::string("com.example.editor"));
    host.advance(0.01);
  }
  // The chord (button 3, then 4) at event location (700, 400): screen (700, 500).
  void pressChord() {
    host.eventSystem().warpCursor(Point{700, 400});
    inject(EventType::otherMouseDown, 3, Point{700, 400});
    inject(EventType::otherMouseDown, 4, Point{700, 400});
    host.advance(0.05);
  }
  void inject(EventType type, int64_t button, Point at) { testing::injectButtonEvent(host, type, button, at); }
};

TEST_F(WindowPanelSessionPresenterTest, ARadialChordShowsTheWheelSelectsASectorAndAppliesIt) {
  configure(WindowLayoutPanelStyle::radial);
  pressChord();
  WindowRadialPanel* panel = presenter->radialPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  // The wheel (571,371,258,258) grown by its 20-point margin, in the top-left space.
  EXPECT_EQ(panel->geometry(), QRect(551, 251, 298, 298));
  EXPECT_FALSE(panel->radialView()->face().selectedCell());

  inject(EventType::otherMouseDragged, 3, Point{600, 373});  // screen (600, 527): the left half
  host.runDue();
  ASSERT_TRUE(panel->radialView()->face().selectedCell());
  EXPECT_EQ(*panel->radialView()->face().selectedCell(), 16);
  EXPECT_EQ(panel->radialView()->face().command(16), WindowPanelCommand::layout(WindowLayout::leftHalf));
  ASSERT_TRUE(presenter->previews());
  ASSERT_EQ(presenter->previews()->count(), 1u);
  EXPECT_EQ(presenter->previews()->preview(0).window().currentFrame(), Rect(0, 0, 720, 875));

  inject(EventType::otherMouseUp, 4, Point{600, 373});
  inject(EventType::otherMouseUp, 3, Point{600, 373});
  host.advance(2);
  EXPECT_EQ(host.desktop().window(42)->frame, Rect(0, 25, 720, 875));
  EXPECT_EQ(presenter->radialPanel(), nullptr);
  EXPECT_EQ(presenter->previews(), nullptr);
}

TEST_F(WindowPanelSessionPresenterTest, AGridSessionShowsTheGridPanel) {
  configure(WindowLayoutPanelStyle::grid);
  pressChord();
  ASSERT_NE(presenter->gridPanel(), nullptr);
  EXPECT_TRUE(presenter->gridPanel()->isVisible());
  const auto session = runtime->actions().sessionSnapshot();
  ASSERT_TRUE(session && session->panelFrame);
  EXPECT_EQ(presenter->gridPanel()->width(), static_cast<int>(std::lround(session->panelFrame->absWidth())));
  inject(EventType::otherMouseUp, 3, Point{700, 400});
  host.advance(1);
  EXPECT_EQ(presenter->gridPanel(), nullptr);
  EXPECT_EQ(host.desktop().window(42)->frame, Rect(200, 100, 800, 600)) << "released on no cell: nothing changes";
}

}  // namespace window_panel_session_presenter_test
}  // namespace corvane::ui
