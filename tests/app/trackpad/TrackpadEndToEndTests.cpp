// A two-contact right swipe on a title bar, from the simulated trackpad through the multitouch
// bridge, the engine's event tap and the gesture feedback, to the Space mover: a fake, or the
// pointer-target runtime's own on the simulated desktop, which drags the title bar and switches
// desktops with Control and an arrow key.

#include <gtest/gtest.h>

#include "app/nativebridge/TrackpadContactFrameBridge.h"
#include "app/pointertarget/TrackpadSpaceMover.h"
#include "app/pointertarget/TrackpadTargetExecutor.h"
#include "app/trackpad/TrackpadDefaultPorts.h"
#include "core/input/CursorMotionEngine.h"
#include "tests/app/trackpad/TrackpadEngineFakes.h"
#include "tests/support/MultitouchContacts.h"

namespace corvane::trackpad_test {
namespace {

using platform::EventType;

using test_support::touchingContact;

// The pointer-target runtime's Space mover behind the engine's executor port, with the host's
// live environment; a Space move reaches nothing else of the executor.
class RuntimeSpaceMoves final : public TrackpadTargetExecutorPort {
 public:
  explicit RuntimeSpaceMoves(platform::Host& host)
      : ax_(host), mover_(host), move_(TrackpadTargetExecutor::liveMoveSpace(host, mover_)) {}

  trackpadport::WindowActionResult moveSpace(const TrackpadTarget& target, int direction,
                                             const trackpadport::IsCurrent& isCurrent) override {
    ++moves;
    return move_(runtimeTarget(target), direction, isCurrent);
  }
  bool canMoveSpace(const TrackpadTarget& target, int direction) override {
    return mover_.canMove(ax_, runtimeTarget(target), direction);
  }
  void perform(const TrackpadMapping&, const TrackpadTarget&, const std::vector<WindowDisplay>&,
               const trackpadport::IsCurrent&, const TrackpadGestureOptions&, const ApplicationMapping&) override {}
  void performLive(const TrackpadRuntimeAction&, const WindowTarget&, const std::vector<WindowDisplay>&,
                   const trackpadport::IsCurrent&) override {}
  bool moveFixedWindow(const WindowTarget&, const Rect&) override { return false; }
  std::optional<WindowTarget> nextDockWindow(const TrackpadTarget&, int, const trackpadport::IsCurrent&) override {
    return std::nullopt;
  }
  trackpadport::WindowActionResult switchDockWindows(const WindowTarget&, const TrackpadTarget&,
                                                     const trackpadport::IsCurrent&) override {
    return trackpadport::WindowActionResult::unavailable;
  }

  int moves = 0;

 private:
  static corvane::TrackpadTarget runtimeTarget(const TrackpadTarget& t) {
    corvane::TrackpadTarget out;
    out.region = t.region;
    out.pid = t.pid;
    out.launchDate = t.launchDate;
    out.bundleID = t.bundleID;
    out.point = t.point;
    out.windowFrame = t.windowFrame;
    if (t.window) {
      out.window = TargetWindow{{t.window->pid, t.window->launchDate, t.window->element, t.window->nativeWindowNumber}, {}};
    }
    return out;
  }

  PointerTargetAX ax_;
  TrackpadSpaceMover mover_;
  std::function<WindowActionOutcome(const corvane::TrackpadTarget&, int, const StalenessTest&)> move_;
};

struct EndToEnd {
  static constexpr platform::WindowID kWindow = 310;
  struct Desktop {
    int space = 0;  // the window's desktop
    bool refusesActivation = false;
  };
  // With a desktop, Space moves go through the pointer-target runtime's mover on it.
  explicit EndToEnd(std::optional<Desktop> desktop = std::nullopt)
      : runtime(desktop ? std::make_unique<RuntimeSpaceMoves>(host) : nullptr),
        engine(host, {&capture, runtime ? static_cast<TrackpadTargetExecutorPort*>(runtime.get()) : &spaces, &windows,
                      &actions, &feedback, &resultHUD, &contacts}) {
    setUp(desktop);
  }

