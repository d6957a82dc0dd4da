#include <gtest/gtest.h>

#include "app/system/MotionScrollFeedback.h"
#include "core/input/CursorMotionEngine.h"
#include "tests/app/trackpad/TrackpadEngineFakes.h"

namespace corvane::trackpad_test {
namespace {

using G = TrackpadGesture;
using R = TrackpadRegion;
using platform::EventType;

CorvaneConfiguration spaceMoveConfiguration() {
  return trackpadConfiguration({trackpadBinding(G::swipeRight, R::titlebar,
                                                MappingAction::systemControl(SystemControlAction::moveWindowRightSpace))});
}

TEST(TrackpadInputEngineLifecycle, StartsOnceAndReportsAvailability) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  EXPECT_TRUE(f.engine->isMonitoring());
  EXPECT_EQ(f.contacts.starts, 1);
  EXPECT_EQ(f.unavailable, std::vector<bool>{false});
  // Running already: neither a second start nor a report.
  f.engine->startMonitoring();
  f.engine->update(spaceMoveConfiguration());  // equal configuration: nothing at all
  EXPECT_EQ(f.contacts.starts, 1);
  EXPECT_EQ(f.unavailable.size(), 1u);
  // Features off: everything goes, and the input counts as available.
  auto off = spaceMoveConfiguration();
  off.profiles[0].isEnabled = false;
  f.engine->update(off);
  EXPECT_FALSE(f.engine->isMonitoring());
  EXPECT_EQ(f.unavailable.back(), false);
  EXPECT_GE(f.actions.stops, 1);
}

TEST(TrackpadInputEngineLifecycle, NoTrackpadOrNoTapReportsUnavailable) {
  EngineFixture noTrackpad;
  noTrackpad.contacts.startSucceeds = false;
  noTrackpad.start(spaceMoveConfiguration());
  EXPECT_FALSE(noTrackpad.engine->isMonitoring());
  EXPECT_EQ(noTrackpad.unavailable.back(), true);

  EngineFixture noTap;
  noTap.host.eventSystem().setTapCreationAllowed(false);
  noTap.start(spaceMoveConfiguration());
  EXPECT_EQ(noTap.contacts.starts, 0);
  EXPECT_EQ(noTap.unavailable.back(), true);
}

TEST(TrackpadInputEngineLifecycle, DeviceChangesWithinTheDelayRestartOnce) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  f.engine->deviceChanged();
  f.host.advance(0.2);
  f.engine->deviceChanged();
  f.host.advance(0.39);
  EXPECT_EQ(f.contacts.starts, 1);
  f.host.advance(0.02);
  EXPECT_EQ(f.contacts.starts, 2);
  EXPECT_EQ(f.contacts.stops, 1);
  EXPECT_TRUE(f.engine->isMonitoring());
}

TEST(TrackpadInputEngineLifecycle, FrameCopiedBeforeTearDownIsDropped) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  f.contacts.deliver(contactFrame(2, 0.5, 0.5, 0.2, 0));  // queued on main, stamped with the old epoch
  f.engine->tearDown();
  f.engine->startMonitoring();
  f.host.advance(0.01);
  EXPECT_FALSE(f.engine->session());
  EXPECT_FALSE(f.engine->contactDevice());
}

TEST(TrackpadInputEngineSession, TitleBarSwipeMovesTheWindowToTheNextSpace) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5);
  ASSERT_TRUE(f.engine->session());
  EXPECT_EQ(f.capture.captures, 1);
  EXPECT_EQ(f.capture.capturesOnMain, 0);
  EXPECT_EQ(f.capture.lastPid, 4343);
  ASSERT_TRUE(f.engine->session()->target);
  EXPECT_EQ(f.engine->session()->reservedGestures, std::set<G>{G::swipeRight});

  f.frame(2, 0.58, 0.5);
  EXPECT_EQ(f.executor.spaceChecks, 1);
  EXPECT_EQ(f.feedback.count("show"), 1);
  EXPECT_EQ(f.haptics, 1);

  f.frame(0, 0.58, 0.5, 0);
  EXPECT_EQ(f.executor.spaceMoves, std::vector<int>{1});
  EXPECT_FALSE(f.engine->session());
  EXPECT_EQ(f.feedback.calls.back(), "hide");
  EXPECT_EQ(f.haptics, 1);
  EXPECT_TRUE(f.resultFeedback.shown.empty());
  EXPECT_TRUE(f.host.log().contains("Window extension result: applied"));

  // The native tail holds the swipe's own events back for a moment after the session.
  platform::Event swipe(EventType::dockControl);
  swipe.setIntegerField(static_cast<platform::EventField>(110), 23);
  const bool heldNow = !f.engine->intercept(EventType::dockControl, swipe);
  f.host.advance(TrackpadInputEngine::kNativeTail);
  EXPECT_TRUE(f.engine->intercept(EventType::dockControl, swipe));
  EXPECT_EQ(heldNow, TrackpadNativeEventPolicy::reserves(30, false, {G::swipeRight}, 23));
}

