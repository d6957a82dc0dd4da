#include <fstream>

#include "ActionsTestSupport.h"
#include "app/actions/ImageViewerRotationResolver.h"
#include "core/input/MouseQuickActions.h"
#include "core/foundation/Url.h"
#include "platform/sim/SimDesktopFixture.h"
#include "tests/support/SourceDir.h"

namespace corvane::ActionsTest {
namespace {

class SystemControlTest : public Fixture {
 protected:
  void control(SystemControlAction a) {
    executor->execute(MappingAction::systemControl(a), std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt,
                      std::nullopt);
  }
  // The key and flags of the combination's main key (the first non-modifier key down).
  std::optional<Out> mainKey() const {
    for (const auto& o : outs())
      if (o.type == kDown && (o.code < 54 || o.code > 63)) return o;
    return std::nullopt;
  }
};

// Every built-in action that posts keys or asks the session's services, with what this desktop
// receives: the keys GNOME and KDE Plasma bind (or none where the desktop has no counterpart, said
// once in the log), and the login window's requests.
TEST_F(SystemControlTest, BuiltInActionsPostWhatThisDesktopBinds) {
  using A = MappingAction;
  using S = SystemControlAction;
  constexpr auto kPrint = platform::kPrintKeyCode;
  struct Case {
    MappingAction action;
    std::optional<Out> key;  // the main key down; none: no event at all
    std::vector<std::string> requests = {};
    // The action named in its one "no counterpart" line; none: no such line.
    std::optional<std::string> noCounterpart = std::nullopt;
    std::string reason = {};
  };
  const std::vector<Case> cases{
      {*MouseQuickActions::action(MouseQuickActions::Item::copy), Out{kDown, 8, kCtrl}},
      {*MouseQuickActions::action(MouseQuickActions::Item::paste), Out{kDown, 9, kCtrl}},
      {*MouseQuickActions::action(MouseQuickActions::Item::undo), Out{kDown, 6, kCtrl}},
      {A::systemControl(S::back), Out{kDown, platform::kBackKeyCode, 0}},
      {A::systemControl(S::forward), Out{kDown, platform::kForwardKeyCode, 0}},
      {A::mouse(MouseOutputAction::back), Out{kDown, platform::kBackKeyCode, 0}},
      {A::mouse(MouseOutputAction::forward), Out{kDown, platform::kForwardKeyCode, 0}},
      {A::zoom(ZoomAction::shortcutZoomIn), Out{kDown, 24, kCtrl}},
      {A::zoom(ZoomAction::shortcutZoomOut), Out{kDown, 27, kCtrl}},
      {A::zoom(ZoomAction::shortcutZoomReset), Out{kDown, 29, kCtrl}},
      {A::systemControl(S::fullScreenScreenshot), Out{kDown, kPrint, kShift}},
      {A::systemControl(S::selectionScreenshot), Out{kDown, kPrint, 0}},
      {A::systemControl(S::screenshotAndScreenRecording), Out{kDown, kPrint, 0}},
      {A::system(SystemAction::appSwitcher), Out{kDown, 48, kOpt}},
      {A::applicationSwitcher(ApplicationSwitcherAction::nextApplication), Out{kDown, 48, kOpt}},
      {A::applicationSwitcher(ApplicationSwitcherAction::previousApplication), Out{kDown, 48, kOpt | kShift}},
      {A::systemControl(S::lockScreen), std::nullopt, {"lock"}},
      {A::system(SystemAction::lockScreen), std::nullopt, {"lock"}},
      {A::systemControl(S::sleep), std::nullopt, {"slep"}},
      {A::systemControl(S::logOut), std::nullopt, {"logo"}},
      {A::systemControl(S::restart), std::nullopt, {"rrst"}},
      {A::systemControl(S::shutDown), std::nullopt, {"rsdn"}},
      {A::systemControl(S::power), std::nullopt, {"rsdn"}},
      {A::systemControl(S::screenSaver), std::nullopt, {"screenSaver"}},
      {A::systemControl(S::turnOffDisplay), std::nullopt, {"displayOff"}},
      // No counterpart here: nothing at all.
      {A::systemControl(S::missionControl), std::nullopt, {}, "missionControl"},
      {A::system(SystemAction::missionControl), std::nullopt, {}, "missionControl"},
      {A::missionControl(MissionControlAction::missionControl), std::nullopt, {}, "missionControl"},
      {A::missionControl(MissionControlAction::applicationWindows), std::nullopt, {}, "applicationWindows"},
      {A::systemControl(S::spotlight), std::nullopt, {}, "spotlight"},
      {A::systemControl(S::launchpad), std::nullopt, {}, "launchpad"},
      {A::systemControl(S::lookUp), std::nullopt, {}, "lookUp"},
      {A::systemControl(S::siri), std::nullopt, {}, "siri"},
      {A::systemControl(S::quickNote), std::nullopt, {}, "quickNote"},
      {A::systemControl(S::stageManager), std::nullopt, {}, "stageManager"},
      {A::systemControl(S::toggleDock), std::nullopt, {}, "toggleDock"},
      {A::systemControl(S::toggleMenuBar), std::nullopt, {}, "toggleMenuBar"},
      {A::zoom(ZoomAction::smartZoom), std::nullopt, {}, "smartZoom"},
      {A::systemControl(S::eject), std::nullopt, {}, "eject", "the control has no output of its own"},
      // The session names no desktop whose input source switch is known.
      {A::systemControl(S::switchInputMethod), std::nullopt, {}, "switchInputMethod",
       "only GNOME's and KDE Plasma's input source switches are known here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action.caseName()) + " " + std::to_string(&c - cases.data()));
    clear();
    executor = std::make_unique<ActionExecutor>(host);  // nothing said yet
    const auto before = host.loginWindow().sentEvents().size();
    const auto recordsBefore = host.log().records().size();
    executor->execute(c.action, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    host.advance(1);
    // Each row's own line, and no other row's: what the row logs, all of it.
    std::vector<std::string> logged;
    const auto records = host.log().records();
    for (size_t i = recordsBefore; i < records.size(); ++i) logged.push_back(records[i].message);
    std::vector<std::string> said;
    if (c.noCounterpart)
      said.push_back("Corvane: \"" + *c.noCounterpart + "\" has no counterpart on this desktop" +
                     (c.reason.empty() ? "" : " (" + c.reason + ")") + "; nothing is posted for it");
    EXPECT_EQ(logged, said);
    if (c.key) {
      EXPECT_EQ(mainKey(), c.key);
    } else {
      EXPECT_TRUE(postedEvents().empty()) << outs().size() << " events";
    }
    const auto sent = host.loginWindow().sentEvents();
    EXPECT_EQ(std::vector<std::string>(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end()), c.requests);
  }
  // What has no counterpart is said once per action, however often it is asked for.
  executor = std::make_unique<ActionExecutor>(host);
  const auto recordsBefore = host.log().records().size();
  for (int i = 0; i < 3; ++i)
    executor->execute(A::systemControl(S::quickNote), std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt,
                      std::nullopt);
  size_t quickNoteLines = 0;
  const auto records = host.log().records();
  for (size_t i = recordsBefore; i < records.size(); ++i)
    quickNoteLines += records[i].message.find("\"quickNote\" has no counterpart") != std::string::npos;
  EXPECT_EQ(quickNoteLines, 1u);
}

// The desktop's overview, its view of the current application's windows, its application grid,
// search and notification list are asked of the desktop itself, never posted as keys; where it
// publishes no way to ask, nothing is done and the reason is said once; a call the desktop
// refuses is said each time.
TEST_F(SystemControlTest, TheDesktopsViewsAreAskedOfTheDesktop) {
  using A = MappingAction;
  using S = SystemControlAction;
  using platform::DesktopView;
  using Outcome = platform::DesktopViewReply::Outcome;
  auto& desktop = host.desktopShell();
  desktop.publishAll();
  struct Case {
    MappingAction action;
    DesktopView view;
  };
  const std::vector<Case> cases{
      {A::systemControl(S::missionControl), DesktopView::overview},
      {A::system(SystemAction::missionControl), DesktopView::overview},
      {A::missionControl(MissionControlAction::missionControl), DesktopView::overview},
      {A::missionControl(MissionControlAction::applicationWindows), DesktopView::applicationWindows},
      {A::systemControl(S::launchpad), DesktopView::applicationGrid},
      {A::systemControl(S::spotlight), DesktopView::search},
      {A::systemControl(S::notificationCenter), DesktopView::notificationList},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action.caseName()) + " " + std::to_string(&c - cases.data()));
    clear();
    const auto before = desktop.requests().size();
    executor->execute(c.action, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    host.advance(1);
    EXPECT_TRUE(postedEvents().empty()) << outs().size() << " events";
    const auto requests = desktop.requests();
    EXPECT_EQ(std::vector<DesktopView>(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end()),
              std::vector<DesktopView>{c.view});
  }
  auto lines = [&](std::string_view text) {
    size_t n = 0;
    for (const auto& r : host.log().records()) n += r.message.find(text) != std::string::npos;
    return n;
  };
  desktop.answer(DesktopView::search, {Outcome::notPublished, "the shell refuses others"});
  desktop.answer(DesktopView::applicationGrid, {Outcome::failed, "no launcher in any panel"});
  for (int i = 0; i < 2; ++i) {
    control(S::spotlight);
    control(S::launchpad);
  }
  EXPECT_EQ(lines("\"spotlight\" has no counterpart on this desktop (the shell refuses others); nothing is posted"), 1u);
  EXPECT_EQ(lines("the desktop did not take \"launchpad\": no launcher in any panel"), 2u);
  EXPECT_TRUE(postedEvents().empty());
}

// The next input source is the desktop's own: KDE Plasma's keyboard layouts service, GNOME's
// default binding Super+Space; never Control+Space, which applications take for themselves.
TEST_F(SystemControlTest, SwitchInputMethodIsTheDesktopsOwnSwitch) {
  using platform::DesktopKind;
  using Outcome = platform::DesktopViewReply::Outcome;
  auto& desktop = host.desktopShell();
  desktop.setDesktop(DesktopKind::gnome);
  control(SystemControlAction::switchInputMethod);
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 55, kCmd}, {kDown, 49, kCmd}, {kUp, 49, kCmd}, {kUp, 55, 0}}));
  EXPECT_EQ(desktop.layoutSwitches(), 0);

  clear();
  desktop.setDesktop(DesktopKind::plasma);
  control(SystemControlAction::switchInputMethod);
  EXPECT_EQ(desktop.layoutSwitches(), 1);
  EXPECT_TRUE(postedEvents().empty()) << outs().size() << " events";

  // A refused call is said each time, and nothing is posted instead.
  desktop.answerLayoutSwitch({Outcome::failed, "org.kde.keyboard switchToNextLayout: no such name"});
  control(SystemControlAction::switchInputMethod);
  control(SystemControlAction::switchInputMethod);
  EXPECT_EQ(desktop.layoutSwitches(), 3);
  EXPECT_TRUE(postedEvents().empty());
  size_t failures = 0;
  for (const auto& r : host.log().records())
    failures += r.message == "Corvane: the desktop did not take \"switchInputMethod\": org.kde.keyboard "
                             "switchToNextLayout: no such name";
  EXPECT_EQ(failures, 2u);
}

