// Engine decisions against a scripted environment: what it asks for and what it answers when
// a window misbehaves in ways the simulated desktop does not offer.

#include <memory>
#include <set>

#include "WindowEngineTestSupport.h"
#include "app/windows/WindowFrameTransition.h"

namespace corvane::window_engine_test {
namespace {

// Windows as plain records; every change is recorded in `calls`.
struct ScriptedWindow {
  Rect frame;
  bool usable = true;
  bool movable = true;
  bool resizable = true;
  bool canMinimize = true;
  bool minimizeWorks = true;
  bool canClose = true;
  bool closeWorks = true;
  bool fullScreen = false;
  bool toggleWorks = true;
  bool minimized = false;
  bool closed = false;
  // A guest window of a virtual machine: maximised to `maximizedFrame`, else at `normalFrame`.
  bool guest = false;
  bool maximized = false;
  Rect normalFrame;
  Rect maximizedFrame;
};

class ScriptedEnvironment {
 public:
  WindowTarget add(Rect frame, int32_t pid = 700) {
    auto element = std::make_shared<platform::AXUIElement>(++next_, this);
    WindowTarget target{WindowTargetID{pid, std::nullopt, element, std::nullopt}, std::nullopt};
    windows[next_].frame = frame;
    return target;
  }
  ScriptedWindow& operator[](const WindowTarget& t) { return windows.at(t.id.element->element()); }

  WindowAXEnvironment environment() {
    WindowAXEnvironment env;
    auto w = [this](const WindowTarget& t) -> ScriptedWindow& { return (*this)[t]; };
    env.resolve = [](int32_t) { return std::nullopt; };
    env.frame = [w](const WindowTarget& t) -> std::optional<Rect> { return w(t).frame; };
    env.isUsable = [w](const WindowTarget& t) { return w(t).usable && !w(t).minimized && !w(t).closed; };
    env.canMove = [w](const WindowTarget& t) { return w(t).movable; };
    env.canResize = [w](const WindowTarget& t) { return w(t).resizable; };
    env.canMinimize = [w](const WindowTarget& t) { return w(t).canMinimize; };
    env.setFrame = [this, w](const WindowTarget& t, const Rect& f) {
      calls.push_back("setFrame");
      if (!isUsable(f)) return false;
      if (w(t).movable) w(t).frame = w(t).resizable ? f : Rect(f.origin(), w(t).frame.size());
      return true;
    };
    env.minimize = [this, w](const WindowTarget& t) {
      calls.push_back("minimize");
      if (w(t).minimizeWorks) w(t).minimized = true;
      return w(t).minimizeWorks;
    };
    env.orderedWindows = [this](const WindowTarget& anchor, const WindowDisplay&, const std::vector<WindowDisplay>&) {
      std::vector<WindowTarget> out;
      for (const auto& t : order) {
        if (!(t.id == anchor.id)) out.push_back(t);
      }
      return out;
    };
    env.canClose = [w](const WindowTarget& t) { return w(t).canClose; };
    env.close = [this, w](const WindowTarget& t) {
      calls.push_back("close");
      if (w(t).closeWorks) w(t).closed = true;
      return w(t).closeWorks;
    };
    env.activateAndRaise = [this](const WindowTarget&) {
      calls.push_back("raise");
      return true;
    };
    env.isFullScreen = [w](const WindowTarget& t) { return w(t).fullScreen; };
    env.toggleFullScreen = [this, w](const WindowTarget& t) {
      calls.push_back("toggleFullScreen");
      if (w(t).toggleWorks) w(t).fullScreen = !w(t).fullScreen;
      return w(t).toggleWorks;
    };
    env.waitForArrangement = [this] { calls.push_back("wait"); };
    env.transferFrame = [this, w](const WindowTarget& t, const Rect&, const Rect& destination, const WindowDisplay& d,
                                  const WindowIsCurrent&) {
      calls.push_back("transferFrame:" + std::to_string(d.id));
      w(t).frame = destination;
      return true;
    };
    env.canPrepareGuestLayout = [w](const WindowTarget& t) { return w(t).guest && w(t).maximized && !w(t).fullScreen; };
    env.guestMaximized = [w](const WindowTarget& t) -> std::optional<bool> {
      if (!w(t).guest) return std::nullopt;
      return w(t).maximized;
    };
    env.setGuestMaximized = [this, w](const WindowTarget& t, bool maximized, const WindowIsCurrent&) {
      calls.push_back(maximized ? "maximize" : "unmaximize");
      if (!w(t).guest) return false;
      w(t).maximized = maximized;
      w(t).frame = maximized ? w(t).maximizedFrame : w(t).normalFrame;
      return true;
    };
    return env;
  }

