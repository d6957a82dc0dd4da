// Window management as the application model builds it, end to end on the simulated host: a
// chord held on the event system opens a radial panel session through the event tap engine's
// window port, the pointer selects a sector of the real wheel model, and the leader's release
// lays the window out through the real engine, animated, with its original frame in the
// process's snap registry.
#include "app/windows/WindowManagementRuntime.h"

#include <gtest/gtest.h>

#include "app/actions/ActionExecutor.h"
#include "app/diagnostics/DiagnosticStore.h"
#include "app/eventtap/EventTapEngine.h"
#include "core/diagnostics/DiagnosticCodeCatalog.h"
#include "app/panels/WindowRadialFaceModel.h"
#include "core/titles/RadialSlotPresentation.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/eventtap/EventTapFixture.h"
#include "tests/app/windows/EditorDesktop.h"

namespace corvane {
namespace window_management_runtime_test {

using platform::EventType;
using windowengine::WindowActionResult;
using C = WindowPanelCommand;

// Builds the wheel model a radial panel draws for each presented panel, and keeps its selection.
struct WheelPresenter final : windowports::WindowPanelPresenter {
  std::vector<Panel> presented;
  std::unique_ptr<panels::WindowRadialFaceModel> wheel;
  std::vector<std::vector<Rect>> previews;
  int hides = 0;
  void present(const Panel& panel) override {
    presented.push_back(panel);
    std::optional<std::vector<RadialSlotPresentation>> items;
    if (panel.radialConfiguration) items = RadialSlotPresentation::forWheel(panel.radialConfiguration);
    wheel = std::make_unique<panels::WindowRadialFaceModel>(panel.available, false, items);
    select(panel.selectedCell);
  }
  void select(std::optional<size_t> cell) override {
    if (wheel) wheel->setSelectedCell(cell ? std::optional<int>(static_cast<int>(*cell)) : std::nullopt);
  }
  void showPreviews(const std::vector<Rect>& frames, double) override { previews.push_back(frames); }
  void hide(bool) override { ++hides; }
};

// Display (0,0,1440,900) with a 25-point menu bar; the editor's window 42 at window-list bounds
// (200,100,800,600), i.e. (200,200,800,600) bottom-left.
struct WindowManagementRuntimeTest : ::testing::Test {
  sim::SimulatedHost host;
  WheelPresenter presenter;
  // Built as the application model's window-session factory builds it: one call, and the event
  // tap engine's window port owns the runtime.
  std::unique_ptr<WindowManagementSessions> sessions;
  WindowManagementRuntime* runtime = nullptr;
  std::unique_ptr<EventTapEngine> tap;
  std::vector<WindowActionResult> results;

  void SetUp() override {
    testing::addEditorOnPanelDisplay(host);
    WindowManagementRuntime::Collaborators collaborators;
    collaborators.presenter = &presenter;
    collaborators.trackpadOptions = [] {
      TrackpadGestureOptions options;
      options.layoutPanelStyle = WindowLayoutPanelStyle::radial;
      options.liveWindowLayouts = false;  // the layout is previewed and applied at the release
      return options;
    };
    sessions = makeWindowManagement(host, collaborators);
    runtime = &sessions->runtime();
    runtime->actions().onResult = [this](WindowActionResult r) { results.push_back(r); };
    tap = std::make_unique<EventTapEngine>(host,
                                           EventTapCollaborators{nullptr, sessions.get(), nullptr, nullptr, nullptr});
    tap->start();
    tap->applyConfiguration(eventtap_test::configurationWith({eventtap_test::mapping(
                                3, MappingAction::windowManagement(), ButtonPressKind::single, 4)}),
                            {eventtap_test::makeDevice("D1")}, std::string("com.example.editor"));
    host.advance(0.01);
  }
  void TearDown() override {
    tap.reset();
    sessions.reset();
  }

  // Event locations are top-left (Accessibility) points.
  void inject(EventType type, int64_t button, Point at) { testing::injectButtonEvent(host, type, button, at); }
};

TEST_F(WindowManagementRuntimeTest, ARadialChordLaysTheWindowOutThroughTheEngine) {
  host.eventSystem().warpCursor(Point{700, 400});
  inject(EventType::otherMouseDown, 3, Point{700, 400});
  inject(EventType::otherMouseDown, 4, Point{700, 400});
  ASSERT_TRUE(runtime->actions().hasSession());
  host.advance(0.05);
  auto session = runtime->actions().sessionSnapshot();
  ASSERT_TRUE(session && session->target);
  EXPECT_EQ(runtime->enginePort().windowNumber(*session->target), 42u);
  EXPECT_EQ(session->workArea, Rect(0, 0, 1440, 875));
  EXPECT_EQ(session->panelFrame, Rect(571, 371, 258, 258));
  ASSERT_EQ(presenter.presented.size(), 1u);
  EXPECT_EQ(presenter.presented[0].style, WindowLayoutPanelStyle::radial);
  ASSERT_TRUE(presenter.wheel);
  EXPECT_TRUE(presenter.wheel->isAvailable(16)) << "the engine offers the left half for this window";

  inject(EventType::otherMouseDragged, 3, Point{600, 373});  // screen (600, 527)
  host.runDue();
  ASSERT_TRUE(presenter.wheel->selectedCell());
  EXPECT_EQ(*presenter.wheel->selectedCell(), 16);
  EXPECT_EQ(presenter.wheel->command(16), C::layout(WindowLayout::leftHalf));
  ASSERT_FALSE(presenter.previews.empty());
  EXPECT_EQ(presenter.previews.back(), std::vector<Rect>{Rect(0, 0, 720, 875)});

  inject(EventType::otherMouseUp, 4, Point{600, 373});
  EXPECT_TRUE(runtime->actions().hasSession()) << "the chord's second button does not end it";
  inject(EventType::otherMouseUp, 3, Point{600, 373});
  EXPECT_FALSE(runtime->actions().hasSession());
  host.advance(2);

  EXPECT_EQ(host.desktop().window(42)->frame, Rect(0, 25, 720, 875));
  EXPECT_EQ(results, std::vector{WindowActionResult::applied});
  EXPECT_EQ(presenter.hides, 1);
  const auto entry = runtime->snapRegistry().originalFrame(session->target->id);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->original, Rect(200, 200, 800, 600));
  EXPECT_EQ(entry->snapped, Rect(0, 0, 720, 875));
  EXPECT_EQ(entry->bundleID, "com.example.editor");
}

// A second engine of the runtime (a trackpad or pointer-target owner) restores what the
// controller's engine laid out: both share the registry.
TEST_F(WindowManagementRuntimeTest, EnginesOfOneRuntimeShareRememberedFrames) {
  runtime->actions().perform(C::layout(WindowLayout::rightHalf), 0);
  host.advance(2);
  EXPECT_EQ(host.desktop().window(42)->frame, Rect(720, 25, 720, 875));
  auto other = runtime->makeEngine();
  const auto target = other->environment().resolve(501);
  ASSERT_TRUE(target);
  const auto displays = std::vector<windowengine::WindowDisplay>{{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), ""}};
  EXPECT_EQ(other->performPanelCommand(C::restore(), *target, displays, std::nullopt, [] { return true; }),
            WindowActionResult::applied);
  EXPECT_EQ(host.desktop().window(42)->frame, Rect(200, 100, 800, 600));
}