  sim::SimulatedHost host;
  uint64_t device = host.multitouch().attach({});
  NBTrackpadBridge bridge{host.multitouch()};
  TrackpadBridgeContactSource contacts{bridge};
  FakeCapture capture{host.dispatch()};
  FakeTargetExecutor spaces;
  std::unique_ptr<RuntimeSpaceMoves> runtime;
  FakeWindows windows{host.dispatch()};
  FakeActions actions;
  FakeResultFeedback resultHUD;
  TrackpadGestureCursor cursor{TrackpadGestureCursor::live(host.eventSystem())};
  FakePanelSlot panels;
  FakePreviews previews;
  TrackpadGestureFeedback feedback{host, cursor, panels.factory(), &previews};
  TrackpadInputEngine engine;

  // The editor's window with its three title-bar buttons and its content, on the first of two
  // desktops.
  void addEditorToTheDesktop(const Desktop& desktop) {
    host.desktop().setDesktopCount(1, 2);
    sim::SimApplicationSpec editor;
    editor.pid = 4242;
    editor.bundleIdentifier = "com.example.editor";
    editor.name = "Editor";
    editor.refusesActivation = desktop.refusesActivation;
    sim::SimWindowSpec window;
    window.name = "editorMain";
    window.number = kWindow;
    window.title = "Untitled";
    window.frame = Rect(200, 100, 800, 600);
    window.standardButtons = false;
    window.space = desktop.space;
    auto button = [](const char* subrole, double x) {
      sim::SimElementSpec b;
      b.role = "AXButton";
      b.subrole = subrole;
      b.frame = Rect(x, 6, 14, 14);
      return b;
    };
    sim::SimElementSpec content;
    content.role = "AXGroup";
    content.frame = Rect(0, 28, 800, 572);
    window.children = {button("AXCloseButton", 12), button("AXMinimizeButton", 32),
                       button("AXFullScreenButton", 52), content};
    editor.windows = {window};
    host.desktop().addApplication(editor);
    host.desktop().setCurrentSpace(1, desktop.space);
  }

  void setUp(const std::optional<Desktop>& desktop) {
    sim::SimDisplay display;
    display.bounds = Rect(0, 0, 1440, 900);
    host.displays().setDisplays({display});
    if (desktop) {
      addEditorToTheDesktop(*desktop);
    } else {
      platform::RunningApplication editor;
      editor.processIdentifier = 4242;
      editor.bundleIdentifier = "com.example.editor";
      host.workspace().launch(editor);
    }
    if (!desktop || !desktop->refusesActivation) host.workspace().activate(4242);
    host.eventSystem().warpCursor({600, 112});
    feedback.pointerLocation = [] { return Point{600, 112}; };
    trackpadport::TrackpadTarget t;
    t.region = TrackpadRegion::titlebar;
    t.pid = 4242;
    t.bundleID = "com.example.editor";
    t.point = {600, 112};
    t.windowFrame = Rect(200, 100, 800, 600);
    trackpadport::WindowTarget w;
    w.pid = 4242;
    w.nativeWindowNumber = kWindow;
    if (desktop) w.element = host.desktop().windowElement(kWindow);
    t.window = w;
    capture.target = t;

    engine.desired = true;
    engine.update(trackpadConfiguration({trackpadBinding(
        TrackpadGesture::swipeRight, TrackpadRegion::titlebar,
        MappingAction::systemControl(SystemControlAction::moveWindowRightSpace))}));
  }

