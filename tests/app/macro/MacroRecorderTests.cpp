#include "app/macro/MacroRecorder.h"

#include <gtest/gtest.h>

#include "platform/sim/SimulatedHost.h"
#include "tests/app/macro/MacroRecordingTestEnvironment.h"

namespace corvane {
namespace {

using platform::EventField;
namespace EventFlag = platform::EventFlag;
using platform::EventType;

constexpr uint64_t kWindow = 7;

struct RecordingLog {
  std::vector<std::vector<ActionSequenceStep>> batches;
  std::optional<std::vector<ActionSequenceStep>> stoppedSteps;
  std::optional<MacroRecordingStopReason> stopReason;
  std::vector<ActionSequenceStep> delivered() const {
    std::vector<ActionSequenceStep> all;
    for (const auto& b : batches) all.insert(all.end(), b.begin(), b.end());
    return all;
  }
};

class MacroRecorderTest : public ::testing::Test {
 public:
  sim::SimulatedHost host;
  test_macro::TestRecordingEnvironment environment;
  std::unique_ptr<MacroRecorder> recorder = std::make_unique<MacroRecorder>(host, environment);
  RecordingLog log;

  void start(std::map<int64_t, std::string> names = {}) {
    recorder->start(
        kWindow, std::move(names), [this](const auto& steps) { log.batches.push_back(steps); },
        [this](const auto& steps, MacroRecordingStopReason reason) {
          log.stoppedSteps = steps;
          log.stopReason = reason;
        });
  }

  std::optional<platform::Event> key(EventType type, uint16_t code, platform::EventFlags flags = 0,
                                     bool autorepeat = false) {
    platform::Event e(type);
    e.setIntegerField(EventField::keyboardEventKeycode, code);
    e.setIntegerField(EventField::keyboardEventAutorepeat, autorepeat ? 1 : 0);
    e.setFlags(flags);
    return host.eventSystem().injectHardwareEvent(e);
  }