  std::map<uint64_t, ScriptedWindow> windows;
  std::vector<WindowTarget> order;
  std::vector<std::string> calls;

 private:
  uint64_t next_ = 0;
};

const std::vector<WindowDisplay> kTwoDisplays{
    {1, {0, 0, 1000, 800}, {0, 0, 1000, 780}, "Main"},
    {2, {1000, 0, 1200, 900}, {1000, 0, 1200, 900}, "Right"},
};

class ScriptedTest : public ::testing::Test {
 protected:
  ScriptedTest() : target(script.add({100, 100, 400, 300})) {}
  WindowAccessibilityEngine& engine() {
    if (!engine_) engine_ = std::make_unique<WindowAccessibilityEngine>(script.environment(), nullptr);
    return *engine_;
  }
  WindowActionResult perform(const WindowPanelCommand& command, WindowIsCurrent current = always(),
                             std::optional<uint32_t> display = std::nullopt) {
    return engine().performPanelCommand(command, target, kTwoDisplays, display, current);
  }
  bool called(const std::string& name) const {
    return std::find(script.calls.begin(), script.calls.end(), name) != script.calls.end();
  }

  ScriptedEnvironment script;
  WindowTarget target;
  std::unique_ptr<WindowAccessibilityEngine> engine_;
};

TEST_F(ScriptedTest, AFailedOrRefusedMinimiseNeverClosesTheWindow) {
  script[target].minimizeWorks = false;
  EXPECT_EQ(perform(WindowPanelCommand::minimize()), WindowActionResult::failed);
  EXPECT_FALSE(called("close"));
  EXPECT_FALSE(script[target].closed);

  // The window says it cannot be minimised (as after a passing Accessibility error): nothing
  // is tried, and it stays open, through the panel command and the trackpad operation alike.
  script[target].canMinimize = false;
  script.calls.clear();
  EXPECT_EQ(perform(WindowPanelCommand::minimize()), WindowActionResult::unavailable);
  EXPECT_EQ(engine().minimizeOrClose(target, always()), WindowActionResult::unavailable);
  EXPECT_TRUE(script.calls.empty());
  EXPECT_FALSE(script[target].closed);
  EXPECT_FALSE(script[target].minimized);

  script[target].canMinimize = true;
  script[target].minimizeWorks = true;
  EXPECT_EQ(perform(WindowPanelCommand::minimize()), WindowActionResult::applied);
  EXPECT_TRUE(script[target].minimized);
  EXPECT_FALSE(script[target].closed);
}

TEST_F(ScriptedTest, CloseAnswersUnavailableWhenTheCloseDidNotHappen) {
  script[target].closeWorks = false;
  engine().rememberOriginal(target, std::nullopt, {1, 1, 100, 100});
  EXPECT_EQ(perform(WindowPanelCommand::close()), WindowActionResult::unavailable);
  EXPECT_TRUE(engine().originalFrame(target)) << "a window that stayed open is still remembered";
  script[target].canClose = false;
  EXPECT_EQ(perform(WindowPanelCommand::close()), WindowActionResult::unavailable);
  script[target].canClose = true;
  script[target].closeWorks = true;
  engine().rememberOriginal(target, std::nullopt, {1, 1, 100, 100});
  EXPECT_EQ(perform(WindowPanelCommand::close()), WindowActionResult::applied);
  EXPECT_FALSE(engine().originalFrame(target)) << "a closed window is forgotten";
}

TEST_F(ScriptedTest, AFullScreenRequestSupersededAfterTheStartAnswersFailed) {
  EXPECT_EQ(perform(WindowPanelCommand::fullScreen(), [] { return false; }), WindowActionResult::unavailable)
      << "superseded before the common start";
  auto asked = std::make_shared<int>(0);
  EXPECT_EQ(perform(WindowPanelCommand::fullScreen(), [asked] { return ++*asked == 1; }), WindowActionResult::failed);
  EXPECT_FALSE(called("toggleFullScreen"));
  script[target].toggleWorks = false;
  EXPECT_EQ(perform(WindowPanelCommand::fullScreen()), WindowActionResult::failed);
  script[target].toggleWorks = true;
  EXPECT_EQ(perform(WindowPanelCommand::fullScreen()), WindowActionResult::applied);
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::leftHalf)), WindowActionResult::unavailable)
      << "a full-screen window takes only full screen, minimise and close";
}