TEST(TrackpadInputEngineSession, SpaceMoveEndsAndShowsTheResultHUD) {
  struct Case {
    WindowActionResult result;
    std::vector<std::string> texts;
  };
  for (const auto& c : std::vector<Case>{{WindowActionResult::spaceBoundary, {"trackpad.spaceBoundary.right"}},
                                         {WindowActionResult::failed, {"windowManagement.result.failed"}},
                                         {WindowActionResult::unavailable, {}}}) {
    EngineFixture f;
    f.executor.spaceMoveResult = c.result;
    f.start(spaceMoveConfiguration());
    f.swipeRight();
    std::vector<std::string> texts;
    for (const auto& [text, result] : f.resultFeedback.shown) {
      texts.push_back(text);
      EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(texts, c.texts) << caseName(c.result);
  }
}

// Frames that arrive while the capture is still at work: queued ahead, so that they land while
// the worker waits.
void queueFrames(EngineFixture& f, const std::vector<TrackpadContactFrame>& frames) {
  double delay = 0;
  for (const auto& frame : frames) {
    delay += 1.0 / 64;
    f.host.dispatch().mainQueue().asyncAfter(delay, [&f, frame] { f.contacts.deliver(frame); });
  }
}

TEST(TrackpadInputEngineSession, ProvisionalTitleBarShowsThePendingBadgeUntilTheCaptureArrives) {
  EngineFixture f;
  f.capture.provisional = f.capture.target;
  f.capture.latency = 0.2;
  const auto layout = MappingAction::windowTiling(WindowLayout::rightHalf);
  f.start(trackpadConfiguration({trackpadBinding(G::swipeRight, R::titlebar, layout)}));
  queueFrames(f, {contactFrame(2, 0.5, 0.5, 0.2, 0), contactFrame(2, 0.58, 0.5, 0.2, 1.0 / 64)});
  f.host.advance(0.1);
  ASSERT_TRUE(f.engine->session());
  EXPECT_TRUE(f.engine->session()->pendingTitlebar);
  EXPECT_FALSE(f.engine->session()->target);
  EXPECT_EQ(f.feedback.count("pending"), 1);
  ASSERT_TRUE(f.engine->session()->pendingBadgeAction);
  f.host.advance(0.3);
  ASSERT_TRUE(f.engine->session() && f.engine->session()->target);
  EXPECT_FALSE(f.engine->session()->pendingTitlebar);
  EXPECT_FALSE(f.engine->session()->pendingBadgeAction);
  EXPECT_EQ(f.executor.live.size(), 1u);  // the capture's arrival laid the window out live
}

TEST(TrackpadInputEngineSession, LiftBeforeTheCaptureCompletesWhenItArrives) {
  EngineFixture f;
  f.capture.latency = 0.2;
  f.start(spaceMoveConfiguration());
  queueFrames(f, {contactFrame(2, 0.5, 0.5, 0.2, 0), contactFrame(2, 0.58, 0.5, 0.2, 1.0 / 64),
                  contactFrame(0, 0.58, 0.5, 0, 2.0 / 64)});
  f.host.advance(0.1);
  ASSERT_TRUE(f.engine->session());
  EXPECT_TRUE(f.engine->session()->ended);
  EXPECT_TRUE(f.executor.spaceMoves.empty());
  f.host.advance(0.3);
  EXPECT_EQ(f.executor.spaceMoves, std::vector<int>{1});
  EXPECT_FALSE(f.engine->session());
}

// A touch lifted while its target is still being found stays from the desktop until the target
// decides: claimed where the target acts on the swipe, given back where none is found.
TEST(TrackpadInputEngineSession, ATouchLiftedBeforeItsTargetIsFoundIsHeldUntilTheTargetDecides) {
  for (const bool found : {true, false}) {
    SCOPED_TRACE(found ? "the target acts on the swipe" : "no target is found");
    EngineFixture f;
    f.capture.latency = 0.2;
    if (!found) f.capture.target.reset();
    f.start(spaceMoveConfiguration());
    queueFrames(f, {contactFrame(2, 0.5, 0.5, 0.2, 0), contactFrame(2, 0.58, 0.5, 0.2, 1.0 / 64),
                    contactFrame(0, 0.58, 0.5, 0, 2.0 / 64)});
    f.host.advance(0.1);
    ASSERT_TRUE(f.engine->session() && f.engine->session()->ended);
    const auto& requests = f.host.multitouch().contactRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "hold 1") << "the lift gave the touch back before its target decided";
    const size_t before = requests.size();
    f.host.advance(0.3);
    EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end()),
              std::vector<std::string>{found ? "claim 1" : "give back 1"});
    EXPECT_EQ(f.executor.spaceMoves, found ? std::vector<int>{1} : std::vector<int>{});
  }
}

TEST(TrackpadInputEngineSession, NoNeighbouringSpaceHidesThePreview) {
  EngineFixture f;
  f.executor.canMove = false;
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5);
  f.frame(2, 0.58, 0.5);
  EXPECT_EQ(f.feedback.count("show"), 0);
  EXPECT_EQ(f.haptics, 0);
}

TEST(TrackpadInputEngineSession, EscapeDuringTheHoldIsSwallowedAndNothingMoves) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5);
  f.frame(2, 0.58, 0.5);
  EXPECT_FALSE(f.key(EventType::keyDown, 53));
  EXPECT_FALSE(f.engine->session());
  EXPECT_TRUE(f.engine->waitsForLift());
  EXPECT_FALSE(f.key(EventType::keyUp, 53));
  f.frame(0, 0.58, 0.5, 0);
  EXPECT_TRUE(f.executor.spaceMoves.empty());
  // The next Escape pair passes.
  EXPECT_TRUE(f.key(EventType::keyDown, 53));
  EXPECT_TRUE(f.key(EventType::keyUp, 53));
  // The deferred dismissal found the engine idle.
  f.host.advance(0);
  EXPECT_EQ(f.feedback.calls.back(), "hide");
}

TEST(TrackpadInputEngineSession, EscapeReleaseIsForgottenWhenTheInteractionIsTornDown) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5);
  EXPECT_FALSE(f.key(EventType::keyDown, 53));
  EXPECT_TRUE(f.engine->consumesEscapeUp());
  // The release never reaches the tap: the engine is torn down meanwhile.
  f.engine->tearDown();
  EXPECT_FALSE(f.engine->consumesEscapeUp());
  f.engine->startMonitoring();
  EXPECT_TRUE(f.key(EventType::keyUp, 53));

  // A fresh Escape that passes also means the earlier one was released.
  f.frame(0, 0.5, 0.5, 0);
  f.frame(2, 0.5, 0.5);
  EXPECT_FALSE(f.key(EventType::keyDown, 53));
  EXPECT_TRUE(f.key(EventType::keyDown, 53));  // no session any more: passes
  EXPECT_FALSE(f.engine->consumesEscapeUp());
  EXPECT_TRUE(f.key(EventType::keyUp, 53));
}