  // Two contacts land, move right by `reach` over two frames, and (with `lift`) lift.
  void swipe(bool lift) {
    std::vector<platform::MultitouchFrame> frames;
    const double tick = 1.0 / 64;
    for (int i = 0; i < 3; ++i) {
      const float dx = 0.04f * static_cast<float>(i);
      frames.push_back({device, {touchingContact(1, 0.4f + dx, 0.5f), touchingContact(2, 0.6f + dx, 0.5f)}, tick * i, i});
    }
    if (lift) frames.push_back({device, {}, tick * 3, 3});
    host.multitouch().play(device, frames);
  }
};

TEST(TrackpadEndToEnd, RightSwipeOnTheTitleBarMovesTheWindowToTheNextSpace) {
  EndToEnd e;
  ASSERT_TRUE(e.engine.isMonitoring());
  e.swipe(false);
  e.host.advance(0.1);
  ASSERT_TRUE(e.engine.session());
  EXPECT_EQ(e.engine.session()->candidate, TrackpadGesture::swipeRight);
  // The badge for the right Space, across the window's top edge at the pointer's x.
  ASSERT_NE(e.panels.panel, nullptr);
  EXPECT_TRUE(e.panels.panel->visible);
  EXPECT_EQ(e.panels.panel->frame(), Rect(564, 99, 72, 52));
  EXPECT_EQ(e.panels.panel->content.moveGlyph, TrackpadMoveGlyph::rightDesktop());
  EXPECT_EQ(e.host.haptics().performed().size(), 1u);
  EXPECT_EQ(e.host.eventSystem().cursorHideCount(), 1);

  e.host.multitouch().play(e.device, {{e.device, {}, 0, 4}});
  e.host.advance(0.1);
  EXPECT_EQ(e.spaces.spaceMoves, std::vector<int>{1});
  EXPECT_FALSE(e.engine.session());
  EXPECT_FALSE(e.panels.panel->visible);
  EXPECT_EQ(e.host.eventSystem().cursorShowCount(), 1);
  EXPECT_EQ(e.host.haptics().performed().size(), 1u);
  EXPECT_TRUE(e.resultHUD.shown.empty());
}

// The program's posted events, each as its type, location, key code and flags.
std::vector<std::string> markedPosts(sim::SimulatedHost& host) {
  std::vector<std::string> out;
  for (const auto& posted : host.eventSystem().posted()) {
    const auto& e = posted.event;
    if (e.integerField(platform::EventField::eventSourceUserData) != CursorEventSource::syntheticMarker) continue;
    char line[128];
    if (e.type() == EventType::keyDown || e.type() == EventType::keyUp || e.type() == EventType::flagsChanged) {
      std::snprintf(line, sizeof line, "%s %lld 0x%llX", e.type() == EventType::keyDown ? "keyDown"
                                                          : e.type() == EventType::keyUp ? "keyUp"
                                                                                         : "flagsChanged",
                    static_cast<long long>(e.integerField(platform::EventField::keyboardEventKeycode)),
                    static_cast<unsigned long long>(e.flags()));
    } else {
      const char* name = e.type() == EventType::mouseMoved        ? "mouseMoved"
                         : e.type() == EventType::leftMouseDown    ? "leftMouseDown"
                         : e.type() == EventType::leftMouseDragged ? "leftMouseDragged"
                         : e.type() == EventType::leftMouseUp      ? "leftMouseUp"
                                                                   : "other";
      std::snprintf(line, sizeof line, "%s (%g,%g)", name, e.location().x, e.location().y);
      if (e.type() == EventType::leftMouseDragged) {
        EXPECT_EQ(e.integerField(platform::EventField::mouseEventDeltaX), 0);
        EXPECT_EQ(e.integerField(platform::EventField::mouseEventDeltaY), 0);
      }
    }
    out.emplace_back(line);
  }
  return out;
}

// The whole road on the simulated desktop: the runtime's mover takes hold of the title bar where
// the pointer is, switches desktops while holding, lets go and puts the pointer back.
TEST(TrackpadEndToEnd, OnTheDesktopTheTitleBarDragMovesTheWindowToTheNextSpace) {
  EndToEnd e(EndToEnd::Desktop{});
  const auto desktops = e.host.desktop().desktops(1);
  ASSERT_EQ(desktops.size(), 2u);
  e.swipe(false);
  e.host.advance(0.1);
  ASSERT_TRUE(e.engine.session());
  ASSERT_NE(e.panels.panel, nullptr);
  EXPECT_EQ(e.panels.panel->frame(), Rect(564, 99, 72, 52));
  EXPECT_EQ(e.panels.panel->content.moveGlyph, TrackpadMoveGlyph::rightDesktop());
  const int hidesBefore = e.host.eventSystem().cursorHideCount();
  const auto warpsBefore = e.host.eventSystem().cursorWarps().size();

  e.host.multitouch().play(e.device, {{e.device, {}, 0, 4}});
  e.host.advance(5);
  EXPECT_EQ(e.runtime->moves, 1);
  EXPECT_EQ(e.host.desktop().window(EndToEnd::kWindow)->space, desktops[1]);
  EXPECT_EQ(markedPosts(e.host), (std::vector<std::string>{
                                     "mouseMoved (600,112)", "leftMouseDown (600,112)", "leftMouseDragged (600,112)",
                                     "flagsChanged 59 0x40000", "keyDown 124 0xA40000", "keyUp 124 0xA40000",
                                     "flagsChanged 59 0x0", "leftMouseUp (600,112)"}));
  // The mover hides the cursor once and shows it once, and warps it back once.
  EXPECT_EQ(e.host.eventSystem().cursorHideCount() - hidesBefore, 1);
  EXPECT_EQ(e.host.eventSystem().cursorShowCount(), e.host.eventSystem().cursorHideCount());
  EXPECT_FALSE(e.host.eventSystem().isCursorHidden());
  const auto warps = e.host.eventSystem().cursorWarps();
  ASSERT_EQ(warps.size(), warpsBefore + 1);
  EXPECT_EQ(warps.back(), (Point{600, 112}));
  EXPECT_EQ(e.host.haptics().performed().size(), 1u);
  EXPECT_TRUE(e.resultHUD.shown.empty());
}

// On the last desktop nothing is posted and the boundary shows; an application that never
// becomes active lets go of the title bar and the move fails.
TEST(TrackpadEndToEnd, OnTheDesktopTheBoundaryAndARefusedActivationEndWithTheirHUDs) {
  struct Case {
    EndToEnd::Desktop desktop;
    WindowActionResult result;
    std::string text;
    size_t posts;
  };
  for (const auto& c : std::vector<Case>{
           {{1, false}, WindowActionResult::spaceBoundary, "trackpad.spaceBoundary.right", 0},
           {{0, true}, WindowActionResult::failed, "windowManagement.result.failed", 4}}) {
    EndToEnd e(c.desktop);
    const auto before = e.host.desktop().window(EndToEnd::kWindow)->space;
    e.swipe(true);
    e.host.advance(5);
    EXPECT_EQ(e.host.desktop().window(EndToEnd::kWindow)->space, before) << c.text;
    EXPECT_EQ(markedPosts(e.host).size(), c.posts) << c.text;
    ASSERT_EQ(e.resultHUD.shown.size(), 1u) << c.text;
    EXPECT_EQ(e.resultHUD.shown[0].first, c.text);
    EXPECT_EQ(e.resultHUD.shown[0].second, c.result);
    EXPECT_FALSE(e.host.eventSystem().isCursorHidden()) << c.text;
  }
}

TEST(TrackpadEndToEnd, VariantsEndWithTheirHUDs) {
  for (auto [result, text] : std::vector<std::pair<WindowActionResult, std::string>>{
           {WindowActionResult::spaceBoundary, "trackpad.spaceBoundary.right"},
           {WindowActionResult::failed, "windowManagement.result.failed"}}) {
    EndToEnd e;
    e.spaces.spaceMoveResult = result;
    e.swipe(true);
    e.host.advance(0.2);
    ASSERT_EQ(e.resultHUD.shown.size(), 1u) << text;
    EXPECT_EQ(e.resultHUD.shown[0].first, text);
    EXPECT_EQ(e.resultHUD.shown[0].second, result);
  }
}

TEST(TrackpadEndToEnd, EscapeDuringTheHoldIsSwallowedAndNothingMoves) {
  EndToEnd e(EndToEnd::Desktop{});
  e.swipe(false);
  e.host.advance(0.1);
  ASSERT_TRUE(e.engine.session());
  auto escape = [&](bool down) {
    auto event = e.host.eventSystem().createKeyboardEvent(nullptr, 53, down);
    return e.host.eventSystem().injectHardwareEvent(*event);
  };
  EXPECT_FALSE(escape(true));
  EXPECT_FALSE(escape(false));
  e.host.multitouch().play(e.device, {{e.device, {}, 0, 4}});
  e.host.advance(0.1);
  EXPECT_EQ(e.runtime->moves, 0);
  EXPECT_TRUE(markedPosts(e.host).empty());
  EXPECT_EQ(e.host.desktop().window(EndToEnd::kWindow)->space, e.host.desktop().desktops(1)[0]);
  EXPECT_FALSE(e.panels.panel->visible);
  // The next Escape reaches the application.
  EXPECT_TRUE(escape(true));
  EXPECT_TRUE(escape(false));
}

}  // namespace
}  // namespace corvane::trackpad_test