TEST_F(ScriptedTest, MaximizeOnAnotherDisplayCarriesTheWindowAcrossLikeEveryLayout) {
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::maximize), always(), 2), WindowActionResult::applied);
  EXPECT_TRUE(called("transferFrame:2"));
  EXPECT_EQ(script[target].frame, Rect(1000, 0, 1200, 900));
  EXPECT_EQ(engine().originalFrame(target), Rect(100, 100, 400, 300));
}

TEST_F(ScriptedTest, CancelAndPanelOwnerCommandsAreUnavailable) {
  for (const auto& command : {WindowPanelCommand::cancel(), WindowPanelCommand::radialAction(3),
                              WindowPanelCommand::showDesktop(), WindowPanelCommand::selectionScreenshot()}) {
    EXPECT_EQ(perform(command), WindowActionResult::unavailable);
  }
  EXPECT_EQ(engine().spacingFrames().size(), 2u) << "set even for cancel";
  EXPECT_TRUE(script.calls.empty());
}

TEST_F(ScriptedTest, RememberedFramesEvictTheOldestWindowFirst) {
  std::vector<WindowTarget> targets;
  for (int i = 0; i < 129; ++i) targets.push_back(script.add({double(i), 0, 100, 100}));
  for (size_t i = 0; i < 128; ++i) engine().rememberOriginal(targets[i], std::nullopt, {double(i), 0, 100, 100});
  engine().rememberOriginal(targets[0], std::nullopt, {999, 0, 100, 100});
  EXPECT_EQ(engine().originalFrame(targets[0]), Rect(0, 0, 100, 100)) << "the first frame stays";
  engine().rememberOriginal(targets[128], std::nullopt, {128, 0, 100, 100});
  EXPECT_EQ(engine().rememberedWindowCount(), 128u);
  EXPECT_FALSE(engine().originalFrame(targets[0]));
  for (size_t i = 1; i < 129; ++i) EXPECT_TRUE(engine().originalFrame(targets[i])) << i;
  engine().rememberOriginal(targets[0], std::nullopt, {0, 0, 100, 100});
  EXPECT_FALSE(engine().originalFrame(targets[1]));
  EXPECT_TRUE(engine().originalFrame(targets[2]));
}

TEST_F(ScriptedTest, ForgettingAProcessLeavesOtherProcessesInEngineAndRegistry) {
  auto registry = std::make_shared<WindowSnapRegistry>(nullptr);
  WindowAccessibilityEngine withRegistry(script.environment(), registry);
  const auto other = script.add({0, 0, 200, 200}, 800);
  withRegistry.rememberOriginal(target, std::nullopt, {1, 1, 100, 100});
  EXPECT_FALSE(withRegistry.originalFrame(target)) << "with a registry, no registry entry reads as none";
  withRegistry.rememberOriginal(other, std::nullopt, {2, 2, 100, 100});
  withRegistry.registerSnappedFrames({{target, {0, 0, 500, 500}}, {other, {0, 0, 600, 600}}});
  EXPECT_EQ(withRegistry.originalFrame(target), Rect(1, 1, 100, 100));
  withRegistry.forgetProcessOriginals(700);
  EXPECT_FALSE(withRegistry.originalFrame(target));
  EXPECT_EQ(withRegistry.originalFrame(other), Rect(2, 2, 100, 100));
}