TEST(TrackpadInputEngineSession, EscapeWithoutSessionPasses) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  EXPECT_TRUE(f.key(EventType::keyDown, 53));
  EXPECT_TRUE(f.key(EventType::keyUp, 53));
  EXPECT_TRUE(f.key(EventType::keyDown, 0));
}

TEST(TrackpadInputEngineSession, MouseDownDuringSpaceMoveCancelsButPasses) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5);
  f.frame(2, 0.58, 0.5);
  platform::Event down(EventType::leftMouseDown);
  EXPECT_TRUE(f.engine->intercept(EventType::leftMouseDown, down));
  EXPECT_FALSE(f.engine->session());
  // Program events always pass, even an Escape while a session runs.
  f.frame(0, 0.58, 0.5, 0);
  f.frame(2, 0.5, 0.5);
  platform::Event own(EventType::keyDown);
  own.setIntegerField(platform::EventField::keyboardEventKeycode, 53);
  own.setIntegerField(platform::EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  EXPECT_TRUE(f.engine->intercept(EventType::keyDown, own));
  EXPECT_TRUE(f.engine->session());
}

TEST(TrackpadInputEngineSession, ModifierChangeCancelsTheSession) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5);
  platform::Event flags(EventType::flagsChanged);
  flags.setFlags(platform::EventFlag::command);
  EXPECT_TRUE(f.engine->intercept(EventType::flagsChanged, flags));
  EXPECT_FALSE(f.engine->session());
}

TEST(TrackpadInputEngineSession, TimesOutAfterStillnessAndActivityExtendsIt) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5);
  const auto id = f.engine->session()->id;
  f.host.advance(2.0);
  f.frame(2, 0.51, 0.5);  // activity: the deadline moves on
  f.host.advance(1.5);
  ASSERT_TRUE(f.engine->session());
  EXPECT_EQ(f.engine->session()->id, id);
  f.host.advance(1.6);
  EXPECT_FALSE(f.engine->session());
  EXPECT_TRUE(f.engine->waitsForLift());
}

TEST(TrackpadInputEngineSession, NoTargetOrNoRuleDropsTheSession) {
  EngineFixture f;
  f.capture.target.reset();
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5);
  EXPECT_FALSE(f.engine->session());

  EngineFixture tab;
  tab.capture.target->region = R::tab;  // the binding is for title bars only
  tab.start(spaceMoveConfiguration());
  tab.frame(2, 0.5, 0.5);
  EXPECT_FALSE(tab.engine->session());
}

// Three contacts land one after another and rest: the chord confirms on the sixth frame.
void formChord(EngineFixture& f) {
  f.frame(1, 0.5, 0.5, 0);
  f.frame(2, 0.5, 0.5, 0.1);
  for (int i = 0; i < 4; ++i) f.frame(3, 0.5, 0.5, 0.1);
}

TEST(TrackpadInputEngineRadial, ChordOpensThePanelMovesItsPointerAndReleasesIt) {
  EngineFixture f;
  f.host.eventSystem().warpCursor({600, 112});
  f.start(spaceMoveConfiguration());
  ASSERT_EQ(f.engine->radialActivationContacts(), 3);
  formChord(f);
  ASSERT_TRUE(f.engine->isRadialActive());
  ASSERT_EQ(f.radialPanel.begins.size(), 1u);
  EXPECT_EQ(f.radialPanel.begins[0], (Point{600, 900 - 112}));  // bottom-left space
  EXPECT_FALSE(f.engine->session());  // the two-contact session gave way to the chord
  EXPECT_TRUE(f.radialPanel.lastResolver(std::string("com.example.editor")).has_value());
  f.frame(3, 0.6, 0.45, 0.1);
  ASSERT_EQ(f.radialPanel.moves.size(), 1u);
  EXPECT_NEAR(f.radialPanel.moves[0].width, 0.1 * 520, 1e-9);
  EXPECT_NEAR(f.radialPanel.moves[0].height, -0.05 * 520, 1e-9);
  f.frame(0, 0.6, 0.45, 0);
  EXPECT_EQ(f.radialPanel.releases, 1);
  EXPECT_FALSE(f.engine->isRadialActive());
  EXPECT_FALSE(f.engine->waitsForLift());
  EXPECT_FALSE(f.engine->contactDevice());
}

TEST(TrackpadInputEngineRadial, OneSettledFingerSelectsWithThePointer) {
  EngineFixture f;
  f.engine->systemThreeFingerDragEnabled = [] { return true; };
  f.start(spaceMoveConfiguration());
  formChord(f);
  ASSERT_TRUE(f.engine->isRadialActive());
  // The system's three-finger drag: its touch-made press is held back, its drags become moves.
  platform::Event press(EventType::leftMouseDown);
  press.setIntegerField(platform::EventField::mouseEventSubtype, 3);
  EXPECT_FALSE(f.engine->intercept(EventType::leftMouseDown, press));
  EXPECT_TRUE(f.engine->isRadialActive());
  platform::Event drag(EventType::leftMouseDragged);
  drag.setIntegerField(platform::EventField::mouseEventSubtype, 3);
  EXPECT_FALSE(f.engine->intercept(EventType::leftMouseDragged, drag));  // three-finger activation: swallowed
  for (int i = 0; i < 6; ++i) f.frame(1, 0.5, 0.5, 0);
  platform::Event moved(EventType::mouseMoved);
  moved.setLocation({700, 300});
  f.host.eventSystem().injectHardwareEvent(moved);
  EXPECT_EQ(f.radialPanel.updates, std::vector<Point>{(Point{700, 300})});
}