// The end-session requests are not waited for: a dialog the bus starts on its first request may
// take seconds to answer, and its answer (not a short wait of the executor's) says whether it
// failed.
TEST_F(SystemControlTest, EndSessionRequestsWaitForADialogTheBusStartsWithoutBlocking) {
  auto& window = host.loginWindow();
  auto errors = [&] {
    std::vector<std::string> out;
    for (const auto& r : host.log().records())
      if (r.level == platform::LogLevel::error) out.push_back(r.message);
    return out;
  };
  window.answerAfter(5);  // the prompt's interpreter starting on a busy machine
  control(SystemControlAction::logOut);
  control(SystemControlAction::restart);
  EXPECT_EQ(window.pendingCount(), 2u) << "the executor returned before the dialog answered";
  window.answerPending();
  EXPECT_EQ(window.sentEvents(), (std::vector<std::string>{"logo", "rrst"}));
  EXPECT_EQ(errors(), std::vector<std::string>{});

  // One that is still not delivered in the bus's own time-out is logged when that is known.
  window.answerAfter(40);
  control(SystemControlAction::shutDown);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  window.answerPending();
  EXPECT_EQ(errors(), std::vector<std::string>{"Corvane: loginwindow event failed: no reply within 25 s"});
}

TEST_F(SystemControlTest, RevealDesktopSendsTheSystemShortcutToTheSessionTap) {
  control(SystemControlAction::revealDesktop);  // the simulated system has Show Desktop on F11
  const auto posted = host.eventSystem().posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].location, platform::EventTapLocation::session);
  EXPECT_EQ(posted[0].event.integerField(platform::EventField::keyboardEventKeycode), 103);
  EXPECT_EQ(posted[1].event.type(), EventType::keyUp);

  clear();
  host.symbolicHotKeys().set(36, std::nullopt);
  control(SystemControlAction::revealDesktop);
  EXPECT_TRUE(postedEvents().empty());
}