// With the diagnostic store: a drag that cannot start is recorded, and trackpad panel sessions
// trace into the running capture.
TEST(WindowManagementRuntimeDiagnostics, DragFailuresAndSessionTracesReachTheStore) {
  sim::SimulatedHost host;
  testing::addEditor(host);
  DiagnosticStore store(host);
  WindowManagementRuntime::Collaborators collaborators;
  collaborators.diagnostics = &store;
  WindowManagementRuntime runtime(host, collaborators);
  host.advance(0.01);

  runtime.drag().beginDrag({}, "D1", Point{700, 400});  // no button: the drag cannot start
  host.advance(0.1);

  DiagnosticWindowSessionTrace trace(store);
  EXPECT_FALSE(trace.activeCaptureID()) << "no capture runs";
  store.startReproduction(false);
  const auto capture = trace.activeCaptureID();
  ASSERT_TRUE(capture);
  trace.record(*capture, TrackpadRadialTraceDetail(TrackpadRadialTraceDetail::Phase::presentationReady, 7));
  host.advance(0.1);
  const auto events = store.snapshot().events;
  EXPECT_NE(events.find("WINDOW_DRAG_TARGET_UNAVAILABLE"), std::string::npos);
  EXPECT_NE(events.find("TRACKPAD_RADIAL_TRACE"), std::string::npos);
  store.stopReproduction(false);
}

// The diagnostic contract's window-drag codes, by the reason a failed drag gives (0, 1, 2): each
// failure of the drag controller is recorded under its reason's code, with the catalogue's
// stage and severity.
TEST(WindowManagementRuntimeDiagnostics, EachDragFailureIsRecordedUnderItsReasonsCode) {
  sim::SimulatedHost host;
  DiagnosticStore store(host);
  WindowManagementRuntime::Collaborators collaborators;
  collaborators.diagnostics = &store;
  WindowManagementRuntime runtime(host, collaborators);
  using Failure = WindowDragController::Failure;
  struct Case {
    Failure failure;
    DiagnosticCode code;
  };
  const Case byReason[] = {{Failure::targetUnavailable, DiagnosticCode::windowDragTargetUnavailable},
                           {Failure::preparationFailed, DiagnosticCode::windowDragPreparationFailed},
                           {Failure::titleBarCovered, DiagnosticCode::windowDragTitleBarCovered}};
  for (const Case& c : byReason) {
    SCOPED_TRACE(std::string(rawValue(c.code)));
    runtime.drag().onFailure(c.failure);
    host.advance(0.1);
    const auto entry = DiagnosticCodeCatalog::entry(c.code);
    ASSERT_TRUE(entry);
    const std::string events = store.snapshot().events;
    const std::string last = events.substr(events.rfind('\n', events.size() - 2) + 1);
    EXPECT_NE(last.find("\"code\":\"" + std::string(rawValue(c.code)) + "\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"stage\":\"" + std::string(rawValue(entry->stage)) + "\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"severity\":\"" + std::string(rawValue(*entry->severity)) + "\""), std::string::npos)
        << last;
  }
}

// With the model's action executor, panel slots run their controls and mappings there; what it
// does not perform is not applicable (no failure HUD).
TEST(WindowManagementRuntimeExecutor, PanelSlotsRunOnTheActionExecutor) {
  sim::SimulatedHost host;
  ActionExecutor executor(host);
  auto sessions = makeWindowManagement(host, WindowManagementRuntime::Collaborators{}, &executor);
  auto& actions = sessions->runtime().actions();
  ASSERT_TRUE(actions.performRadialSystemAction && actions.performRadialMapping);
  EXPECT_EQ(actions.performRadialSystemAction(SystemControlAction::closeWindow),
            windowports::WindowSlotActionOutcome::notApplicable);
  EXPECT_EQ(actions.performRadialMapping(MouseMapping{}), windowports::WindowSlotActionOutcome::notApplicable);
  EXPECT_FALSE(makeWindowManagement(host, WindowManagementRuntime::Collaborators{})->runtime().actions().performRadialMapping);
}

}  // namespace window_management_runtime_test
}  // namespace corvane