// The mouse tap engine's pointer-motion observation, as the owner would hand it over.
struct SharedPointerObservation final : TrackpadPointerObservationPort {
  bool startSucceeds = true;
  int starts = 0;
  int stops = 0;
  PointerMotionObservation observation{[this] {
                                         ++starts;
                                         return startSucceeds;
                                       },
                                       [this] { ++stops; }};
  bool activate(PointerMotionObservationDemand::Consumer consumer) override { return observation.activate(consumer); }
  void setDemand(PointerMotionObservationDemand::Consumer consumer) override { observation.setDemand(consumer); }
  bool demandsWindowManagement() const {
    return observation.demand().consumers.count(PointerMotionObservationDemand::Consumer::windowManagement) > 0;
  }
};

// A chord settles to one finger, which selects with the pointer.
void selectWithOneFinger(EngineFixture& f) {
  formChord(f);
  ASSERT_TRUE(f.engine->isRadialActive());
  for (int i = 0; i < 6; ++i) f.frame(1, 0.5, 0.5, 0);
}

void movePointer(EngineFixture& f, Point to) {
  platform::Event moved(EventType::mouseMoved);
  moved.setLocation(to);
  f.host.eventSystem().injectHardwareEvent(moved);
}

TEST(TrackpadInputEngineRadial, ASharedPointerObservationTakesThePlaceOfTheOwnPointerTap) {
  // Without one: the engine's own tap follows the pointer while selecting, and goes at the end.
  EngineFixture own;
  own.start(spaceMoveConfiguration());
  selectWithOneFinger(own);
  movePointer(own, {700, 300});
  EXPECT_EQ(own.radialPanel.updates, std::vector<Point>{(Point{700, 300})});
  own.frame(0, 0.5, 0.5, 0);
  ASSERT_EQ(own.radialPanel.releases, 1);
  movePointer(own, {710, 310});
  EXPECT_EQ(own.radialPanel.updates.size(), 1u);

  // With one: listening starts once under the window-management consumer, no tap of the
  // engine's own sees the pointer, and the end gives the demand back.
  SharedPointerObservation observation;  // outlives the engine, as ports do
  EngineFixture shared;
  shared.rebuild(nullptr, &shared.radialPanel, nullptr, nullptr, &observation);
  shared.start(spaceMoveConfiguration());
  selectWithOneFinger(shared);
  EXPECT_TRUE(shared.engine->isRadialActive());
  EXPECT_EQ(observation.starts, 1);
  EXPECT_TRUE(observation.observation.isRunning());
  EXPECT_TRUE(observation.demandsWindowManagement());
  movePointer(shared, {700, 300});
  EXPECT_TRUE(shared.radialPanel.updates.empty());
  shared.frame(0, 0.5, 0.5, 0);
  EXPECT_EQ(shared.radialPanel.releases, 1);
  EXPECT_EQ(observation.stops, 1);
  EXPECT_FALSE(observation.observation.isRunning());
  EXPECT_FALSE(observation.demandsWindowManagement());

  // A selection still running when the engine goes gives its demand back too.
  selectWithOneFinger(shared);
  EXPECT_EQ(observation.starts, 2);
  shared.engine.reset();
  EXPECT_EQ(observation.stops, 2);
  EXPECT_FALSE(observation.demandsWindowManagement());
}

TEST(TrackpadInputEngineRadial, ASharedObservationThatCannotStartEndsTheSelection) {
  SharedPointerObservation observation;
  observation.startSucceeds = false;
  EngineFixture f;
  f.rebuild(nullptr, &f.radialPanel, nullptr, nullptr, &observation);
  f.start(spaceMoveConfiguration());
  selectWithOneFinger(f);
  EXPECT_EQ(observation.starts, 1);
  EXPECT_FALSE(f.engine->isRadialActive());
  EXPECT_EQ(f.radialPanel.cancels, 1);
  EXPECT_FALSE(observation.demandsWindowManagement());
}

TEST(TrackpadInputEngineRadial, NativeSequencesOfTheChordAreHeldBackThroughTheirRecord) {
  struct Record final : TrackpadNativeGesturesPort {
    bool record(EventType, const platform::Event&, bool holds, double) override {
      seen.push_back(holds);
      return holds;
    }
    void reset() override { ++resets; }
    std::vector<bool> seen;
    int resets = 0;
  } record;
  EngineFixture f;
  f.rebuild(nullptr, &f.radialPanel, nullptr, &record);
  f.start(spaceMoveConfiguration());
  platform::Event swipe(EventType::dockControl);
  swipe.setIntegerField(static_cast<platform::EventField>(110), 23);
  EXPECT_TRUE(f.engine->intercept(EventType::dockControl, swipe));  // no chord: passes
  formChord(f);
  EXPECT_FALSE(f.engine->intercept(EventType::dockControl, swipe));  // held back during the chord
  EXPECT_EQ(record.seen, (std::vector<bool>{false, true}));
  f.engine->tearDown();
  EXPECT_GE(record.resets, 1);
}

TEST(TrackpadInputEngineRadial, HeldModifierOrIgnoredApplicationOpensNothing) {
  EngineFixture held;
  held.engine->radialActivationModifiers = [] { return ModifierSet::option; };
  held.start(spaceMoveConfiguration());
  formChord(held);
  EXPECT_TRUE(held.radialPanel.begins.empty());
  EXPECT_FALSE(held.engine->isRadialPreparing());

  EngineFixture ignored;
  auto configuration = spaceMoveConfiguration();
  configuration.ignoredTrackpadApplications = {"com.example.editor"};
  ignored.start(configuration);
  formChord(ignored);
  EXPECT_TRUE(ignored.radialPanel.begins.empty());
}