// Without a viewer's rotate buttons under the pointer nothing is posted (a rotation gesture
// reaches no application here), and that is said once per direction.
TEST_F(SystemControlTest, RotationsWithoutAViewerPostNothingAndSaySoOnce) {
  for (int i = 0; i < 2; ++i) {
    control(SystemControlAction::rotateLeft);
    control(SystemControlAction::rotateRight);
    host.advance(0.1);
  }
  EXPECT_TRUE(postedEvents().empty()) << outs().size() << " events";
  std::vector<std::string> lines;
  for (const auto& r : host.log().records())
    if (r.message.find("has no counterpart") != std::string::npos) lines.push_back(r.message);
  const std::string why =
      " has no counterpart on this desktop (no image viewer with rotate buttons under the pointer, and a rotation "
      "gesture reaches no application here); nothing is posted for it";
  EXPECT_EQ(lines, (std::vector<std::string>{"Corvane: \"rotateLeft\"" + why, "Corvane: \"rotateRight\"" + why}));
}

TEST_F(SystemControlTest, RotationsPressTheViewersButtonsUntilAPressFails) {
  std::vector<int> presses;
  bool pressWorks = true;
  std::optional<Point> resolvedAt;
  host.eventSystem().warpCursor(Point{300, 400});
  executor->applicationRotation().setResolver([&](Point p) -> std::optional<ApplicationRotationTarget> {
    resolvedAt = p;
    return ApplicationRotationTarget{[&](int step) {
      presses.push_back(step);
      return pressWorks;
    }};
  });
  control(SystemControlAction::rotateRight);
  host.advance(0.2);
  control(SystemControlAction::rotateLeft);
  host.advance(0.1);
  EXPECT_EQ(resolvedAt, std::optional<Point>(Point{300, 400}));
  EXPECT_EQ(presses, (std::vector<int>{1, -1}));
  EXPECT_TRUE(postedEvents().empty());

  // A failing press drops the viewer: the rest of that gesture does nothing, not even natively.
  pressWorks = false;
  const auto rotate = MappingAction::systemControl(SystemControlAction::rotateRight);
  executor->postZoomGesture(rotate, 1, 10, true);
  executor->postZoomGesture(rotate, 2, 10, true);
  executor->postZoomGesture(rotate, 4, 0, true);
  host.advance(1);
  EXPECT_EQ(presses.size(), 3u);
  EXPECT_TRUE(postedEvents().empty());
}