TEST_F(ScriptedTest, VerificationSettlesBetweenPassesAndTellsSizeFromPlace) {
  // A window that keeps a width 3 points larger than asked cannot fit; 2 points is in place.
  script.environment();
  auto& env = script;
  env[target].frame = {0, 0, 403, 300};
  EXPECT_EQ(engine().verifyFrames({{target, {0, 0, 400, 300}}}, always()), WindowActionResult::cannotFit);
  env[target].frame = {0, 0, 402, 300};
  EXPECT_EQ(engine().verifyFrames({{target, {0, 0, 400, 300}}}, always()), WindowActionResult::applied);
  script.calls.clear();
  env[target].frame = {10, 0, 400, 300};
  EXPECT_EQ(engine().verifyFrames({{target, {0, 0, 400, 300}}}, always()), WindowActionResult::failed);
  EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "wait"), 2) << "three passes, two pauses";
  int asked = 0;
  EXPECT_EQ(engine().verifyFrames({{target, {0, 0, 400, 300}}}, [&] { return ++asked < 3; }),
            WindowActionResult::unavailable);
}

TEST_F(ScriptedTest, CommandsOfAFullScreenWindow) {
  script[target].fullScreen = true;
  const auto commands = engine().availableCommands(target);
  EXPECT_EQ(commands, (std::vector<WindowPanelCommand>{WindowPanelCommand::cancel(), WindowPanelCommand::fullScreen(),
                                                       WindowPanelCommand::minimize(), WindowPanelCommand::close()}));
}

TEST_F(ScriptedTest, RestoringAWindowThatCannotResizeOnlyMovesIt) {
  script[target].resizable = false;
  engine().rememberOriginal(target, std::nullopt, {500, 400, 200, 100});
  EXPECT_EQ(perform(WindowPanelCommand::restore()), WindowActionResult::applied);
  EXPECT_EQ(script[target].frame, Rect(500, 400, 400, 300));
}

TEST_F(ScriptedTest, DirectArrangementWithOnlyTheTargetIsInsufficient) {
  EXPECT_EQ(perform(WindowPanelCommand::arrange(WindowArrangement::quarters)), WindowActionResult::insufficientWindows);
  EXPECT_EQ(script[target].frame, Rect(0, 390, 500, 390)) << "the top-left quarter";
}

TEST_F(ScriptedTest, ARefusedFrameInAnArrangementPutsTheTouchedWindowsBack) {
  const auto second = script.add({300, 200, 400, 300});
  const auto third = script.add({200, 300, 400, 300});
  script.order = {second, third};
  // The second window refuses every frame change; the pass stops there and the third is untouched.
  auto env = script.environment();
  auto setFrame = env.setFrame;
  env.setFrame = [&, setFrame](const WindowTarget& t, const Rect& f) {
    if (t.id == second.id && f != Rect(300, 200, 400, 300)) return false;
    return setFrame(t, f);
  };
  WindowAccessibilityEngine refusing(env, nullptr);
  EXPECT_EQ(refusing.performPanelCommand(WindowPanelCommand::arrange(WindowArrangement::leftTwoThirdsRightThird),
                                         target, kTwoDisplays, std::nullopt, always()),
            WindowActionResult::failed)
      << "a refused frame is a failure, with no two-window fallback";
  EXPECT_EQ(script[target].frame, Rect(100, 100, 400, 300));
  EXPECT_EQ(script[second].frame, Rect(300, 200, 400, 300));
  EXPECT_EQ(script[third].frame, Rect(200, 300, 400, 300));
  EXPECT_FALSE(refusing.originalFrame(target));
}