TEST(TrackpadInputEngineRadial, EscapeAndClicksEndTheRadialSelection) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  formChord(f);
  ASSERT_TRUE(f.engine->isRadialActive());
  EXPECT_FALSE(f.key(EventType::keyDown, 53));
  EXPECT_FALSE(f.engine->isRadialActive());
  EXPECT_EQ(f.radialPanel.cancels, 1);
  EXPECT_TRUE(f.host.log().contains("Window wheel cancelled: intercept(_:_:)"));
  EXPECT_FALSE(f.key(EventType::keyUp, 53));
  EXPECT_TRUE(f.engine->waitsForLift());
  // A chord that forms while a click happens is blocked and opens nothing until lifted.
  f.frame(0, 0.5, 0.5, 0);
  f.frame(1, 0.5, 0.5, 0);
  f.frame(2, 0.5, 0.5, 0.1);
  f.frame(3, 0.5, 0.5, 0.1);
  platform::Event down(EventType::leftMouseDown);
  EXPECT_TRUE(f.engine->intercept(EventType::leftMouseDown, down));
  for (int i = 0; i < 4; ++i) f.frame(3, 0.5, 0.5, 0.1);
  EXPECT_EQ(f.radialPanel.begins.size(), 1u);
}

// Another application coming to the front, or new screens, end a radial selection; a Space
// change leaves it running.
TEST(TrackpadInputEngineRadial, ApplicationAndScreenChangesEndItAndSpaceChangesDoNot) {
  struct Case {
    const char* name;
    std::function<void(EngineFixture&)> notify;
    bool cancels;
  };
  const std::vector<Case> cases = {
      {"another application", [](EngineFixture& f) { f.host.workspace().post(platform::WorkspaceNotification::didActivateApplication); }, true},
      {"screen parameters", [](EngineFixture& f) { f.host.displays().setDisplays(f.host.displays().displays()); }, true},
      {"active Space", [](EngineFixture& f) { f.host.workspace().post(platform::WorkspaceNotification::activeSpaceDidChange); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    f.start(spaceMoveConfiguration());
    formChord(f);
    ASSERT_TRUE(f.engine->isRadialActive());
    c.notify(f);
    f.host.advance(0);
    EXPECT_EQ(f.engine->isRadialActive(), !c.cancels);
    EXPECT_EQ(f.radialPanel.cancels, c.cancels ? 1 : 0);
  }
}

// The worker queue and the engine's log lines carry the application's reverse-DNS prefix (its
// identifier without the last component).
TEST(TrackpadInputEngineLifecycle, WorkerAndLogCarryTheReverseDNSPrefix) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  f.capture.fails = true;
  f.frame(2, 0.5, 0.5);
  f.frame(2, 0.58, 0.5);
  const auto failures = f.host.dispatch().failures();
  ASSERT_FALSE(failures.empty());
  EXPECT_EQ(failures[0].queue, "app.corvane.trackpad-ax");
  f.host.dispatch().clearFailures();

  f.frame(0, 0.5, 0.5, 0);
  formChord(f);
  ASSERT_TRUE(f.engine->isRadialActive());
  EXPECT_FALSE(f.key(EventType::keyDown, 53));
  const auto lines = f.host.log().records("trackpad-actions");
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) EXPECT_EQ(line.subsystem, "app.corvane");
}

TEST(TrackpadInputEngineRadial, FourFingerActivationAndOff) {
  EngineFixture four;
  auto configuration = spaceMoveConfiguration();
  TrackpadGestureOptions options;
  options.layoutActivation = TrackpadLayoutActivation::fourFinger;
  configuration.profiles[0].trackpadGestureOptions = options;
  four.start(configuration);
  EXPECT_EQ(four.engine->radialActivationContacts(), 4);
  formChord(four);  // three contacts are not the chord
  EXPECT_TRUE(four.radialPanel.begins.empty());

  EngineFixture off;
  options.layoutActivation = TrackpadLayoutActivation::off;
  configuration.profiles[0].trackpadGestureOptions = options;
  off.start(configuration);
  EXPECT_FALSE(off.engine->radialActivationContacts());
  formChord(off);
  EXPECT_TRUE(off.radialPanel.begins.empty());

  // Each activation opens the layouts with the number of contacts the activation names.
  for (TrackpadLayoutActivation activation : allCases<TrackpadLayoutActivation>()) {
    SCOPED_TRACE(std::string(rawValue(activation)));
    options.layoutActivation = activation;
    configuration.profiles[0].trackpadGestureOptions = options;
    off.engine->update(configuration);
    EXPECT_EQ(off.engine->radialActivationContacts(), contactCount(activation));
  }
}

class FakeDiagnostics final : public TrackpadDiagnosticsPort {
 public:
  Capture capture() override { return state; }
  void recordRadialTrace(const TrackpadRadialTraceDetail& d, const std::string& traceID) override {
    records.emplace_back(d, traceID);
  }
  int count(TrackpadRadialTraceDetail::Phase phase) const {
    return static_cast<int>(std::count_if(records.begin(), records.end(), [phase](const auto& r) { return r.first.phase == phase; }));
  }
  Capture state{true, true, "TRACE-1"};
  std::vector<std::pair<TrackpadRadialTraceDetail, std::string>> records;
};

TEST(TrackpadInputEngineRadialTrace, RecordsAChordDuringACapture) {
  using Phase = TrackpadRadialTraceDetail::Phase;
  EngineFixture f;
  FakeDiagnostics diagnostics;
  f.rebuild(nullptr, &f.radialPanel, &diagnostics);
  f.start(spaceMoveConfiguration());
  // Outside an interaction, events are not traced.
  platform::Event moved(EventType::mouseMoved);
  f.engine->intercept(EventType::mouseMoved, moved);
  EXPECT_TRUE(diagnostics.records.empty());
  formChord(f);
  EXPECT_EQ(diagnostics.count(Phase::contactFrame), 6);
  EXPECT_EQ(diagnostics.count(Phase::activationRequested), 1);
  EXPECT_EQ(diagnostics.records.front().first.interactionID, 1u);
  EXPECT_EQ(diagnostics.records.front().second, "TRACE-1");
  // During the chord: a native event is traced, a gesture event of subtype 0 is not.
  const auto before = diagnostics.records.size();
  platform::Event scroll(EventType::scrollWheel);
  scroll.setIntegerField(platform::EventField::scrollWheelEventIsContinuous, 1);
  f.engine->intercept(EventType::scrollWheel, scroll);
  platform::Event gesture(EventType::gesture);
  f.engine->intercept(EventType::gesture, gesture);
  ASSERT_EQ(diagnostics.records.size(), before + 1);
  EXPECT_EQ(diagnostics.records.back().first.phase, Phase::nativeEvent);
  EXPECT_EQ(diagnostics.records.back().first.continuousScroll, true);
  EXPECT_EQ(diagnostics.records.back().first.mouseSubtype, std::nullopt);
  // A cancellation writes its own entry.
  f.key(EventType::keyDown, 53);
  EXPECT_EQ(diagnostics.records.back().first.phase, Phase::invalidated);
  EXPECT_TRUE(diagnostics.records.back().first.sourceLine.has_value());
}