TEST_F(SystemControlTest, WindowCommandsDisplaySleepAndLoginWindowGoToTheirServices) {
  std::vector<SystemControlAction> context;
  int commands = 0;
  ActionExecutorPorts ports;
  ports.performWindowCommand = [&](const WindowPanelCommand&, double) { ++commands; };
  ports.contextActions.captureTarget = [](std::optional<int32_t>, bool, Point) {
    return std::optional<ContextActionPort::Target>(1);
  };
  ports.contextActions.perform = [&](SystemControlAction a, const ContextActionPort::Target&) { context.push_back(a); };
  executor = std::make_unique<ActionExecutor>(host, ports);
  control(SystemControlAction::closeWindow);
  control(SystemControlAction::fullscreenWindow);
  control(SystemControlAction::sleep);
  control(SystemControlAction::shutDown);
  control(SystemControlAction::turnOffDisplay);
  control(SystemControlAction::quitApplication);
  host.advance(0.1);
  EXPECT_EQ(commands, 2);
  EXPECT_EQ(host.loginWindow().sentEvents(), (std::vector<std::string>{"slep", "rsdn", "displayOff"}));
  EXPECT_EQ(context, std::vector<SystemControlAction>{SystemControlAction::quitApplication});
  EXPECT_TRUE(host.childProcesses().records().empty());

  // Failures are logged with their reason and change nothing else.
  host.loginWindow().failWith("not delivered");
  control(SystemControlAction::logOut);
  control(SystemControlAction::restart);
  control(SystemControlAction::turnOffDisplay);
  control(SystemControlAction::lockScreen);
  control(SystemControlAction::screenSaver);
  std::vector<std::string> errors;
  for (const auto& r : host.log().records())
    if (r.level == platform::LogLevel::error) errors.push_back(r.message);
  EXPECT_EQ(errors, (std::vector<std::string>{"Corvane: loginwindow event failed: not delivered",
                                              "Corvane: loginwindow event failed: not delivered",
                                              "Corvane: unable to turn off display: not delivered",
                                              "Corvane: unable to lock the screen: not delivered",
                                              "Corvane: unable to start the screen saver: not delivered"}));
  EXPECT_EQ(host.loginWindow().sentEvents().size(), 3u);
}

// Lock Screen only tells the session's locker. A lock the login manager took that no locker has
// reported once the wait is over is said once, in words that claim no more than that; a lock
// reported within the wait, one the host cannot tell of and one the manager refused say nothing
// of it.
TEST_F(SystemControlTest, ALockNoLockerReportedIsSaidOnce) {
  auto& window = host.loginWindow();
  const std::string unreported =
      "Corvane: the login manager took the request to lock the screen, but no screen locker reported the session "
      "locked within 10 s (some lockers never report it; where none runs, nothing is locked)";
  auto said = [&] {
    size_t n = 0;
    for (const auto& r : host.log().records()) n += r.message == unreported;
    return n;
  };
  const double wait = ActionExecutor::kLockReportWait;
  control(SystemControlAction::lockScreen);  // the host cannot tell
  host.advance(wait + 1);
  window.setLockReported(false);
  control(SystemControlAction::lockScreen);
  host.advance(wait - 0.5);
  EXPECT_EQ(said(), 0u) << "said before the wait was over";
  window.setLockReported(true);  // reported late in the wait
  host.advance(1);
  EXPECT_EQ(said(), 0u);
  window.failWith("not delivered");
  window.setLockReported(false);
  control(SystemControlAction::lockScreen);
  host.advance(wait + 1);
  EXPECT_EQ(said(), 0u) << "a refused lock has nothing to report";

  window.failWith(std::nullopt);
  control(SystemControlAction::lockScreen);
  host.advance(wait);
  EXPECT_EQ(said(), 1u);
  control(SystemControlAction::lockScreen);
  host.advance(wait + 1);
  EXPECT_EQ(said(), 1u) << "said once";
  EXPECT_EQ(window.sentEvents(), (std::vector<std::string>{"lock", "lock", "lock", "lock"}));
}

}  // namespace
}  // namespace corvane::ActionsTest

namespace corvane::ActionsTest {
namespace {

TEST_F(SystemControlTest, RadialHooksTakeOnlyTheirOwnControlsAndValidSlots) {
  EXPECT_EQ(executor->performRadialSystemAction(SystemControlAction::spotlight), ActionOutcome::notApplicable);
  EXPECT_TRUE(postedEvents().empty());
  EXPECT_EQ(executor->performRadialSystemAction(SystemControlAction::selectionScreenshot), ActionOutcome::done);
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, platform::kPrintKeyCode, 0}, {kUp, platform::kPrintKeyCode, 0}}));

  clear();
  MouseMapping invalid;
  invalid.action = MappingAction::scroll(ScrollDirection::up);
  invalid.trigger.sourceButton = 7;
  EXPECT_EQ(executor->performRadialMapping(invalid), ActionOutcome::notApplicable);
  EXPECT_TRUE(postedEvents().empty());
}