// A maximised guest window filling the main display's work area, normally at (100, 100, 400, 300).
WindowTarget addGuest(ScriptedEnvironment& script) {
  const Rect maximized{0, 0, 1000, 780};
  const auto guest = script.add(maximized);
  auto& w = script[guest];
  w.guest = true;
  w.maximized = true;
  w.maximizedFrame = maximized;
  w.normalFrame = {100, 100, 400, 300};
  return guest;
}

TEST_F(ScriptedTest, AGuestWindowLeavesItsMaximisedStateForALayoutAndRegainsItOnRestore) {
  const auto guest = addGuest(script);
  EXPECT_EQ(engine().performPanelCommand(WindowPanelCommand::layout(WindowLayout::leftHalf), guest, kTwoDisplays,
                                         std::nullopt, always()),
            WindowActionResult::applied);
  EXPECT_FALSE(script[guest].maximized);
  EXPECT_EQ(script[guest].frame, Rect(0, 0, 500, 780));
  EXPECT_EQ(engine().originalFrame(guest), Rect(0, 0, 1000, 780));
  EXPECT_EQ(engine().guestRestoreState(guest), windowengine::GuestWindowRestoreState{Rect(100, 100, 400, 300)});

  EXPECT_EQ(engine().performPanelCommand(WindowPanelCommand::restore(), guest, kTwoDisplays, std::nullopt, always()),
            WindowActionResult::applied);
  EXPECT_TRUE(script[guest].maximized);
  EXPECT_EQ(script[guest].frame, Rect(0, 0, 1000, 780));
  EXPECT_FALSE(engine().originalFrame(guest));
}

TEST_F(ScriptedTest, AMaximisedGuestAlreadyOnItsRememberedFrameIsRestoredWithoutAChange) {
  const auto guest = addGuest(script);
  engine().rememberOriginal(guest, windowengine::GuestWindowRestoreState{}, {1, 1, 1000, 780});
  script.calls.clear();
  EXPECT_EQ(engine().restoreOriginal(guest, always(), {0, 0, 1000, 780}), WindowActionResult::applied);
  EXPECT_TRUE(script.calls.empty());
  EXPECT_FALSE(engine().originalFrame(guest));
}

TEST_F(ScriptedTest, AFailedPreparationPutsTheGuestWindowsBackIntoTheirMaximisedState) {
  const auto first = addGuest(script);
  const auto second = addGuest(script);
  script[target].movable = false;  // cannot be prepared
  const Rect before = script[target].frame;
  EXPECT_EQ(engine().applyArrangementFrames({{first, {0, 0, 1000, 780}}, {second, {0, 0, 1000, 780}}, {target, before}},
                                            {{0, 0, 333, 780}, {333, 0, 333, 780}, {666, 0, 334, 780}}, always()),
            WindowActionResult::unavailable);
  EXPECT_TRUE(script[first].maximized);
  EXPECT_TRUE(script[second].maximized);
  EXPECT_EQ(script[first].frame, Rect(0, 0, 1000, 780));
  EXPECT_EQ(script[target].frame, before);
  EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "maximize"), 2);
}