TEST(TrackpadInputEngineRadialTrace, StopsAtTheLimitUntilTheNextCapture) {
  using Phase = TrackpadRadialTraceDetail::Phase;
  EngineFixture f;
  FakeDiagnostics diagnostics;
  f.rebuild(nullptr, nullptr, &diagnostics);
  f.start(spaceMoveConfiguration());
  for (int i = 0; i < 9000; ++i) f.engine->receive(contactFrame(1, 0.5, 0.5, 0, i / 64.0), std::nullopt);
  EXPECT_EQ(diagnostics.count(Phase::contactFrame), 8192);
  EXPECT_EQ(diagnostics.count(Phase::captureLimit), 1);
  EXPECT_EQ(diagnostics.records.size(), 8193u);
  // A new capture starts counting again, from interaction 1.
  diagnostics.state.traceID = "TRACE-2";
  f.engine->receive(contactFrame(0, 0.5, 0.5, 0, 200), std::nullopt);
  f.engine->receive(contactFrame(1, 0.5, 0.5, 0, 201), std::nullopt);
  EXPECT_EQ(diagnostics.records.back().second, "TRACE-2");
  EXPECT_EQ(diagnostics.records.back().first.interactionID, 1u);
  // No capture: nothing.
  diagnostics.state.active = false;
  const auto total = diagnostics.records.size();
  f.engine->receive(contactFrame(1, 0.5, 0.5, 0, 202), std::nullopt);
  EXPECT_EQ(diagnostics.records.size(), total);
}

TEST(TrackpadInputEngineTitlebar, RestingPointerOverTitleBarsIsProbedAhead) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  ASSERT_TRUE(f.engine->hasTitlebarHoverTap());
  auto hover = [&](Point p) {
    platform::Event moved(EventType::mouseMoved);
    moved.setLocation(p);
    f.host.eventSystem().injectHardwareEvent(moved);
  };
  hover({600, 112});
  f.host.advance(0.05);
  hover({601, 112});  // still moving: the check waits for 0.1 s of rest
  f.host.advance(0.09);
  EXPECT_TRUE(f.capture.probes.empty());
  f.host.advance(0.02);
  EXPECT_EQ(f.capture.probes, std::vector<Point>{(Point{601, 112})});
  // A key press forgets the hover; nothing is probed without a new move.
  const auto generation = f.capture.generation;
  f.key(EventType::keyDown, 0);
  EXPECT_GT(f.capture.generation, generation);
  f.host.advance(1);
  EXPECT_EQ(f.capture.probes.size(), 1u);
  // Contacts on the trackpad: no probe.
  f.frame(1, 0.5, 0.5, 0);
  hover({700, 112});
  f.host.advance(1);
  EXPECT_EQ(f.capture.probes.size(), 1u);
}

TEST(TrackpadInputEngineTitlebar, NoHoverTapWithoutTitleBarRules) {
  EngineFixture f;
  f.start(trackpadConfiguration({trackpadBinding(G::swipeRight, R::dock,
                                                 MappingAction::systemControl(SystemControlAction::hideApplication))}));
  EXPECT_TRUE(f.engine->isMonitoring());
  EXPECT_FALSE(f.engine->hasTitlebarHoverTap());
  f.engine->tearDown();
  EXPECT_FALSE(f.engine->hasTitlebarHoverTap());
}

TEST(TrackpadInputEngineFrames, MacroRecordingTakesTheInput) {
  EngineFixture f;
  bool recording = true;
  f.engine->isMacroCaptureActive = [&recording] { return recording; };
  f.start(spaceMoveConfiguration());
  f.swipeRight();
  EXPECT_EQ(f.capture.captures, 0);
  EXPECT_TRUE(f.executor.spaceMoves.empty());
  recording = false;
  f.swipeRight();
  EXPECT_EQ(f.executor.spaceMoves, std::vector<int>{1});
}

TEST(TrackpadInputEngineFrames, SecondTrackpadIsIgnoredUntilTheClaimLapses) {
  EngineFixture f;
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5, 0.2, 1);
  ASSERT_EQ(f.engine->contactDevice(), 1);
  // Device 1 vanishes with its contacts down and no removal notice.
  f.frame(2, 0.5, 0.5, 0.2, 2);
  EXPECT_EQ(f.engine->contactDevice(), 1);
  f.host.advance(TrackpadInputEngine::kContactDeviceClaimLapse - 0.1);
  f.frame(2, 0.5, 0.5, 0.2, 2);
  EXPECT_EQ(f.engine->contactDevice(), 1);
  f.host.advance(0.2);
  f.frame(2, 0.5, 0.5, 0.2, 2);
  EXPECT_EQ(f.engine->contactDevice(), 2);
  ASSERT_TRUE(f.engine->session());
  EXPECT_FALSE(f.engine->waitsForLift());
  f.frame(2, 0.58, 0.5, 0.2, 2);
  f.frame(0, 0.58, 0.5, 0, 2);
  EXPECT_EQ(f.executor.spaceMoves, std::vector<int>{1});
  EXPECT_FALSE(f.engine->contactDevice());
}