// A slot's mapping runs at once and says how it went: what cannot be found or opened failed,
// what has nothing to do here is not applicable.
TEST_F(SystemControlTest, ARadialSlotMappingAnswersWhetherItsActionFailed) {
  host.workspace().install("com.example.notes", "/Applications/Notes.app");
  host.workspace().setUnopenableScheme("nohandler");
  const auto url = [](const std::string& u) { return OpenTarget{OpenTarget::Url{u}}; };
  const auto app = [](const std::string& bundle) {
    return OpenTarget{OpenTarget::Application{bundle, std::nullopt, bundle}};
  };
  struct Case {
    const char* name;
    MappingAction action;
    ActionOutcome expected;
  };
  const std::vector<Case> cases{
      {"key", MappingAction::keyboardShortcut(ShortcutSpec(0, ModifierSet::command, "A")), ActionOutcome::done},
      {"installed application", MappingAction::openApplication("com.example.notes", std::nullopt), ActionOutcome::done},
      {"unknown application", MappingAction::openApplication("com.example.missing", std::nullopt),
       ActionOutcome::failed},
      {"switch to unknown", MappingAction::switchToApplication("com.example.missing", std::nullopt, "Missing"),
       ActionOutcome::failed},
      {"address", MappingAction::openURL("https://example.com"), ActionOutcome::done},
      {"address nobody opens", MappingAction::openURL("nohandler://x"), ActionOutcome::failed},
      {"file that cannot be resolved", MappingAction::openFile(Data{{9, 9}}, "Gone.txt"), ActionOutcome::failed},
      {"targets, one missing", MappingAction::openTargets({url("https://example.com"), app("com.example.missing")}),
       ActionOutcome::failed},
      {"targets, all there", MappingAction::openTargets({url("https://example.com"), app("com.example.notes")}),
       ActionOutcome::done},
      {"no action", MappingAction::noAction(), ActionOutcome::notApplicable},
  };
  for (const auto& c : cases) {
    MouseMapping slot;
    slot.action = c.action;
    slot.trigger.sourceButton = 2;
    EXPECT_EQ(executor->performRadialMapping(slot), c.expected) << c.name;
  }
}

// The calculator quick action opens whatever this desktop lists under its Calculator category
// (the first one), or brings it forward when it runs; in every form that stands for the quick
// action. Where the desktop lists none, the application the action names, as any other.
TEST_F(SystemControlTest, TheCalculatorIsTheDesktopsApplicationOfTheCalculatorCategory) {
  using Kind = sim::SimWorkspace::Request::Kind;
  auto& workspace = host.workspace();
  const auto calculator = *MouseQuickActions::action(MouseQuickActions::Item::calculator);
  const auto target = [](const char* bundle) {
    return OpenTarget{OpenTarget::Application{bundle, std::nullopt, "Calculator"}};
  };
  const std::vector<MappingAction> forms{
      calculator, MappingAction::openApplication("com.apple.calculator", std::nullopt),
      MappingAction::openTargets({target("com.apple.calculator")})};
  auto run = [&](const MappingAction& action) {
    workspace.clearRequests();
    const auto outcome = executor->execute(action, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    host.advance(1);
    return outcome;
  };
  // Nothing of the category: the named application, which this desktop does not have.
  EXPECT_EQ(run(calculator), ActionOutcome::failed);
  EXPECT_TRUE(workspace.requests().empty());

  workspace.install("org.example.Sheets", "/usr/share/applications/org.example.Sheets.desktop");
  workspace.setCategories("org.example.Sheets", {"Office", "Spreadsheet"});
  workspace.install("org.gnome.Calculator", "/usr/share/applications/org.gnome.Calculator.desktop");
  workspace.setCategories("org.gnome.Calculator", {"GNOME", "Utility", "Calculator"});
  workspace.install("org.kde.kcalc", "/usr/share/applications/org.kde.kcalc.desktop");
  workspace.setCategories("org.kde.kcalc", {"Qt", "Utility", "Calculator"});
  for (const auto& form : forms) {
    SCOPED_TRACE(std::string(form.caseName()));
    EXPECT_EQ(run(form), ActionOutcome::done);
    const auto requests = workspace.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, Kind::openApplication);
    EXPECT_EQ(requests[0].target, "/usr/share/applications/org.gnome.Calculator.desktop");
  }

  platform::RunningApplication running;
  running.processIdentifier = 4321;
  running.bundleIdentifier = "org.gnome.Calculator";
  workspace.launch(running);
  EXPECT_EQ(run(calculator), ActionOutcome::done);
  ASSERT_EQ(workspace.requests().size(), 1u);
  EXPECT_EQ(workspace.requests()[0].kind, Kind::activate);
  EXPECT_EQ(workspace.requests()[0].target, "4321");

  // Another application named so is just that application.
  EXPECT_EQ(run(MappingAction::openApplication("org.example.Sheets", std::nullopt)), ActionOutcome::done);
  ASSERT_EQ(workspace.requests().size(), 1u);
  EXPECT_EQ(workspace.requests()[0].target, "/usr/share/applications/org.example.Sheets.desktop");
}

}  // namespace
}  // namespace corvane::ActionsTest