  std::optional<platform::LocalEvent> click(EventType type, int64_t buttonNumber, Point inWindow = {50, 50},
                                            std::optional<uint64_t> window = kWindow) {
    platform::LocalEvent local;
    local.event = platform::Event(type);
    local.event.setIntegerField(EventField::mouseEventButtonNumber, buttonNumber);
    local.windowNumber = window;
    local.locationInWindow = inWindow;
    return host.eventSystem().injectLocalEvent(local);
  }
};

ActionSequenceStep keyStep(uint16_t code, bool down, ModifierSet modifiers, std::string display) {
  return ActionSequenceStep::keyEvent(ActionSequenceKeyEvent::make(code, down, modifiers, std::move(display)));
}

TEST_F(MacroRecorderTest, ShiftThenAWithAutoRepeatRecordsExactStepsWithWaits) {
  start();
  ASSERT_TRUE(recorder->isCapturing());
  key(EventType::flagsChanged, 56, EventFlag::shift);
  host.advance(0.25);
  key(EventType::keyDown, 0, EventFlag::shift);
  host.advance(0.25);
  key(EventType::keyDown, 0, EventFlag::shift, /*autorepeat*/ true);
  host.advance(0.125);
  key(EventType::keyDown, 0, EventFlag::shift, true);
  host.advance(0.125);
  key(EventType::keyUp, 0, EventFlag::shift);
  host.advance(0.25);
  key(EventType::flagsChanged, 56, 0);
  host.advance(0.05);

  const std::vector<ActionSequenceStep> expected{
      keyStep(56, true, ModifierSet::shift, "\u21E7"), ActionSequenceStep::wait(0.25),
      keyStep(0, true, ModifierSet::shift, "A"),       ActionSequenceStep::wait(0.5),
      keyStep(0, false, ModifierSet::shift, "A"),      ActionSequenceStep::wait(0.25),
      keyStep(56, false, {}, "\u21E7"),
  };
  // Steps reach the editor in 50 ms batches while the recording runs.
  EXPECT_EQ(log.delivered(), expected);
  EXPECT_EQ(log.batches.size(), 4u);
  EXPECT_EQ(recorder->stop(MacroRecordingStopReason::manuallyStopped, false), expected);
  EXPECT_FALSE(log.stopReason);  // the owner's own stop reports nothing
  EXPECT_FALSE(recorder->isCapturing());
  EXPECT_EQ(host.eventSystem().tapCount(), 0u);
}

TEST_F(MacroRecorderTest, BothShiftKeysCapsLockAndFnAreTrackedPerKey) {
  start();
  key(EventType::flagsChanged, 56, EventFlag::shift);
  key(EventType::flagsChanged, 60, EventFlag::shift);
  key(EventType::flagsChanged, 60, EventFlag::shift);  // right released, left keeps the flag
  key(EventType::flagsChanged, 57, EventFlag::alphaShift);
  key(EventType::flagsChanged, 63, EventFlag::secondaryFn);
  key(EventType::keyDown, 63, EventFlag::secondaryFn);
  key(EventType::keyDown, 122, EventFlag::secondaryFn);  // F1 carries fn; the step does not
  key(EventType::flagsChanged, 56, 0);
  host.advance(0.05);
  EXPECT_EQ(log.batches.size(), 1u);  // everything within 50 ms in one batch
  const auto steps = recorder->stop(MacroRecordingStopReason::manuallyStopped, false);
  const std::vector<ActionSequenceStep> expected{
      keyStep(56, true, ModifierSet::shift, "\u21E7"),         ActionSequenceStep::wait(0),
      keyStep(60, true, ModifierSet::shift, "\u21E7 (Right)"), ActionSequenceStep::wait(0),
      keyStep(60, false, ModifierSet::shift, "\u21E7 (Right)"), ActionSequenceStep::wait(0),
      keyStep(122, true, {}, "F1"),                            ActionSequenceStep::wait(0),
      keyStep(56, false, {}, "\u21E7"),
  };
  EXPECT_EQ(steps, expected);
}

TEST_F(MacroRecorderTest, InactivityEndsTheRecordingAndEachStepRestartsTheTimeout) {
  start();
  host.advance(29);
  key(EventType::keyDown, 1);
  host.advance(29.5);
  EXPECT_TRUE(recorder->isCapturing());
  EXPECT_FALSE(log.stopReason);
  host.advance(1);
  EXPECT_FALSE(recorder->isCapturing());
  EXPECT_EQ(log.stopReason, MacroRecordingStopReason::inactivityTimeout);
  EXPECT_EQ(log.stoppedSteps, (std::vector<ActionSequenceStep>{keyStep(1, true, {}, "S")}));
}

TEST_F(MacroRecorderTest, TheThousandthInputIsRecordedAndEndsTheRecording) {
  start();
  for (int i = 0; i < 1000; ++i) {
    key(i % 2 == 0 ? EventType::keyDown : EventType::keyUp, 0);
    host.advance(0.01);
  }
  ASSERT_EQ(log.stopReason, MacroRecordingStopReason::inputLimitReached);
  const auto& steps = *log.stoppedSteps;
  const auto waits = std::count_if(steps.begin(), steps.end(), [](const auto& s) { return s.template is<ActionSequenceStep::Wait>(); });
  EXPECT_EQ(steps.size() - waits, 1000u);
  EXPECT_EQ(waits, 999);
  // Everything recorded reached the editor before the end was reported.
  EXPECT_EQ(log.delivered(), steps);
  key(EventType::keyDown, 0);
  EXPECT_EQ(log.stoppedSteps->size(), 1999u);
}

TEST_F(MacroRecorderTest, EscapeWhileRecordingIsRecordedAndSwallowedWhenNoTapCouldBeMade) {
  host.eventSystem().setListenOnlyTapCreationAllowed(false);
  start();
  EXPECT_EQ(host.eventSystem().tapCount(), 0u);
  platform::LocalEvent escape;
  escape.event = platform::Event(EventType::keyDown);
  escape.event.setIntegerField(EventField::keyboardEventKeycode, 53);
  escape.windowNumber = kWindow;
  EXPECT_FALSE(host.eventSystem().injectLocalEvent(escape));  // never reaches the editor
  escape.isARepeat = true;
  EXPECT_FALSE(host.eventSystem().injectLocalEvent(escape));  // swallowed, not recorded
  EXPECT_TRUE(recorder->isCapturing());
  EXPECT_EQ(recorder->stop(MacroRecordingStopReason::manuallyStopped, false),
            (std::vector<ActionSequenceStep>{keyStep(53, true, {}, "key.escape")}));
}

// Where no tap sees the user's keys (the live back-end), the local monitor takes them.
TEST_F(MacroRecorderTest, WithoutAKeyboardTapKeysComeFromTheLocalMonitor) {
  environment.keyboardTap = false;
  start();
  EXPECT_EQ(host.eventSystem().tapCount(), 0u);
  platform::LocalEvent keyA;
  keyA.event = platform::Event(EventType::keyDown);
  keyA.windowNumber = kWindow;
  keyA.charactersIgnoringModifiers = "a";
  EXPECT_FALSE(host.eventSystem().injectLocalEvent(keyA));
  EXPECT_EQ(recorder->stop(MacroRecordingStopReason::manuallyStopped, false),
            (std::vector<ActionSequenceStep>{keyStep(0, true, {}, "A")}));
}

TEST_F(MacroRecorderTest, ClicksAreSwallowedExceptOnTheRecordingControl) {
  start({{4, "button.custom"}});
  recorder->setRecordingControlExclusion(MacroRecordingExclusionArea{kWindow, Rect{{300, 10}, {80, 24}}});
  EXPECT_TRUE(click(EventType::leftMouseDown, 0, {310, 20}));  // the control still works
  EXPECT_TRUE(click(EventType::leftMouseUp, 0, {310, 20}));
  EXPECT_FALSE(click(EventType::otherMouseDown, 3));  // recorded, does not reach the view under it
  EXPECT_FALSE(click(EventType::otherMouseDown, 32));  // button 33: swallowed, not recorded
  EXPECT_FALSE(click(EventType::rightMouseUp, 1));
  const auto steps = recorder->stop(MacroRecordingStopReason::manuallyStopped, false);
  EXPECT_EQ(steps, (std::vector<ActionSequenceStep>{
                       ActionSequenceStep::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(4, true, {}, "button.custom")),
                       ActionSequenceStep::wait(0),
                       ActionSequenceStep::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(2, false, {}, "button.right")),
                   }));
}

