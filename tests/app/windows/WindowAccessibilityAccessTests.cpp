// The Accessibility work behind the live environment: staged frame changes, the standard-
// window test, resolving captured windows within their budget, the windows of a display and
// the program's own windows among them, moves between displays.

#include "WindowEngineTestSupport.h"
#include "core/windows/WindowPolicies.h"

namespace corvane::window_engine_test {
namespace {

// An application that honours requests within a minimum size, in one coordinate space.
struct StagedWindow {
  Rect frame;
  Size minimum{0, 0};
  std::vector<std::string> writes;

  bool run(const Rect& wanted, bool withReads = true) {
    auto setSize = [this](Size s) {
      writes.push_back("size " + std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
      frame.width = std::max(s.width, minimum.width);
      frame.height = std::max(s.height, minimum.height);
      return true;
    };
    auto setPosition = [this](Point p) {
      writes.push_back("position " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
      frame.x = p.x;
      frame.y = p.y;
      return true;
    };
    std::function<std::optional<Rect>()> read;
    if (withReads) read = [this]() -> std::optional<Rect> { return frame; };
    return WindowAccessibilityAccess::stagedFrameChange(wanted, setSize, setPosition, read);
  }
};

TEST(WindowStagedFrameChange, WritesOnlyWhatDiffersInTheOrderThatKeepsTheWindowInside) {
  struct Case {
    const char* name;
    Rect current;
    Rect wanted;
    Size minimum;
    std::vector<std::string> writes;
    Rect end;
  };
  const Case cases[] = {
      {"already there", {0, 0, 800, 600}, {0, 0, 800, 600}, {}, {}, {0, 0, 800, 600}},
      {"origin only", {0, 0, 800, 600}, {10, 20, 800, 600}, {}, {"position 10,20"}, {10, 20, 800, 600}},
      {"size only", {0, 0, 800, 600}, {0, 0, 400, 300}, {}, {"size 400x300"}, {0, 0, 400, 300}},
      {"shrink and move",
       {0, 0, 800, 600},
       {1000, 100, 400, 300},
       {},
       {"size 400x300", "position 1000,100"},
       {1000, 100, 400, 300}},
      {"grow and move",
       {1000, 100, 400, 300},
       {0, 0, 800, 600},
       {},
       {"size 400x300", "position 0,0", "size 800x600"},
       {0, 0, 800, 600}},
      {"minimum size",
       {0, 0, 800, 600},
       {1000, 100, 400, 300},
       {800, 600},
       {"size 400x300", "position 600,0", "size 400x300"},
       {600, 0, 800, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StagedWindow window{c.current, c.minimum, {}};
    EXPECT_TRUE(window.run(c.wanted));
    EXPECT_EQ(window.writes, c.writes);
    EXPECT_EQ(window.frame, c.end);
  }
  StagedWindow blind{{0, 0, 800, 600}, {}, {}};
  EXPECT_TRUE(blind.run({5, 5, 300, 200}, false));
  EXPECT_EQ(blind.writes, (std::vector<std::string>{"size 300x200", "position 5,5", "size 300x200"}));
  EXPECT_FALSE(blind.run({0, 0, 0, 100})) << "an unusable frame sends nothing";
  EXPECT_EQ(blind.writes.size(), 3u);
}

TEST_F(DesktopTest, StandardWindowsAreUnminimisedWindowsOfTheSameLaunch) {
  const auto target = addWindow("w", {200, 150, 700, 500});
  EXPECT_TRUE(access->isStandardWindow(target));
  WindowTarget relaunched = target;
  relaunched.id.launchDate = Date{1};
  EXPECT_FALSE(access->isStandardWindow(relaunched));
  sim::SimWindowSpec minimized;
  minimized.name = "m";
  minimized.frame = {100, 100, 300, 300};
  minimized.minimized = true;
  EXPECT_FALSE(access->isStandardWindow(addWindow(minimized)));
  EXPECT_EQ(access->focusedWindow(kPid).has_value(), true);
}

TEST_F(DesktopTest, ReadsRetryOnceOnlyWhenTheApplicationCouldNotComplete) {
  const auto target = addWindow("w", {200, 150, 700, 500});
  const auto& element = target.id.element;
  host.desktop().failNext("w", platform::kAXSizeAttribute, platform::AXError::cannotComplete, 1);
  EXPECT_TRUE(access->axAttributeIsSettable(element, platform::kAXSizeAttribute));
  host.desktop().failNext("w", platform::kAXSizeAttribute, platform::AXError::cannotComplete, 2);
  EXPECT_FALSE(access->axAttributeIsSettable(element, platform::kAXSizeAttribute));
  host.desktop().failNext("w", platform::kAXSizeAttribute, platform::AXError::failure, 1);
  EXPECT_FALSE(access->axAttributeIsSettable(element, platform::kAXSizeAttribute)) << "no retry after another error";
  EXPECT_TRUE(access->axAttributeIsSettable(element, platform::kAXSizeAttribute));

  host.desktop().failNext("w", platform::kAXTitleAttribute, platform::AXError::cannotComplete, 1);
  EXPECT_EQ(access->readText(element, platform::kAXTitleAttribute), "");
  host.desktop().failNext("w", platform::kAXTitleAttribute, platform::AXError::cannotComplete, 2);
  EXPECT_FALSE(access->readText(element, platform::kAXTitleAttribute));
  EXPECT_EQ(element->messagingTimeout(), static_cast<float>(WindowAccessibilityAccess::kMessagingTimeout));
}

TEST_F(DesktopTest, ANumberedWindowThatIsNotStandardEndsTheSearch) {
  sim::SimWindowSpec dialog;
  dialog.name = "dialog";
  dialog.frame = {100, 100, 600, 400};
  dialog.subrole = "AXDialog";
  addWindow(dialog);
  addWindow("lookalike", {100, 100, 600, 400});
  EXPECT_FALSE(access->axResolveCapturedWindow(kPid, *host.desktop().windowNumber("dialog"), frameOf("dialog")))
      << "its number matches; the look-alike frame of another window is never tried";
  EXPECT_TRUE(access->axResolveCapturedWindow(kPid, *host.desktop().windowNumber("lookalike"), frameOf("dialog")));
}

TEST_F(DesktopTest, CustomWorkspaceAreasAreStandardOnlyWhenEverythingAgrees) {
  sim::SimWindowSpec area;
  area.name = "area";
  area.frame = {200, 150, 700, 500};
  area.role = "AXLayoutArea";
  area.subrole = "AXFloatingWindow";
  EXPECT_TRUE(access->isStandardWindow(addWindow(area)));
  area.name = "modal";
  area.modal = true;
  EXPECT_FALSE(access->isStandardWindow(addWindow(area)));
  area.name = "dialog";
  area.modal = false;
  area.role = "AXWindow";
  area.subrole = "AXDialog";
  EXPECT_FALSE(access->isStandardWindow(addWindow(area))) << "not a role the policy accepts";
}

TEST_F(DesktopTest, AHelpTagInFrontIsSkippedUnlessItsModalStateIsUnknown) {
  const auto back = addWindow("back", {100, 100, 600, 400});
  sim::SimWindowSpec tag;
  tag.name = "tag";
  tag.frame = {150, 150, 200, 40};
  tag.role = "AXHelpTag";
  tag.subrole = "";
  addWindow(tag);
  addWindow("front", {900, 500, 300, 200});  // keeps focus and main away from the tag
  const std::vector<WindowCapturedWindow> stack{{*host.desktop().windowNumber("tag"), frameOf("tag")},
                                                {*host.desktop().windowNumber("back"), frameOf("back")}};
  const auto found = access->axResolveCapturedWindows(kPid, stack);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, back.id);
  host.desktop().failNext("tag", platform::kAXModalAttribute, platform::AXError::failure, 1);
  EXPECT_FALSE(access->axResolveCapturedWindows(kPid, stack));
}

TEST_F(DesktopTest, CapturedFramesReachEveryWindowWhileCapturedStacksStopAtTheThirtySecond) {
  std::vector<WindowTarget> targets;
  // Added back to front, so "w0" is the first entry of the application's window list.
  for (int i = 33; i >= 0; --i) targets.push_back(addWindow("w" + std::to_string(i), {10.0 + i * 20, 60, 400, 300}));
  const Rect first = frameOf("w0");
  const auto stackOf = [&](const std::string& name) {
    return std::vector<WindowCapturedWindow>{{*host.desktop().windowNumber(name), frameOf(name)}};
  };
  const auto found = access->axResolveCaptured(kPid, first);
  ASSERT_TRUE(found);
  EXPECT_EQ(host.desktop().nameOf(found->id.element), "w0");
  const auto thirtyThird = access->axResolveCaptured(kPid, frameOf("w32"));
  ASSERT_TRUE(thirtyThird) << "a frame is looked for among all of the application's windows";
  EXPECT_EQ(host.desktop().nameOf(thirtyThird->id.element), "w32");
  EXPECT_TRUE(access->axResolveCapturedWindows(kPid, stackOf("w31")));
  EXPECT_FALSE(access->axResolveCapturedWindows(kPid, stackOf("w32"))) << "the 33rd window is beyond the bound";

  host.desktop().setLatency(kPid, 0.05);  // within the messaging time-out, but slow
  const auto slow = access->axResolveCaptured(kPid, frameOf("w12"));
  ASSERT_TRUE(slow) << "no time budget for a frame";
  EXPECT_EQ(host.desktop().nameOf(slow->id.element), "w12");
}

TEST_F(DesktopTest, CapturedWindowsByNumberAndByStack) {
  const auto back = addWindow("back", {100, 100, 600, 400});
  const auto front = addWindow("front", {120, 120, 600, 400});
  const auto number = *host.desktop().windowNumber("back");
  const auto byNumber = access->axResolveCapturedWindow(kPid, number, frameOf("front"));
  ASSERT_TRUE(byNumber);
  EXPECT_EQ(byNumber->id, back.id) << "the number wins over a frame that fits another window";
  const auto stack = access->axResolveCapturedWindows(
      kPid, {{*host.desktop().windowNumber("front"), frameOf("front")}, {number, frameOf("back")}});
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->id, front.id);
  EXPECT_FALSE(access->axResolveCapturedWindows(kPid, {{9999, {5000, 5000, 10, 10}}, {number, frameOf("back")}}))
      << "a first entry that matches nothing ends the search";
}

// The program's own windows, as a test double of what ui/ provides.
class FakeOwnWindows final : public WindowEngineOwnWindows {
 public:
  explicit FakeOwnWindows(const WindowAccessibilityAccess& access) : access_(access) {}
  bool isUsable(platform::WindowID w) override { return frames.contains(w); }
  std::optional<Rect> frame(platform::WindowID w) override {
    auto it = frames.find(w);
    if (it == frames.end()) return std::nullopt;
    return it->second;
  }
  bool canResize(platform::WindowID) override { return resizable; }
  bool canMinimize(platform::WindowID) override { return false; }
  bool canClose(platform::WindowID) override { return true; }
  bool isFullScreen(platform::WindowID) override { return false; }
  bool applyLayout(platform::WindowID w, const Rect& f) override {
    if (!resizable && frames.at(w).size() != f.size()) return false;
    frames[w] = f;
    return true;
  }
  bool animateFrame(platform::WindowID w, const WindowIsCurrent&, const Rect&, const Rect& d) override {
    frames[w].x = d.x;
    frames[w].y = d.y;
    return true;
  }
  bool miniaturize(platform::WindowID) override { return false; }
  bool close(platform::WindowID w) override { return frames.erase(w) > 0; }
  bool raise(platform::WindowID) override { return true; }
  bool toggleFullScreen(platform::WindowID) override { return false; }
  std::vector<WindowTarget> orderedWindowTargets() override {
    std::vector<WindowTarget> out;
    for (const auto& [w, f] : frames) {
      auto target = access_.makeTarget(sim::kSimulatedProcessIdentifier, nullptr);
      target.id.nativeWindowNumber = w;
      target.nativeWindow = w;
      out.push_back(target);
    }
    return out;
  }
  std::optional<DragStyle> dragStyle(platform::WindowID w) override {
    if (!frames.contains(w)) return std::nullopt;
    return DragStyle{true, resizable, false};
  }
  bool orderFrontForDrag(platform::WindowID w) override { return frames.contains(w); }
  std::map<platform::WindowID, Rect> frames;
  bool resizable = true;

 private:
  const WindowAccessibilityAccess& access_;
};

TEST_F(DesktopTest, OwnWindowsOnAnotherDisplayAreNotOfferedForArrangement) {
  addRightDisplay();
  auto own = std::make_shared<FakeOwnWindows>(*access);
  own->frames[900] = {300, 300, 400, 300};   // on the built-in display
  own->frames[901] = {1800, 100, 400, 300};  // on the right display
  const auto env = WindowEnvironmentLive::make(access, own);
  const auto other = addWindow("other", {400, 300, 500, 400});
  const auto anchor = addWindow("anchor", {200, 150, 700, 500});
  const auto snapshot = displays();
  const auto ordered = env.orderedWindows(anchor, snapshot[0], snapshot);
  ASSERT_EQ(ordered.size(), 2u);
  EXPECT_EQ(ordered[0].id, other.id);
  EXPECT_EQ(ordered[1].nativeWindow, 900u) << "own windows come last, and only those on the display";

  // An own window that cannot resize accepts a new place but no new size.
  own->resizable = false;
  WindowTarget mine = ordered[1];
  EXPECT_TRUE(env.setFrame(mine, {10, 100, 400, 300}));
  EXPECT_FALSE(env.setFrame(mine, {10, 100, 500, 300}));
  EXPECT_TRUE(env.canMove(mine));
  own->frames.clear();
  EXPECT_FALSE(env.frame(mine));
  EXPECT_FALSE(env.isUsable(mine));
  EXPECT_TRUE(env.prepareDisplay(mine, snapshot[1])) << "own windows are not moved ahead";
}

TEST_F(DesktopTest, OrderedWindowsLeaveOutTheAnchorTheDockAndWindowsUnderTheMenuBar) {
  const auto back = addWindow("back", {300, 300, 400, 300});
  addWindow("menu", {300, -180, 400, 400});  // centre at y 20: under the menu bar
  const auto anchor = addWindow("anchor", {200, 150, 700, 500});
  const auto ordered = access->axOrderedWindows(anchor, displays()[0], true, 12);
  ASSERT_EQ(ordered.size(), 1u);
  EXPECT_EQ(ordered[0].id, back.id);
}

TEST_F(DesktopTest, PrepareDisplayCentresTheWindowOnTheOtherDisplay) {
  addRightDisplay();
  const auto target = addWindow("w", {200, 150, 700, 500});
  const auto snapshot = displays();
  const double start = host.clock().uptime();
  EXPECT_TRUE(access->axPrepareDisplay(target, snapshot[1]));
  EXPECT_NEAR(host.clock().uptime() - start, 0.1, 0.01) << "arrives at the first check";
  EXPECT_EQ(frameOf("w"), Rect(1512 + 610, -98 + 290, 700, 500));
  EXPECT_EQ(WindowAccessibilityAccess::centerPosition({700, 1000}, {0, 0, 1000, 800}), (Point{150, -200}))
      << "a tall window keeps its top at the top";
}

TEST_F(DesktopTest, TransferStopsWhenTheRequestIsSuperseded) {
  addRightDisplay();
  const auto target = addWindow("w", {200, 150, 700, 500});
  const auto snapshot = displays();
  const Rect start = frameOf("w");
  int asked = 0;
  EXPECT_FALSE(access->axTransferFrame(target, start, {1600, 100, 800, 600}, snapshot[1], [&] { return ++asked < 4; }));
  EXPECT_NE(frameOf("w").size(), (Size{800, 600})) << "the final frame is never set";
  EXPECT_TRUE(access->axTransferFrame(target, frameOf("w"), {1600, 100, 800, 600}, snapshot[1], always()));
  EXPECT_EQ(frameOf("w"), Rect(1600, 100, 800, 600));
}

TEST_F(DesktopTest, AnimatedMovesStepForAQuarterSecondUnlessMotionIsReduced) {
  const auto target = addWindow("w", {200, 150, 700, 500});
  const Rect start = frameOf("w");
  const auto timeOf = [&](Point to) {
    const double before = host.clock().uptime();
    EXPECT_TRUE(access->animatedPositionMove(target, frameOf("w").origin(), to, start.size(), false, always(),
                                             access->mainDisplayMaxY()));
    return host.clock().uptime() - before;
  };
  EXPECT_NEAR(timeOf({400, 200}), 0.25, 0.02);
  EXPECT_EQ(frameOf("w").origin(), (Point{400, 200}));
  EXPECT_LT(timeOf({401.5, 200}), 0.01) << "a move under 2 points is one set";
  EXPECT_EQ(frameOf("w").origin(), (Point{401.5, 200}));
  const double before = host.clock().uptime();
  EXPECT_TRUE(access->animatedPositionMove(target, frameOf("w").origin(), {100, 100}, start.size(), true, always(),
                                           access->mainDisplayMaxY()));
  EXPECT_LT(host.clock().uptime() - before, 0.01) << "reduced motion: one set";
  EXPECT_EQ(frameOf("w").origin(), (Point{100, 100}));

  int asked = 0;
  EXPECT_FALSE(access->animatedPositionMove(
      target, {100, 100}, {600, 300}, start.size(), false, [&] { return ++asked < 5; }, access->mainDisplayMaxY()));
  const Point stopped = frameOf("w").origin();
  EXPECT_NE(stopped, (Point{600, 300})) << "stops part-way once superseded";
}

TEST_F(DesktopTest, EnhancedUserInterfaceIsOffOnlyWhileAFrameChanges) {
  const auto target = addWindow("w", {200, 150, 700, 500});
  auto& ax = host.accessibility();
  const auto app = ax.createApplication(kPid);
  ASSERT_EQ(ax.setAttributeValue(app, platform::kAXEnhancedUserInterfaceAttribute, platform::AXValue(true)),
            platform::AXError::success);
  std::optional<bool> during;
  EXPECT_TRUE(access->withEnhancedUserInterfaceDisabled(target, [&] {
    during = access->readBool(app, platform::kAXEnhancedUserInterfaceAttribute);
    return true;
  }));
  EXPECT_EQ(during, false);
  EXPECT_EQ(access->readBool(app, platform::kAXEnhancedUserInterfaceAttribute), true) << "switched back on";
  EXPECT_TRUE(access->axSetFrame(target, {0, 70, 756, 888}));
  EXPECT_EQ(frameOf("w"), Rect(0, 70, 756, 888));
  EXPECT_EQ(access->readBool(app, platform::kAXEnhancedUserInterfaceAttribute), true);
}

TEST_F(DesktopTest, OrdinaryWindowsAreNoGuestWindows) {
  const auto target = addWindow("w", {200, 150, 700, 500});
  EXPECT_FALSE(access->axGuestMaximized(target));
  EXPECT_FALSE(access->axCanPrepareGuestLayout(target));
  EXPECT_FALSE(access->axSetGuestMaximized(target, false, always()));
}

// A window of a virtual machine's guest application can be prepared for a layout exactly when
// the guest-window rule holds for its facts; they are read one at a time and the first that
// fails ends the question, so the facts after it are never asked for.
TEST_F(DesktopTest, GuestWindowsArePreparedByTheGuestWindowRule) {
  constexpr int32_t kGuest = 502;
  sim::SimApplicationSpec guestApp;
  guestApp.pid = kGuest;
  guestApp.bundleIdentifier = "com.parallels.winapp.notepad";
  guestApp.name = "Notepad";
  host.desktop().addApplication(guestApp);
  struct Case {
    const char* name;
    int32_t pid;
    std::optional<bool> maximized;
    bool fullScreen;
    bool fullScreenUnreadable;
    bool resizable;
    bool buttons;
  };
  const Case cases[] = {
      {"a maximised guest window", kGuest, true, false, false, true, true},
      {"an ordinary application's window", kPid, true, false, false, true, true},
      {"no maximised state", kGuest, std::nullopt, false, false, true, true},
      {"not maximised", kGuest, false, false, false, true, true},
      {"in full screen", kGuest, true, true, false, true, true},
      {"full screen unreadable", kGuest, true, false, true, true, true},
      {"a size that cannot be set", kGuest, true, false, false, false, true},
      {"no zoom button", kGuest, true, false, false, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimWindowSpec spec;
    spec.name = "g" + std::to_string(n++);
    spec.frame = {100, 100, 600, 400};
    spec.fullScreen = c.fullScreen;
    spec.resizable = c.resizable;
    spec.standardButtons = c.buttons;
    if (c.maximized) {
      spec.attributes[WindowAccessibilityAccess::kGuestMaximizedAttribute] = platform::AXValue(*c.maximized);
    }
    const auto target = addWindow(spec, c.pid);
    if (c.fullScreenUnreadable) {
      host.desktop().failNext(spec.name, platform::kAXFullScreenAttribute, platform::AXError::failure);
    }
    const bool fullScreen = c.fullScreen || c.fullScreenUnreadable;
    const bool guest = c.pid == kGuest;
    const bool expected = GuestWindowLayoutPolicy::canPrepare(
        guest ? guestApp.bundleIdentifier : "com.example.writer", guest ? c.maximized : std::nullopt, fullScreen,
        c.resizable, c.buttons && c.resizable);
    // Where the question ends before the zoom button, a failure armed on it is still armed after.
    const bool reachesZoom = guest && c.maximized == true && !fullScreen && c.resizable;
    if (!reachesZoom) {
      host.desktop().failNext(spec.name, platform::kAXZoomButtonAttribute, platform::AXError::failure);
    }
    EXPECT_EQ(access->axCanPrepareGuestLayout(target), expected);
    if (!reachesZoom) EXPECT_FALSE(access->axCopyAttribute(target.id.element, platform::kAXZoomButtonAttribute));
  }
  EXPECT_TRUE(GuestWindowLayoutPolicy::canPrepare(guestApp.bundleIdentifier, true, false, true, true))
      << "the first case is preparable";
}

TEST_F(DesktopTest, MinimiseFallsBackToTheButtonAndFailsWhenBothFail) {
  const auto target = addWindow("w", {200, 150, 700, 500});
  host.desktop().failNext("w", platform::kAXMinimizedAttribute, platform::AXError::cannotComplete, 1);
  EXPECT_TRUE(access->axMinimize(target)) << "the minimise button stands in";
  EXPECT_TRUE(host.desktop().window("w")->minimized);

  const auto second = addWindow("v", {200, 150, 700, 500});
  host.desktop().failNext("v", platform::kAXMinimizedAttribute, platform::AXError::failure, 2);
  host.desktop().failNext("v.minimize", platform::kAXPressAction, platform::AXError::failure, 1);
  EXPECT_FALSE(access->axMinimize(second)) << "the set, the read and the button all failed";
  EXPECT_FALSE(host.desktop().window("v")->minimized);
  EXPECT_FALSE(host.desktop().window("v")->closed);
}

}  // namespace
}  // namespace corvane::window_engine_test