TEST(TrackpadInputEngineFrames, ThreeContactsCancelAndWaitForTheLiftWithoutRadialActivation) {
  EngineFixture f;
  auto configuration = spaceMoveConfiguration();
  TrackpadGestureOptions options;
  options.layoutActivation = TrackpadLayoutActivation::off;
  configuration.profiles[0].trackpadGestureOptions = options;
  f.start(configuration);
  f.frame(2, 0.5, 0.5);
  ASSERT_TRUE(f.engine->session());
  f.frame(3, 0.5, 0.5);
  EXPECT_FALSE(f.engine->session());
  EXPECT_TRUE(f.engine->waitsForLift());
  f.frame(2, 0.5, 0.5);
  EXPECT_FALSE(f.engine->session());
  f.frame(0, 0.5, 0.5, 0);
  EXPECT_FALSE(f.engine->waitsForLift());
  EXPECT_FALSE(f.engine->contactDevice());
}

TEST(TrackpadInputEngineRules, FullScreenPinchKeepsOneIdentityAndOneHaptic) {
  EngineFixture f;
  f.windows.fullScreen = true;
  f.start(trackpadConfiguration(
      {trackpadBinding(G::pinchIn, R::titlebar, MappingAction::windowTiling(WindowLayout::leftHalf))}));
  f.frame(2, 0.5, 0.5, 0.2);
  ASSERT_TRUE(f.engine->session() && f.engine->session()->target);
  EXPECT_TRUE(f.engine->session()->target->windowWasFullScreen);
  EXPECT_EQ(f.windows.offMainTouches, 0);
  const auto& s = *f.engine->session();
  const auto first = f.engine->resolveRule(G::pinchIn, s);
  const auto again = f.engine->resolveRule(G::continuePinchIn, s);
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first->action, again->action);
  const auto& mapping = first->action.getIf<TrackpadRuntimeAction::Mapping>()->value;
  EXPECT_EQ(mapping.action, MappingAction::systemControl(SystemControlAction::fullscreenWindow));
  // pinchIn, then continuePinchIn: the same override, previewed and felt once.
  f.frame(2, 0.5, 0.5, 0.2 * 0.6);
  f.frame(2, 0.5, 0.5, 0.2 * 0.55);
  EXPECT_EQ(f.haptics, 1);
  f.frame(0, 0.5, 0.5, 0);
  ASSERT_EQ(f.executor.performed.size(), 1u);
  EXPECT_EQ(f.executor.performed[0], MappingAction::systemControl(SystemControlAction::fullscreenWindow));
}

TEST(TrackpadInputEngineRules, LiveLayoutTouchesTheWindowEngineOnlyOnTheMainQueue) {
  EngineFixture f;
  auto configuration = trackpadConfiguration(
      {trackpadBinding(G::swipeRight, R::titlebar, MappingAction::windowTiling(WindowLayout::rightHalf))});
  TrackpadGestureOptions options;
  options.windowGap = 30;
  configuration.profiles[0].trackpadGestureOptions = options;
  f.start(configuration);
  f.swipeRight();
  ASSERT_EQ(f.executor.live.size(), 1u);  // the preview's layout; the lift's equal one is dropped
  EXPECT_EQ(f.feedback.count("showLive"), 1);
  EXPECT_EQ(f.windows.offMainTouches, 0);
  EXPECT_EQ(f.windows.environmentWrites, 2);  // exchanged and put back
  ASSERT_TRUE(f.windows.spacing);
  EXPECT_EQ(f.windows.spacing->gap, 24);
  EXPECT_EQ(f.windows.durations, std::vector<double>{0.18});
}

TEST(TrackpadInputEngineRules, ChainedDisplayMoveRetargetsTheSessionAndConsumesItsModifier) {
  EngineFixture f;
  f.engine->gestureModifiers = [] { return ModifierSet::command; };
  f.windows.frameAfterMove = Rect(1600, 200, 800, 600);  // bottom-left space, on a display to the right
  std::vector<Point> warps;
  f.engine->warpPointer = [&](Point p) { warps.push_back(p); };
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5);
  ASSERT_TRUE(f.engine->session() && f.engine->session()->target);
  f.host.advance(1.0);
  f.frame(2, 0.58, 0.5);  // swipe right with the display modifier: moved at once
  EXPECT_EQ(f.windows.displayMoves, 1);
  ASSERT_TRUE(f.engine->session());
  const auto& s = *f.engine->session();
  EXPECT_FALSE(s.transferPending);
  EXPECT_FALSE(s.candidate);
  EXPECT_TRUE(s.modifiers.isEmpty());
  EXPECT_EQ(s.consumedModifiers, ModifierSet::command);
  EXPECT_EQ(s.target->windowFrame, Rect(1600, 100, 800, 600));  // top-left space
  EXPECT_EQ(s.target->point, (Point{2000, 112}));
  EXPECT_EQ(warps, std::vector<Point>{(Point{2000, 112})});
  EXPECT_EQ(s.deadline, f.host.clock().uptime() - 1.0 / 64 + s.options.cancelTimeout);
  // The display modifier is still held: not a change of modifiers for this session.
  platform::Event flags(EventType::flagsChanged);
  flags.setFlags(platform::EventFlag::command);
  EXPECT_TRUE(f.engine->intercept(EventType::flagsChanged, flags));
  EXPECT_TRUE(f.engine->session());
  // Lifting ends the session without a second move.
  f.frame(0, 0.58, 0.5, 0);
  EXPECT_FALSE(f.engine->session());
  EXPECT_EQ(f.windows.displayMoves, 1);
}