TEST_F(ScriptedTest, TheFixedSizeSetterMovesWhatCannotBeResized) {
  auto env = script.environment();
  int moves = 0;
  const auto mover = [&](const WindowTarget&, const Rect&) {
    ++moves;
    return false;
  };
  EXPECT_TRUE(WindowAccessibilityEngine::fixedWindowFrame(target, {0, 0, 200, 200}, env, mover))
      << "a resizable window takes the frame itself";
  EXPECT_EQ(moves, 0);
  script[target].resizable = false;
  script[target].frame = {10, 10, 200, 200};
  EXPECT_TRUE(WindowAccessibilityEngine::fixedWindowFrame(target, {11.5, 9, 200, 200}, env, mover))
      << "the mover failed, but the window already lies within 2 points";
  EXPECT_FALSE(WindowAccessibilityEngine::fixedWindowFrame(target, {300, 300, 200, 200}, env, mover));
  EXPECT_EQ(moves, 2);

  // A command run with the fixed-size setter, and the engine's own setter afterwards.
  int fixedMoves = 0;
  const auto fixedEnv =
      WindowAccessibilityEngine::fixedWindowEnvironment(env, [&](const WindowTarget& t, const Rect& f) {
        ++fixedMoves;
        script[t].frame = Rect(f.origin(), script[t].frame.size());
        return true;
      });
  script[target].movable = true;
  EXPECT_EQ(
      engine().withEnvironment(fixedEnv, [&] { return perform(WindowPanelCommand::layout(WindowLayout::leftHalf)); }),
      WindowActionResult::applied);
  EXPECT_GT(fixedMoves, 0);
  const int afterCommand = fixedMoves;
  perform(WindowPanelCommand::layout(WindowLayout::rightHalf));
  EXPECT_EQ(fixedMoves, afterCommand);
}

TEST_F(ScriptedTest, KeepingTheSizeOnlyHelpsAWindowLargerThanItsLayout) {
  const Rect half{0, 0, 500, 780};
  const Rect work{0, 0, 1000, 780};
  script[target].frame = {100, 100, 501, 780};
  EXPECT_EQ(engine().moveKeepingSize(WindowLayout::leftHalf, target, always(), half, work),
            WindowActionResult::cannotFit)
      << "already the layout's size within 2 points";
  script[target].frame = {100, 100, 1003, 780};
  EXPECT_EQ(engine().moveKeepingSize(WindowLayout::leftHalf, target, always(), half, work),
            WindowActionResult::cannotFit)
      << "larger than the work area";
  script[target].frame = {100, 100, 700, 780};
  EXPECT_EQ(engine().moveKeepingSize(WindowLayout::rightHalf, target, always(), {500, 0, 500, 780}, work),
            WindowActionResult::applied);
  EXPECT_EQ(script[target].frame, Rect(300, 0, 700, 780));
  EXPECT_EQ(engine().applyLayout({}, std::nullopt, true, always()), WindowActionResult::applied);
}

// The engine's live transition is the controllers' frame transition on a clock of its own.
struct ScriptedTransitionClock {
  double now = 100;
  int waits = 0;
  std::shared_ptr<WindowFrameTransition> make() {
    return std::make_shared<WindowFrameTransition>([this] { return now; },
                                                   [this](double seconds) {
                                                     now += seconds;
                                                     ++waits;
                                                   },
                                                   [] { return false; });
  }
};

TEST_F(ScriptedTest, ALiveTransitionAnimatesOneCommandOnly) {
  ScriptedTransitionClock clock;
  engine().setLiveFrameTransition(clock.make());
  const auto result = engine().withLiveTransition(5.0, always(), [&] {
    EXPECT_TRUE(engine().groupFrameTransition());
    return perform(WindowPanelCommand::layout(WindowLayout::leftHalf));
  });
  EXPECT_EQ(result, WindowActionResult::applied);
  EXPECT_GT(clock.waits, 1) << "the change was made in steps";
  EXPECT_LE(clock.now - 100, 0.3 + 0.12 * 3) << "limited to 0.3 s (plus settle pauses)";
  EXPECT_FALSE(engine().groupFrameTransition());
  const int waits = clock.waits;
  script.calls.clear();
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::rightHalf)), WindowActionResult::applied);
  EXPECT_EQ(clock.waits, waits) << "the engine's own environment is back";
  engine().withLiveTransition(0.0, always(), [&] {
    EXPECT_FALSE(engine().groupFrameTransition()) << "a duration of 0 animates nothing";
    return WindowActionResult::applied;
  });
  engine().setLiveFrameTransition(nullptr);
  engine().withLiveTransition(std::nullopt, always(), [&] {
    EXPECT_FALSE(engine().groupFrameTransition()) << "no transition, nothing animated";
    return WindowActionResult::applied;
  });
}

}  // namespace
}  // namespace corvane::window_engine_test