TEST_F(MacroRecorderTest, LosingFocusEndsTheRecordingWithItsSteps) {
  struct Case {
    const char* name;
    std::function<void(MacroRecorderTest&)> loseFocus;
  };
  const std::vector<Case> cases{
      {"click in another window", [](MacroRecorderTest& t) { EXPECT_TRUE(t.click(EventType::leftMouseDown, 0, {1, 1}, 9)); }},
      {"program resigns active", [](MacroRecorderTest& t) { t.environment.resignActive(); }},
      {"focus lost while paused",
       [](MacroRecorderTest& t) {
         t.recorder->pauseCapture();
         t.environment.fireFocusLoss();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    environment.active = true;
    log = {};
    start();
    key(EventType::keyDown, 2);
    c.loseFocus(*this);
    EXPECT_EQ(log.stopReason, MacroRecordingStopReason::windowLostFocus);
    EXPECT_EQ(log.stoppedSteps, (std::vector<ActionSequenceStep>{keyStep(2, true, {}, "D")}));
    EXPECT_EQ(log.delivered(), *log.stoppedSteps);  // pending steps go out before the end
    EXPECT_EQ(environment.observerCount(), 0u);
  }
}

TEST_F(MacroRecorderTest, PauseDeliversPendingStepsAndNoWaitSpansThePause) {
  start();
  key(EventType::keyDown, 0);
  recorder->pauseCapture();
  EXPECT_EQ(log.batches.size(), 1u);  // delivered at once, not 50 ms later
  EXPECT_FALSE(recorder->isCapturing());
  EXPECT_TRUE(recorder->hasRecording());
  key(EventType::keyUp, 0);  // not recorded while paused
  host.advance(60);          // no inactivity end while paused
  EXPECT_FALSE(log.stopReason);

  environment.keyWindow = 3;
  EXPECT_FALSE(recorder->resumeCapture());
  environment.keyWindow = kWindow;
  ASSERT_TRUE(recorder->resumeCapture());
  key(EventType::keyUp, 0);
  EXPECT_EQ(recorder->stop(MacroRecordingStopReason::manuallyStopped, false),
            (std::vector<ActionSequenceStep>{keyStep(0, true, {}, "A"), keyStep(0, false, {}, "A")}));
}

TEST_F(MacroRecorderTest, SpecialButtonsAreTakenOnlyWhileCapturing) {
  EXPECT_FALSE(recorder->recordHIDMouseButton(6, true, "button.gesture"));
  start();
  host.eventSystem().setFlagsState(platform::EventSourceStateID::combinedSessionState,
                                   EventFlag::command | EventFlag::secondaryFn);
  EXPECT_TRUE(recorder->recordHIDMouseButton(6, true, "button.gesture"));
  EXPECT_TRUE(recorder->recordHIDMouseButton(33, true, std::nullopt));  // taken, not recorded
  EXPECT_TRUE(recorder->recordHIDMouseButton(2, false, std::nullopt));
  recorder->pauseCapture();
  EXPECT_FALSE(recorder->recordHIDMouseButton(6, false, "button.gesture"));
  EXPECT_EQ(recorder->stop(MacroRecordingStopReason::manuallyStopped, false),
            (std::vector<ActionSequenceStep>{
                ActionSequenceStep::mouseButtonEvent(
                    ActionSequenceMouseButtonEvent::make(6, true, ModifierSet::command, "button.gesture")),
                ActionSequenceStep::wait(0),
                ActionSequenceStep::mouseButtonEvent(
                    ActionSequenceMouseButtonEvent::make(2, false, ModifierSet::command, "button.right")),
            }));
}

// The earlier recording's batch was due 50 ms after its step; the new recording's step, made
// before that, waits for a batch of its own.
TEST_F(MacroRecorderTest, AStartEndsTheEarlierRecordingSilently) {
  start();
  key(EventType::keyDown, 0);
  host.advance(0.03);
  RecordingLog later;
  recorder->start(
      kWindow, {}, [&](const auto& steps) { later.batches.push_back(steps); },
      [&](const auto& steps, auto reason) {
        later.stoppedSteps = steps;
        later.stopReason = reason;
      });
  EXPECT_EQ(host.eventSystem().tapCount(), 1u);
  key(EventType::keyDown, 1);
  host.advance(0.04);
  EXPECT_TRUE(later.batches.empty()) << "the earlier recording's batch takes no step of this one";
  host.advance(0.02);
  EXPECT_EQ(later.batches, (std::vector<std::vector<ActionSequenceStep>>{{keyStep(1, true, {}, "S")}}));
  host.advance(31);
  // The earlier owner hears nothing, not even its own pending step; the new one gets its own.
  EXPECT_TRUE(log.batches.empty());
  EXPECT_FALSE(log.stopReason);
  EXPECT_EQ(later.stopReason, MacroRecordingStopReason::inactivityTimeout);
  EXPECT_EQ(later.stoppedSteps, (std::vector<ActionSequenceStep>{keyStep(1, true, {}, "S")}));
}

TEST_F(MacroRecorderTest, KeyTexts) {
  const std::vector<std::pair<uint16_t, std::string>> table{
      {36, "key.return"}, {55, "\u2318"},  {54, "\u2318 (Right)"}, {122, "F1"},
      {111, "F12"},       {126, "\u2191"}, {200, "Key 200"},
  };
  for (const auto& [code, text] : table) EXPECT_EQ(MacroRecorder::keyDisplayText(code), text) << code;
  EXPECT_FALSE(MacroRecorder::keyDisplayName(0));
}

}  // namespace
}  // namespace corvane