TEST(TrackpadInputEngineRules, DockSwipeSwitchesWindowsAndTheTouchGoesOnOnTheNewWindow) {
  EngineFixture f;
  f.capture.target->region = R::dock;
  f.capture.target->feedbackFrame = Rect(700, 850, 40, 40);
  WindowTarget other;
  other.pid = 4343;
  other.nativeWindowNumber = 311;
  f.executor.dockWindow = other;
  f.windows.frameAfterMove = Rect(300, 200, 600, 400);  // bottom-left space
  f.start(trackpadConfiguration(
      {trackpadBinding(G::swipeRight, R::dock, MappingAction::systemControl(SystemControlAction::nextApplicationWindow)),
       trackpadBinding(G::swipeUp, R::titlebar, MappingAction::windowTiling(WindowLayout::maximize))}));
  f.frame(2, 0.5, 0.5);
  f.frame(2, 0.58, 0.5);
  EXPECT_EQ(f.executor.dockDirections, std::vector<int>{1});
  EXPECT_EQ(f.feedback.count("dockSwitch"), 1);
  EXPECT_EQ(f.haptics, 1);
  ASSERT_TRUE(f.engine->session());
  const auto& s = *f.engine->session();
  EXPECT_TRUE(s.chained);
  EXPECT_FALSE(s.transferPending);
  ASSERT_TRUE(s.target);
  EXPECT_EQ(s.target->region, R::titlebar);
  EXPECT_EQ(s.target->windowFrame, Rect(300, 300, 600, 400));
  EXPECT_EQ(s.target->point, (Point{600, 316}));
  EXPECT_EQ(s.reservedGestures.count(G::swipeUp), 1u);
  // Lifting does not run the switch again.
  f.frame(0, 0.58, 0.5, 0);
  EXPECT_FALSE(f.engine->session());
  EXPECT_EQ(f.executor.dockSwitches, 1);
  EXPECT_TRUE(f.executor.performed.empty());
}

TEST(TrackpadInputEngineRules, DockSwitchWithoutAnotherWindowShowsItUnavailable) {
  EngineFixture f;
  f.capture.target->region = R::dock;
  f.start(trackpadConfiguration(
      {trackpadBinding(G::swipeRight, R::dock, MappingAction::systemControl(SystemControlAction::nextApplicationWindow))}));
  f.frame(2, 0.5, 0.5);
  f.frame(2, 0.58, 0.5);
  EXPECT_EQ(f.feedback.count("dockSwitchUnavailable"), 1);
  EXPECT_EQ(f.haptics, 0);
  ASSERT_TRUE(f.engine->session());
  EXPECT_EQ(f.engine->session()->target->region, R::dock);
  f.frame(0, 0.58, 0.5, 0);
  EXPECT_EQ(f.executor.dockSwitches, 0);
  EXPECT_TRUE(f.executor.performed.empty());
}

TEST(TrackpadInputEngineRules, FollowPointKeepsThePlaceOnTheTitleBar) {
  TrackpadTarget t;
  t.point = {600, 112};
  t.windowFrame = Rect(200, 100, 800, 600);
  // Half-way along, 12 points down from the new top edge (the new frame is bottom-left based).
  EXPECT_EQ(TrackpadInputEngine::followPoint(t, Rect(1500, 200, 800, 600), 900), (Point{1900, 112}));
  // Near the left edge and far down: limited to 10 % and 24 points.
  t.point = {205, 140};
  EXPECT_EQ(TrackpadInputEngine::followPoint(t, Rect(0, 0, 1000, 500), 900), (Point{100, 424}));
  t.windowFrame.reset();
  EXPECT_EQ(TrackpadInputEngine::followPoint(t, Rect(0, 0, 1000, 500), 900), (Point{500, 412}));
}

TEST(TrackpadInputEngineRules, MappingForTheApplicationWaitsUntilItIsFrontmost) {
  EngineFixture f;
  MouseMapping handBack;
  handBack.action = MappingAction::systemControl(SystemControlAction::hideApplication);
  f.executor.handBack = handBack;
  f.executor.handBackPid = 5000;
  platform::RunningApplication other;
  other.processIdentifier = 5000;
  other.bundleIdentifier = "com.example.other";
  f.host.workspace().launch(other);
  f.capture.target->pid = 5000;
  f.start(trackpadConfiguration({trackpadBinding(
      G::swipeRight, R::titlebar, MappingAction::systemControl(SystemControlAction::hideApplication))}));
  f.swipeRight();
  EXPECT_TRUE(f.actions.performed.empty());
  // The application is asked to come forward; the mapping runs at the first check that finds it so.
  f.host.workspace().activate(5000);
  f.host.advance(0.05);
  ASSERT_EQ(f.actions.performed.size(), 1u);
  f.host.advance(1);
  EXPECT_EQ(f.actions.performed.size(), 1u);
}

// One of the program's own windows is named as the executors name it, with the application
// element: the snap registry then has one key for it, whichever path snapped it.
TEST(TrackpadInputEngineRules, AnOwnWindowIsNamedWithItsApplicationElement) {
  EngineFixture f;
  std::vector<WindowTarget> asked;
  auto environment = f.windows.environment();
  environment.isFullScreen = [&asked](const WindowTarget& w) {
    asked.push_back(w);
    return false;
  };
  f.windows.setEnvironment(environment);
  const auto own = f.host.workspace().currentApplication();
  TrackpadTarget t = *f.capture.target;
  t.window.reset();
  t.pid = own.processIdentifier;
  t.bundleID = own.bundleIdentifier;
  t.ownWindow = 12;
  f.capture.target = t;
  f.start(spaceMoveConfiguration());
  f.frame(2, 0.5, 0.5);
  ASSERT_FALSE(asked.empty());
  const WindowTarget& named = asked.front();
  ASSERT_TRUE(named.element);
  const WindowTarget executors{own.processIdentifier, own.launchDate,
                               f.host.accessibility().createApplication(own.processIdentifier), 12};
  EXPECT_EQ(named, executors);
}

TEST(TrackpadInputEngineRules, TapIdentityNamesProcessWindowsTabAndRegion) {
  TrackpadTarget t;
  t.pid = 7;
  t.region = R::dock;
  EXPECT_EQ(TrackpadInputEngine::tapIdentity(t), "7:0:0:0:dock");
  t.ownWindow = 12;
  t.region = R::titlebar;
  EXPECT_EQ(TrackpadInputEngine::tapIdentity(t), "7:12:0:0:titlebar");
}

}  // namespace
}  // namespace corvane::trackpad_test