namespace corvane::ActionsTest {
namespace {

TEST_F(SystemControlTest, BrightnessStepsFollowTheTarget) {
  sim::SimDisplay external;
  external.id = 2;
  external.bounds = Rect{1512, 0, 1920, 1080};
  external.builtin = false;
  host.displays().addDisplay(external);
  auto step = [&](std::optional<DisplayBrightnessTarget> target) {
    clear();
    executor->execute(MappingAction::systemControl(SystemControlAction::keyboardBacklightUp), std::nullopt, 0,
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, target);
    return outs();
  };
  const std::vector<Out> builtInUp{{EventType::systemDefined, 2 * 65536 + 0x0A00},
                                   {EventType::systemDefined, 2 * 65536 + 0x0B00}};
  EXPECT_EQ(step(std::nullopt), builtInUp);
  EXPECT_EQ(step(DisplayBrightnessTarget::displayUnderPointer), builtInUp);
  EXPECT_TRUE(step(DisplayBrightnessTarget::externalDisplays).empty());
  host.eventSystem().warpCursor(Point{2000, 300});
  EXPECT_TRUE(step(DisplayBrightnessTarget::displayUnderPointer).empty());
  // The display brightness controller says why nothing happened for the external display.
  EXPECT_EQ(host.log().records("ExternalDisplayBrightness").size(), 2u);
}

// The system controllers the executor reaches by default, on the simulated host.
TEST_F(SystemControlTest, MicrophoneMuteReachesTheMuteControllerOnTheAudioService) {
  const platform::AudioPropertyAddress mute{platform::AudioSelector::mute, platform::AudioScope::input, 0};
  auto toggle = [&] {
    executor->execute(MappingAction::musicControl(MusicControlAction::microphoneMute), std::nullopt, 0, std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt);
  };
  ASSERT_EQ(host.audio().value(3, mute), 0.0);
  toggle();
  EXPECT_EQ(host.audio().value(3, mute), 1.0);
  toggle();
  EXPECT_EQ(host.audio().value(3, mute), 0.0);
  EXPECT_TRUE(outs().empty());

  // A port set by the owner still wins.
  int calls = 0;
  ActionExecutorPorts ports;
  ports.toggleMicrophoneMute = [&] { ++calls; };
  executor = std::make_unique<ActionExecutor>(host, ports);
  toggle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(host.audio().value(3, mute), 0.0);
}

// As the volume keys: the system's own microphone key where the host delivers media keys, so
// that the desktop mutes the microphone it uses and shows its indicator.
TEST_F(SystemControlTest, MicrophoneMuteIsTheSystemsOwnKeyWhereTheHostDeliversIt) {
  const platform::AudioPropertyAddress mute{platform::AudioSelector::mute, platform::AudioScope::input, 0};
  host.mediaKeys().setAvailable(true);
  executor->execute(MappingAction::musicControl(MusicControlAction::microphoneMute), std::nullopt, 0, std::nullopt,
                    std::nullopt, std::nullopt, std::nullopt);
  using Posted = sim::SimMediaKeys::Posted;
  const int64_t key = int64_t{platform::kMicrophoneMuteKeyType} << 16;
  EXPECT_EQ(host.mediaKeys().posted(),
            (std::vector<Posted>{{0, {8, key + 0x0A00, 0, 0}}, {0, {8, key + 0x0B00, 0, 0}}}));
  EXPECT_EQ(host.audio().value(3, mute), 0.0);
  EXPECT_TRUE(host.audio().writes().empty());
}

TEST_F(SystemControlTest, NotificationCenterOpensOnTheSimulatedDesktop) {
  sim::loadDesktopFixtureFile(host.desktop(), CORVANE_SOURCE_DIR + "/tests/platform/fixtures/desktop-system.json");
  executor->execute(MappingAction::systemControl(SystemControlAction::notificationCenter), std::nullopt, 0,
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  host.advance(0.01);
  EXPECT_TRUE(host.desktop().window("notificationCenter").value().visible);
  EXPECT_EQ(host.desktop().presses(), (std::vector<std::string>{"clock"}));
}

}  // namespace
}  // namespace corvane::ActionsTest

namespace corvane::ActionsTest {
namespace {

// Context actions: own windows are looked up on the main thread (Space moves only), everything
// else is captured on the context-action queue; the target goes through unchanged.
TEST_F(SystemControlTest, ContextActionsCaptureTheirTargetOnTheContextQueue) {
  struct Capture {
    std::optional<int32_t> pid;
    bool acceptsAnywhere;
    Point point;
    bool onMain;
  };
  std::vector<Capture> captures;
  std::vector<std::pair<SystemControlAction, std::string>> performed;
  int ownLookups = 0;
  std::optional<std::string> ownWindowAtPoint;
  ActionExecutorPorts ports;
  ports.contextActions.ownWindowTarget = [&](Point) -> std::optional<ContextActionPort::Target> {
    ++ownLookups;
    EXPECT_TRUE(host.dispatch().isMainThread());
    if (!ownWindowAtPoint) return std::nullopt;
    return ContextActionPort::Target(*ownWindowAtPoint);
  };
  ports.contextActions.captureTarget = [&](std::optional<int32_t> pid, bool anywhere,
                                           Point p) -> std::optional<ContextActionPort::Target> {
    captures.push_back({pid, anywhere, p, host.dispatch().isMainThread()});
    if (p.x > 1000) return std::nullopt;  // nothing there
    return ContextActionPort::Target(std::string("captured"));
  };
  ports.contextActions.perform = [&](SystemControlAction a, const ContextActionPort::Target& t) {
    performed.emplace_back(a, std::any_cast<std::string>(t));
  };
  executor = std::make_unique<ActionExecutor>(host, ports);
  host.eventSystem().warpCursor({40, 60});
  const auto front = host.workspace().frontmostApplication();

  control(SystemControlAction::closeTab);
  control(SystemControlAction::hideApplication);
  EXPECT_TRUE(performed.empty()) << "queued on the context-action queue";
  host.advance(0.01);
  ASSERT_EQ(captures.size(), 2u);
  EXPECT_FALSE(captures[0].acceptsAnywhere) << "closing a tab needs the tab itself";
  EXPECT_TRUE(captures[1].acceptsAnywhere);
  EXPECT_EQ(captures[1].point, (Point{40, 60}));
  EXPECT_EQ(captures[1].pid, front ? std::optional<int32_t>(front->processIdentifier) : std::nullopt);
  EXPECT_FALSE(captures[1].onMain);
  EXPECT_EQ(ownLookups, 0);

  ownWindowAtPoint = "own settings window";
  control(SystemControlAction::moveWindowRightSpace);
  ownWindowAtPoint.reset();
  control(SystemControlAction::moveWindowLeftSpace);
  host.eventSystem().warpCursor({2000, 60});
  control(SystemControlAction::quitApplication);
  host.advance(0.01);
  EXPECT_EQ(ownLookups, 2);
  EXPECT_EQ(captures.size(), 4u) << "the own window needs no capture; nothing under the last point";
  using S = SystemControlAction;
  EXPECT_EQ(performed, (std::vector<std::pair<S, std::string>>{{S::closeTab, "captured"},
                                                               {S::hideApplication, "captured"},
                                                               {S::moveWindowRightSpace, "own settings window"},
                                                               {S::moveWindowLeftSpace, "captured"}}));
}

}  // namespace
}  // namespace corvane::ActionsTest

namespace corvane::ActionsTest {
namespace {

// Open-file actions resolve their bookmark and open exactly the file it names, inside a
// security-scoped access; anything that cannot be resolved opens nothing and does not stop the
// other targets of the list.
class OpenFileTest : public SystemControlTest {
 protected:
  std::filesystem::path makeFile(const std::string& name) {
    const auto path = host.paths().home / name;
    std::ofstream(path) << "text";
    return path;
  }
  Data bookmarkOf(const std::filesystem::path& path) {
    auto made = host.bookmarks().create(path);
    EXPECT_TRUE(std::holds_alternative<Data>(made));
    return std::get<Data>(made);
  }
  std::vector<std::string> openedURLs() const {
    std::vector<std::string> out;
    for (const auto& r : host.workspace().requests())
      if (r.kind == sim::SimWorkspace::Request::Kind::openURL) out.push_back(r.target);
    return out;
  }
  void run(const MappingAction& action) {
    executor->execute(action, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  }
};

TEST_F(OpenFileTest, TheBookmarkedFileOpensWithinItsAccess) {
  const auto path = makeFile("Q3 report #2?.txt");
  run(MappingAction::openFile(bookmarkOf(path), "Q3 report"));
  const std::string url = Url::fileURLString(std::filesystem::canonical(path).string());
  EXPECT_EQ(openedURLs(), std::vector<std::string>{url});
  EXPECT_NE(url.find("%20%232%3F.txt"), std::string::npos) << "no part of the name acts as a query or fragment";
  EXPECT_EQ(host.bookmarks().accesses(),
            (std::vector<sim::SimBookmarks::Access>{{true, std::filesystem::canonical(path)},
                                                    {false, std::filesystem::canonical(path)}}));

  // Refused access still opens the file, and nothing is stopped that never started.
  host.bookmarks().refuseAccess(true);
  run(MappingAction::openFile(bookmarkOf(path), "Q3 report"));
  EXPECT_EQ(openedURLs().size(), 2u);
  EXPECT_EQ(host.bookmarks().accesses().size(), 2u);
}

TEST_F(OpenFileTest, UnresolvableBookmarksOpenNothingAndTheListGoesOn) {
  const auto kept = makeFile("kept.txt");
  const auto gone = makeFile("gone.txt");
  const Data goneBookmark = bookmarkOf(gone);
  std::filesystem::remove(gone);
  const std::string damaged = "not a bookmark";
  run(MappingAction::openTargets({OpenTarget{OpenTarget::File{goneBookmark, "gone"}},
                                  OpenTarget{OpenTarget::File{Data{{damaged.begin(), damaged.end()}}, "damaged"}},
                                  OpenTarget{OpenTarget::File{bookmarkOf(kept), "kept"}},
                                  OpenTarget{OpenTarget::Url{"https://example.com/"}}}));
  EXPECT_EQ(openedURLs(), (std::vector<std::string>{Url::fileURLString(std::filesystem::canonical(kept).string()),
                                                    "https://example.com/"}));
}

}  // namespace
}  // namespace corvane::ActionsTest

namespace corvane::ActionsTest {
namespace {

// The executor's own viewer finder on the simulated desktop: a viewer (by its class words) in
// the window under the pointer has its rotate buttons pressed; anything else rotates natively.
class ImageViewerRotationTest : public SystemControlTest {
 protected:
  ImageViewerRotationTest() {
    sim::loadDesktopFixtureFile(host.desktop(),
                                CORVANE_SOURCE_DIR + "/tests/app/actions/fixtures/desktop-image-viewers.json");
  }
  // One rotate-right gesture of two steps and one rotate-left of one, at a point.
  void rotateAt(Point p, SystemControlAction direction, int steps) {
    host.eventSystem().warpCursor(p);
    const auto rotate = MappingAction::systemControl(direction);
    const double sign = direction == SystemControlAction::rotateRight ? 1 : -1;
    executor->postZoomGesture(rotate, 1, 0, true);
    for (int i = 0; i < steps; ++i) {
      host.advance(0.2);
      executor->postZoomGesture(rotate, 2, sign * 20, true);
    }
    executor->postZoomGesture(rotate, 4, 0, true);
    host.advance(0.5);
  }
};

TEST_F(ImageViewerRotationTest, DirectionalButtonsOfALightboxArePressedOncePerStep) {
  rotateAt({300, 250}, SystemControlAction::rotateRight, 2);  // over the photo
  rotateAt({300, 250}, SystemControlAction::rotateLeft, 1);
  EXPECT_EQ(host.desktop().presses(),
            (std::vector<std::string>{"photos.rotateRight", "photos.rotateRight", "photos.rotateLeft"}));
  EXPECT_TRUE(postedEvents().empty()) << "no native gesture";
}

TEST_F(ImageViewerRotationTest, ASingleViewerButtonNeedsItsClassAndTurnsClockwiseInThreePresses) {
  rotateAt({900, 250}, SystemControlAction::rotateRight, 1);
  EXPECT_EQ(host.desktop().presses(), std::vector<std::string>(3, "gallery.rotate"));
  rotateAt({900, 250}, SystemControlAction::rotateLeft, 1);
  EXPECT_EQ(host.desktop().presses().size(), 4u);
  EXPECT_TRUE(postedEvents().empty());
}

// Without a viewer (or the trust to find one) nothing is posted: a rotation gesture reaches no
// application here.
TEST_F(ImageViewerRotationTest, WithoutAViewerOrTrustNothingIsPosted) {
  struct Case {
    std::string what;
    Point point;
    bool trusted;
  };
  for (const auto& c : std::vector<Case>{{"buttons but no viewer class", {250, 750}, true},
                                         {"nothing under the pointer", {1500, 900}, true},
                                         {"no Accessibility trust", {300, 250}, false}}) {
    clear();
    host.permissions().setProcessTrusted(c.trusted);
    rotateAt(c.point, SystemControlAction::rotateRight, 1);
    EXPECT_TRUE(host.desktop().presses().empty()) << c.what;
    EXPECT_TRUE(postedEvents().empty()) << c.what << ": " << outs().size() << " events";
  }
}

TEST(ImageViewerRotationLabels, NormalisedWithoutCaseSpaceOrPunctuation) {
  EXPECT_EQ(ImageViewerRotationResolver::normalizedLabel("Rotate Left"), "rotateleft");
  EXPECT_EQ(ImageViewerRotationResolver::normalizedLabel(" Rotate\tcounter-clockwise… "), "rotatecounterclockwise");
  EXPECT_EQ(ImageViewerRotationResolver::normalizedLabel("向左 旋转。"), "向左旋转");
}

}  // namespace
}  // namespace corvane::ActionsTest

namespace corvane::ActionsTest {
namespace {

// Magnification addresses the owner of the front normal window under the pointer.
TEST_F(SystemControlTest, TheMagnificationTargetIsTheApplicationUnderThePointer) {
  const std::string fixtures = CORVANE_SOURCE_DIR + "/tests/platform/fixtures/";
  sim::loadDesktopFixtureFile(host.desktop(), fixtures + "desktop-browser.json");
  sim::loadDesktopFixtureFile(host.desktop(), fixtures + "desktop-editor.json");
  host.workspace().activate(501);
  host.eventSystem().warpCursor({1200, 300});
  EXPECT_EQ(executor->contentMagnificationTarget(), std::optional<std::string>("com.example.browser"));
  host.eventSystem().warpCursor({500, 400});
  EXPECT_EQ(executor->contentMagnificationTarget(), std::optional<std::string>("com.example.editor"));
  host.eventSystem().warpCursor({1700, 1000});
  EXPECT_EQ(executor->contentMagnificationTarget(), std::optional<std::string>("com.example.editor"))
      << "no window there: the frontmost application";
}

}  // namespace
}  // namespace corvane::ActionsTest
