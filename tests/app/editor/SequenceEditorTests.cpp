#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "app/editor/MappingEditorModel.h"
#include "app/editor/RadialSlotEditor.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/macro/MacroRecordingTestEnvironment.h"
#include "tests/support/TestNumbers.h"

namespace corvane::editor {
namespace {

namespace list = sequence_step_list;
using Step = ActionSequenceStep;
using D = ActionSequenceDisplayAction;

Step keyEventStep(uint16_t code, bool down, ModifierSet m, std::string display) {
  return Step::keyEvent(ActionSequenceKeyEvent::make(code, down, m, std::move(display)));
}
Step leftButtonStep(bool down) {
  return Step::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(1, down, {}));
}

// Command-C recorded with 50 ms between its events.
std::vector<Step> commandCSteps(double waitBeforeCommandUp = 0.05) {
  return {keyEventStep(55, true, ModifierSet::command, "\u2318"), Step::wait(0.05),
          keyEventStep(8, true, ModifierSet::command, "C"),       Step::wait(0.05),
          keyEventStep(8, false, ModifierSet::command, "C"),      Step::wait(waitBeforeCommandUp),
          keyEventStep(55, false, {}, "\u2318")};
}

struct RowExpectation {
  std::string title;
  std::string value;
  size_t lower;
  size_t upper;
  bool expandable;
};

std::vector<RowExpectation> describeRows(const std::vector<Step>& steps) {
  std::vector<RowExpectation> out;
  for (const auto& row : list::displaySteps(list::draftSteps(steps))) {
    const auto& r = row.action.sourceStepRange;
    out.push_back({list::displayStepTitle(row.action), list::displayStepValueText(row.action, {}), r.lowerBound,
                   r.upperBound, list::isExpandable(row.action)});
  }
  return out;
}

void expectRows(const std::vector<Step>& steps, const std::vector<RowExpectation>& expected) {
  const auto rows = describeRows(steps);
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].title, expected[i].title);
    EXPECT_EQ(rows[i].value, expected[i].value);
    EXPECT_EQ(rows[i].lower, expected[i].lower);
    EXPECT_EQ(rows[i].upper, expected[i].upper);
    EXPECT_EQ(rows[i].expandable, expected[i].expandable);
  }
}

TEST(SequenceStepList, RowsFoldRecordedEvents) {
  {
    SCOPED_TRACE("a chord is one shortcut row over all seven steps");
    expectRows(commandCSteps(), {{"sequence.key", "\u2318 sequence.modifier.command.short + C", 0, 7, true}});
  }
  {
    SCOPED_TRACE("a click with Shift and Control held names both keys before the button");
    const ModifierSet held({ModifierSet::shift, ModifierSet::control});
    expectRows({Step::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(1, true, held)), Step::wait(0.02),
                Step::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(1, false, held))},
               {{"sequence.mouseClick",
                 "\u21E7 sequence.modifier.shift.short + \u2303 sequence.modifier.control.short + Button 1", 0, 3,
                 true}});
  }
  {
    SCOPED_TRACE("a long wait before the command release breaks the chord");
    expectRows(commandCSteps(0.2), {{"sequence.keyDown", "\u2318 sequence.modifier.command.short", 0, 2, true},
                                    {"sequence.key", "\u2318 sequence.modifier.command.short + C", 2, 5, true},
                                    {"sequence.wait", "200 ms", 5, 6, false},
                                    {"sequence.keyUp", "\u2318 sequence.modifier.command.short", 6, 7, false}});
  }
  {
    SCOPED_TRACE("two clicks make a double click, a third its own row");
    expectRows({leftButtonStep(true), Step::wait(0.02), leftButtonStep(false), Step::wait(0.02), leftButtonStep(true),
                Step::wait(0.02), leftButtonStep(false), Step::wait(0.3), leftButtonStep(true), Step::wait(0.02),
                leftButtonStep(false)},
               {{"sequence.mouseDoubleClick", "Button 1", 0, 7, true},
                {"sequence.wait", "300 ms", 7, 8, false},
                {"sequence.mouseClick", "Button 1", 8, 11, true}});
  }
  {
    SCOPED_TRACE("waits at the start show raw; a negative wait between rows is not shown");
    expectRows({Step::wait(-1), keyEventStep(8, true, {}, "C"), Step::wait(-1), Step::key(ShortcutSpec(0, ModifierSet::shift, "\u21E7A"))},
               {{"sequence.wait", "0 ms", 0, 1, false},
                {"sequence.keyDown", "C", 1, 2, false},
                {"sequence.key", "\u21E7 sequence.modifier.shift.short + A", 3, 4, false}});
  }
  {
    SCOPED_TRACE("a key row leaves every modifier glyph out of its key, wherever it stands");
    expectRows({Step::key(ShortcutSpec(8, ModifierSet::command, "C\u2318\u2303")), Step::key(ShortcutSpec(0, {}, "\u21E7"))},
               {{"sequence.key", "\u2318 sequence.modifier.command.short + C", 0, 1, false},
                {"sequence.key", "", 1, 2, false}});
  }
}

TEST(SequenceStepList, WaitTextsAndFields) {
  const std::vector<std::pair<double, int64_t>> milliseconds{
      {0.25, 250}, {0.0004, 0}, {0.0005, 1}, {0.0025, 3}, {-2, 0},
      {test_numbers::kNaN, 0}, {test_numbers::kInf, 9007199254740992}, {1e300, 9007199254740992},
  };
  for (const auto& [seconds, ms] : milliseconds) EXPECT_EQ(list::waitMilliseconds(seconds), ms) << seconds;
  EXPECT_EQ(list::waitText(2), "2000 ms");

  const std::vector<std::pair<std::string, std::optional<int64_t>>> commits{
      {"250", 250}, {"+7", 7}, {"0", std::nullopt}, {"", std::nullopt}, {"-5", std::nullopt},
      {"\u0661\u0662", std::nullopt}, {"9223372036854775808", std::nullopt}, {"12a", std::nullopt},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
  };
  for (const auto& [text, ms] : commits) EXPECT_EQ(list::committedWaitMilliseconds(text), ms) << text;

  const std::vector<std::pair<std::string, std::string>> filtered{
      {"12A3", "123"}, {"1,500 ms", "1500"}, {"abc", ""}, {"\u0661\u00BD2", "\u0661\u00BD2"}, {"-4.5", "45"},
  };
  for (const auto& [typed, kept] : filtered) EXPECT_EQ(list::filteredWaitDraft(typed), kept) << typed;
}

TEST(SequenceStepList, TitlesAndDetailTexts) {
  const ButtonNameKeys names{{4, "button.custom"}};
  const std::vector<std::tuple<Step, std::string, std::string>> table{
      {Step::key(ShortcutSpec(8, ModifierSet({ModifierSet::command, ModifierSet::function}), "\u2318fnC")),
       "sequence.key", "\u2318 sequence.modifier.command.short + fn sequence.modifier.function.short + C"},
      {Step::key(ShortcutSpec(8, ModifierSet::command, "C\u2318\u21E7fn")), "sequence.key",
       "\u2318 sequence.modifier.command.short + C"},
      {Step::key(ShortcutSpec(8, {}, "\u2325C")), "sequence.key", "C"},
      {Step::key(ShortcutSpec(63, ModifierSet::function, "fn")), "sequence.key", "fn sequence.modifier.function.short"},
      {Step::click(MouseClickSpec::make(MouseOutputAction::rightClick, std::nullopt, ModifierSet::option)),
       "sequence.click", "Right Click + \u2325 sequence.modifier.option.short"},
      {Step::wait(1.5), "sequence.wait", "1500 ms"},
      {keyEventStep(60, false, {}, "\u21E7"), "sequence.keyUp", "\u21E7 sequence.modifier.shift.short"},
      {keyEventStep(0, true, ModifierSet::control, ""), "sequence.keyDown", "\u2303 sequence.modifier.control.short + "},
      {Step::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(4, true, ModifierSet::shift)), "sequence.mouseDown",
       "Button 4 + \u21E7 sequence.modifier.shift.short"},
      {Step::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(2, false, {}, "button.gesture")), "sequence.mouseUp",
       "Button 2"},
  };
  for (const auto& [step, title, detail] : table) {
    EXPECT_EQ(list::stepTitle(step), title);
    EXPECT_EQ(list::stepDetailText(step, names), detail);
  }
  for (auto [mode, raw] : {std::pair{SequenceDraftMode::key, "key"}, std::pair{SequenceDraftMode::click, "click"},
                           std::pair{SequenceDraftMode::wait, "wait"}}) {
    EXPECT_EQ(rawValue(mode), raw);
    EXPECT_EQ(sequenceDraftModeFromRaw(raw), mode);
  }
  for (std::string_view other : {"Key", "delay", ""}) EXPECT_FALSE(sequenceDraftModeFromRaw(other)) << other;
}

// Where the names do not fit, a row and a step show the modifiers' glyphs, one space and what they
// qualify ("⌘⇧ C", "⇧⌃ Button 1"); a key or a button alone, or modifiers alone, stand as they are.
TEST(SequenceStepList, TheGlyphFormPutsOneSpaceBetweenTheModifiersAndTheKey) {
  const auto glyphRows = [](const std::vector<Step>& steps) {
    std::vector<std::string> out;
    for (const auto& row : list::displaySteps(list::draftSteps(steps))) {
      out.push_back(list::displayStepValueText(row.action, {}, ModifierNaming::glyphs));
    }
    return out;
  };
  const ModifierSet commandShift({ModifierSet::command, ModifierSet::shift});
  const ModifierSet shiftControl({ModifierSet::shift, ModifierSet::control});
  const std::vector<std::pair<std::vector<Step>, std::vector<std::string>>> rows{
      {commandCSteps(), {"\u2318 C"}},
      {{Step::key(ShortcutSpec(8, commandShift, "\u2318\u21E7C"))}, {"\u2318\u21E7 C"}},
      {{Step::key(ShortcutSpec(8, {}, "C"))}, {"C"}},
      {{Step::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(1, true, shiftControl)), Step::wait(0.02),
        Step::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(1, false, shiftControl))},
       {"\u21E7\u2303 Button 1"}},
      {{leftButtonStep(true), Step::wait(0.02), leftButtonStep(false)}, {"Button 1"}},
  };
  for (const auto& [steps, expected] : rows) EXPECT_EQ(glyphRows(steps), expected);
  const std::vector<std::pair<Step, std::string>> details{
      {Step::key(ShortcutSpec(8, commandShift, "\u2318\u21E7C")), "\u2318\u21E7 C"},
      {Step::key(ShortcutSpec(63, ModifierSet::function, "fn")), "fn"},
      {keyEventStep(8, true, ModifierSet::control, "C"), "\u2303 C"},
      {keyEventStep(60, false, {}, "\u21E7"), "\u21E7"},
  };
  for (const auto& [step, expected] : details) EXPECT_EQ(list::stepDetailText(step, {}, ModifierNaming::glyphs), expected);
}

// The editor over a simulated machine, with the recorder wired as the program wires it.
class SequenceEditorTest : public ::testing::Test {
 public:
  sim::SimulatedHost host;
  test_macro::TestRecordingEnvironment environment;
  MacroRecorder recorder{host, environment};
  std::vector<MouseMapping> saved;
  std::unique_ptr<MappingEditorModel> model;

  void open(std::optional<MouseMapping> original = std::nullopt, bool radial = false) {
    MappingEditorInputs in;
    in.original = std::move(original);
    in.supportsHeldInput = true;
    in.macroRecorder = &recorder;
    in.editsRadialSlot = radial;
    model = std::make_unique<MappingEditorModel>(in, [this](const MouseMapping& m) {
      saved.push_back(m);
      return EditResult::written(true);
    });
    model->edit([](MappingEditorDraft& d) {
      d.sourceButton = 4;
      d.kind = ActionKind::shortcut;
    });
  }

  void press(uint16_t code, platform::EventFlags flags = 0) {
    for (auto type : {platform::EventType::keyDown, platform::EventType::keyUp}) {
      platform::Event e(type);
      e.setIntegerField(platform::EventField::keyboardEventKeycode, code);
      e.setFlags(flags);
      host.eventSystem().injectHardwareEvent(e);
      host.advance(0.25);
    }
  }

  std::vector<Step> steps() const { return list::draftActions(model->draft().sequenceSteps); }
  std::vector<Uuid> stepIDs() const {
    std::vector<Uuid> ids;
    for (const auto& step : model->draft().sequenceSteps) ids.push_back(step.id);
    return ids;
  }
};

TEST_F(SequenceEditorTest, RecordingAppendsToTheDraftAndDoneKeepsTheSteps) {
  open();
  model->setSequenceSteps({Step::wait(1), Step::wait(2), Step::wait(3)});
  model->toggleSequenceRecording();
  ASSERT_EQ(model->sequenceRecordingState(), SequenceRecordingState::recording);
  EXPECT_TRUE(recorder.isCapturing());
  press(0);
  press(1);
  EXPECT_EQ(steps().size(), 3u + 7u);  // streamed in while recording
  ASSERT_TRUE(model->commit());
  EXPECT_FALSE(recorder.hasRecording());
  ASSERT_EQ(saved.size(), 1u);
  const auto* seq = saved[0].action.getIf<MappingAction::RepeatedActionSequence>();
  ASSERT_TRUE(seq);
  EXPECT_EQ(seq->value.steps, (std::vector<Step>{Step::wait(1), Step::wait(2), Step::wait(3),
                                                 keyEventStep(0, true, {}, "A"), Step::wait(0.25),
                                                 keyEventStep(0, false, {}, "A"), Step::wait(0.25),
                                                 keyEventStep(1, true, {}, "S"), Step::wait(0.25),
                                                 keyEventStep(1, false, {}, "S")}));
  const auto ids = stepIDs();
  EXPECT_EQ(std::set<Uuid>(ids.begin(), ids.end()).size(), steps().size()) << "every step its own id";
}

// Edits made while a recording is paused survive the end of the recording, and steps the
// recorder had not handed over yet still arrive.
TEST_F(SequenceEditorTest, EditsMadeWhilePausedAreKept) {
  open();
  model->toggleSequenceRecording();
  press(0);
  model->toggleSequenceRecording();  // pause: pending steps arrive at once
  ASSERT_EQ(model->sequenceRecordingState(), SequenceRecordingState::paused);
  ASSERT_EQ(steps().size(), 3u);
  model->deleteSequenceDisplayStep(model->sequenceDisplaySteps().front());
  ASSERT_TRUE(steps().empty());
  model->toggleSequenceRecording();  // resume
  ASSERT_EQ(model->sequenceRecordingState(), SequenceRecordingState::recording);
  press(1);
  // Done comes before the last batch was handed over.
  platform::Event late(platform::EventType::keyDown);
  late.setIntegerField(platform::EventField::keyboardEventKeycode, 2);
  host.eventSystem().injectHardwareEvent(late);
  ASSERT_TRUE(model->commit());
  EXPECT_EQ(steps(), (std::vector<Step>{keyEventStep(1, true, {}, "S"), Step::wait(0.25), keyEventStep(1, false, {}, "S"),
                                        Step::wait(0.25), keyEventStep(2, true, {}, "D")}));
}

TEST_F(SequenceEditorTest, EscapeWhileRecordingIsRecordedAndDoesNotCancelTheEditor) {
  open();
  model->toggleSequenceRecording();
  press(53);
  EXPECT_FALSE(model->acceptsEditorShortcuts());
  EXPECT_FALSE(model->cancelEdits(/*fromShortcut*/ true));
  EXPECT_EQ(model->sequenceRecordingState(), SequenceRecordingState::recording);
  model->toggleSequenceRecording();
  EXPECT_TRUE(model->acceptsEditorShortcuts());
  EXPECT_EQ(steps().front(), keyEventStep(53, true, {}, "key.escape"));
  // The Cancel button still ends everything, dropping the recorded steps.
  EXPECT_TRUE(model->cancelEdits());
  EXPECT_TRUE(steps().empty());
  EXPECT_FALSE(recorder.hasRecording());
}

TEST_F(SequenceEditorTest, HowARecordingEndsIsShown) {
  struct Case {
    const char* name;
    std::function<void(SequenceEditorTest&)> end;
    std::optional<std::string> message;
    size_t stepsKept;
  };
  const std::vector<Case> cases{
      {"inactivity", [](SequenceEditorTest& t) { t.host.advance(30); }, "sequence.recordingStoppedInactive", 3},
      {"focus lost", [](SequenceEditorTest& t) { t.environment.resignActive(); }, "sequence.recordingStoppedFocus", 3},
      {"failed resume",
       [](SequenceEditorTest& t) {
         t.model->toggleSequenceRecording();
         t.environment.keyWindow = 99;
         t.model->toggleSequenceRecording();
       },
       "sequence.recordingStoppedFocus", 3},
      {"input limit",
       [](SequenceEditorTest& t) {
         for (int i = 0; i < 499; ++i) t.press(4);
       },
       "sequence.recordingStoppedLimit", 1999},
      {"clear", [](SequenceEditorTest& t) { t.model->clearSequenceSteps(); }, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    environment.active = true;
    environment.keyWindow = 7;
    open();
    model->toggleSequenceRecording();
    press(0);
    c.end(*this);
    EXPECT_EQ(model->sequenceRecordingState(), SequenceRecordingState::idle);
    EXPECT_FALSE(recorder.hasRecording());
    EXPECT_EQ(model->errorText(), c.message);
    EXPECT_EQ(steps().size(), c.stepsKept);
  }
}

TEST_F(SequenceEditorTest, StartingNeedsAKeyWindow) {
  open();
  environment.keyWindow.reset();
  model->toggleSequenceRecording();
  EXPECT_EQ(model->errorText(), "sequence.recordingRequiresActiveWindow");
  EXPECT_EQ(model->sequenceRecordingState(), SequenceRecordingState::idle);
  EXPECT_FALSE(recorder.hasRecording());
}

TEST_F(SequenceEditorTest, ClosingTheEditorEndsTheRecordingWithoutItsSteps) {
  open();
  model->toggleSequenceRecording();
  model.reset();
  EXPECT_FALSE(recorder.hasRecording());
  EXPECT_EQ(host.eventSystem().tapCount(), 0u);
}

TEST_F(SequenceEditorTest, WaitEditing) {
  open();
  model->setSequenceSteps({keyEventStep(8, true, {}, "C"), Step::wait(2), keyEventStep(8, false, {}, "C"),
                           Step::wait(0.5), Step::wait(0.0025)});
  const auto ids = stepIDs();
  model->beginSequenceWaitEditing(ids[1], 2);
  EXPECT_EQ(model->draft().sequenceWaitEditingDraft, "2000");
  model->setSequenceWaitEditingDraft("25x0");
  model->finishSequenceWaitEditing(ids[3], true);  // another step's finish does nothing
  EXPECT_EQ(model->draft().editingSequenceWaitID, ids[1]);
  model->finishSequenceWaitEditing(ids[1], true);
  EXPECT_EQ(steps()[1], Step::wait(0.25));
  EXPECT_FALSE(model->draft().editingSequenceWaitID);

  for (const char* dropped : {"0", "", "\u0661"}) {
    model->beginSequenceWaitEditing(ids[3], 0.5);
    model->setSequenceWaitEditingDraft(dropped);
    model->finishSequenceWaitEditing(ids[3], true);
    EXPECT_EQ(steps()[3], Step::wait(0.5)) << dropped;
  }
  model->beginSequenceWaitEditing(ids[3], 0.5);
  model->setSequenceWaitEditingDraft("9");
  model->finishSequenceWaitEditing(ids[3], false);
  EXPECT_EQ(steps()[3], Step::wait(0.5));

  model->beginSequenceWaitEditing(ids[4], 0.0025);
  EXPECT_EQ(model->draft().sequenceWaitEditingDraft, "3");
  const auto rows = model->sequenceDisplaySteps();
  model->deleteSequenceDisplayStep(rows.back());
  EXPECT_FALSE(model->draft().editingSequenceWaitID);
}

TEST_F(SequenceEditorTest, MovingAndDeletingActOnWholeRows) {
  open();
  const Step a = Step::key(ShortcutSpec(0, {}, "A"));
  const Step b = Step::key(ShortcutSpec(11, {}, "B"));
  auto chord = commandCSteps();
  std::vector<Step> all = {a};
  all.insert(all.end(), chord.begin(), chord.end());
  all.push_back(b);
  model->setSequenceSteps(all);
  const auto ids = stepIDs();
  model->moveSequenceDisplayStep(0, -1);  // nothing above the first row
  model->moveSequenceDisplayStep(2, +1);  // nothing below the last row
  EXPECT_EQ(steps(), all);
  model->moveSequenceDisplayStep(1, -1);
  std::vector<Step> expected = chord;
  expected.push_back(a);
  expected.push_back(b);
  EXPECT_EQ(steps(), expected);
  EXPECT_EQ(stepIDs().front(), ids[1]);  // ids travel with their steps
  model->moveSequenceDisplayStep(0, +1);
  EXPECT_EQ(steps(), all);
  EXPECT_EQ(stepIDs(), ids);

  const auto rows = model->sequenceDisplaySteps();
  model->toggleSequenceStepExpansion(rows[1].id);
  EXPECT_TRUE(model->isSequenceStepExpanded(rows[1].id));
  model->deleteSequenceDisplayStep(rows[1]);
  EXPECT_EQ(steps(), (std::vector<Step>{a, b}));
  model->deleteSequenceDisplayStep(rows[1]);  // its range no longer fits
  EXPECT_EQ(steps().size(), 2u);
}

TEST_F(SequenceEditorTest, OnlyThisListsOwnDragsReorderTheSteps) {
  open();
  const std::vector<Step> all{Step::key(ShortcutSpec(0, {}, "A")), Step::wait(1), Step::key(ShortcutSpec(11, {}, "B")),
                              Step::wait(1), Step::key(ShortcutSpec(8, {}, "C"))};
  model->setSequenceSteps(all);
  const auto rows = model->sequenceDisplaySteps();
  ASSERT_EQ(rows.size(), 5u);
  const std::string firstPayload = rows[0].id.uuidString();

  // Text dragged in from elsewhere, also one naming a row, while no drag of the list runs.
  EXPECT_FALSE(model->sequenceDropEntered(rows[4].id, firstPayload));
  EXPECT_FALSE(model->performSequenceDrop(firstPayload));
  EXPECT_EQ(steps(), all);

  model->beginSequenceStepDrag(rows[0].id);
  EXPECT_FALSE(model->sequenceDropEntered(rows[0].id, firstPayload));     // onto itself
  EXPECT_FALSE(model->sequenceDropEntered(rows[4].id, "some dropped text"));  // a stale drag's payload differs
  EXPECT_TRUE(model->sequenceDropEntered(rows[4].id, firstPayload));
  EXPECT_EQ(steps().back(), all.front());
  // Back over B, now an earlier row: before its steps.
  EXPECT_TRUE(model->sequenceDropEntered(rows[2].id, firstPayload));
  EXPECT_EQ(steps(), (std::vector<Step>{all[1], all[0], all[2], all[3], all[4]}));
  EXPECT_FALSE(model->performSequenceDrop("some dropped text"));
  EXPECT_TRUE(model->performSequenceDrop(firstPayload));
  EXPECT_FALSE(model->draft().draggingSequenceStepID);
  // The drag is over: the same payload dropped again is nobody's.
  EXPECT_FALSE(model->performSequenceDrop(firstPayload));
}

TEST_F(SequenceEditorTest, ExecutionCountMenu) {
  open();
  std::vector<std::optional<std::string>> objects;
  for (const auto& item : model->sequenceRepeatMenuItems()) objects.push_back(item.representedObject);
  EXPECT_EQ(objects, (std::vector<std::optional<std::string>>{"count:1", "count:2", "count:3", "count:4", "count:5",
                                                              "custom", std::nullopt, "whileHeld", "toggle"}));
  EXPECT_FALSE(model->chooseSequenceRepeatItem("count:3"));
  EXPECT_EQ(model->draft().sequenceRepeatCount, 3);
  EXPECT_EQ(model->sequenceRepeatTitle(), sequence_repeat_menu::repeatTitle(3));
  model->chooseSequenceRepeatItem("whileHeld");
  EXPECT_EQ(model->sequenceRepeatTitle(), "sequence.executionMode.whileHeld");
  EXPECT_EQ(model->draft().sequenceRepeatCount, 3);
  model->chooseSequenceRepeatItem("count:x");  // nothing
  EXPECT_EQ(model->draft().sequenceExecutionMode, ActionSequenceExecutionMode::whileHeld);

  model->chooseSequenceRepeatItem("toggle");
  ASSERT_TRUE(model->chooseSequenceRepeatItem("custom"));
  EXPECT_EQ(model->draft().sequenceExecutionMode, ActionSequenceExecutionMode::count);
  EXPECT_EQ(model->customSequenceRepeatFieldText(), "3");
  model->finishCustomSequenceRepeatCount(std::nullopt);  // Cancel returns to the earlier mode
  EXPECT_EQ(model->draft().sequenceExecutionMode, ActionSequenceExecutionMode::toggle);
  EXPECT_EQ(model->draft().sequenceRepeatCount, 3);
  ASSERT_TRUE(model->chooseSequenceRepeatItem("custom"));
  model->finishCustomSequenceRepeatCount("");  // OK with an empty field: the count stays
  EXPECT_EQ(model->draft().sequenceExecutionMode, ActionSequenceExecutionMode::count);
  EXPECT_EQ(model->draft().sequenceRepeatCount, 3);
  ASSERT_TRUE(model->chooseSequenceRepeatItem("custom"));
  model->finishCustomSequenceRepeatCount("100");
  EXPECT_EQ(model->draft().sequenceRepeatCount, 100);

  open(std::nullopt, /*radial*/ true);
  model->chooseSequenceRepeatItem("toggle");
  EXPECT_EQ(model->sequenceRepeatMenuItems().size(), 6u);
  EXPECT_EQ(model->sequenceRepeatTitle(), "sequence.executionMode.toggle");
}

TEST(SequenceRepeatMenu, CustomCountField) {
  const std::vector<std::pair<std::string, bool>> partial{
      {"", true},   {"1", true},    {"100", true}, {"007", true},  {"0", false},
      {"101", false}, {"1.5", false}, {"a", false},  {"\u0665", true}, {"-3", false},
  };
  for (const auto& [text, valid] : partial) EXPECT_EQ(sequence_repeat_menu::isValidPartialCount(text), valid) << text;
  EXPECT_EQ(sequence_repeat_menu::customFieldText(0), "1");
  EXPECT_EQ(sequence_repeat_menu::customFieldText(250), "1");
  EXPECT_EQ(sequence_repeat_menu::committedCount("+42"), 42);
  EXPECT_FALSE(sequence_repeat_menu::committedCount("0"));
}

TEST_F(SequenceEditorTest, HoverIsClearedOnlyByTheControlThatSetIt) {
  open();
  model->updateHoveredSequenceToolbarControl(true, SequenceToolbarControl::recording);
  model->updateHoveredSequenceToolbarControl(true, SequenceToolbarControl::executionCount);
  model->updateHoveredSequenceToolbarControl(false, SequenceToolbarControl::recording);
  EXPECT_EQ(model->draft().hoveredSequenceToolbarControl, SequenceToolbarControl::executionCount);
  model->updateHoveredSequenceToolbarControl(false, SequenceToolbarControl::executionCount);
  EXPECT_FALSE(model->draft().hoveredSequenceToolbarControl);
}

TEST_F(SequenceEditorTest, DoneOnAnUnchangedSequenceDismissesWithoutWriting) {
  MouseMapping original;
  original.id = Uuid::fromCounter(3);
  original.trigger = MouseTrigger(4, ModifierSet{});
  original.action = MappingAction::repeatedActionSequence(ActionSequenceSpec::make("Copy", commandCSteps(), 2));
  open(original);
  model = std::make_unique<MappingEditorModel>(
      [&] {
        MappingEditorInputs in;
        in.original = original;
        in.macroRecorder = &recorder;
        return in;
      }(),
      [this](const MouseMapping& m) {
        saved.push_back(m);
        return EditResult::written(true);
      });
  EXPECT_EQ(stepIDs().size(), 7u);
  EXPECT_TRUE(model->commit());
  EXPECT_TRUE(saved.empty());
  model->chooseSequenceRepeatItem("count:3");
  EXPECT_TRUE(model->commit());
  ASSERT_EQ(saved.size(), 1u);
}

TEST_F(SequenceEditorTest, RestoringDefaultsPicksTheControlsKindAndDropsARecording) {
  struct Case {
    int64_t control;
    ActionKind kind;
    std::function<void(const MappingEditorDraft&)> check;
  };
  const std::vector<Case> cases{
      {4, ActionKind::systemControl,
       [](const MappingEditorDraft& d) {
         EXPECT_EQ(d.systemOperationSelection, SystemOperationSelection::System{SystemControlAction::back});
         EXPECT_EQ(d.systemControlAction, SystemControlAction::back);
       }},
      {32, ActionKind::scroll,
       [](const MappingEditorDraft& d) {
         EXPECT_EQ(d.scrollDirection, ScrollDirection::right);
         EXPECT_EQ(d.scrollConfigurationPanel, ScrollConfigurationPanel::wheelDirection);
       }},
      {2, ActionKind::click, [](const MappingEditorDraft& d) { EXPECT_EQ(d.clickAction, MouseOutputAction::rightClick); }},
      {9, ActionKind::noAction,
       [](const MappingEditorDraft& d) { EXPECT_EQ(d.systemOperationSelection, SystemOperationSelection::None{}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    open();
    model->edit([&](MappingEditorDraft& d) {
      d.sourceButton = c.control;
      d.sequenceRepeatCount = 4;
      d.sequenceMacroName = "Kept";
    });
    model->setSequenceSteps({Step::wait(1)});
    model->toggleSequenceRecording();
    press(0);
    model->restoreDefaults();
    EXPECT_FALSE(recorder.hasRecording());
    EXPECT_EQ(model->sequenceRecordingState(), SequenceRecordingState::idle);
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(model->draft().sequenceRepeatCount, 1);
    EXPECT_EQ(model->draft().sequenceMacroName, "Kept");
    EXPECT_EQ(model->draft().kind, c.kind);
    c.check(model->draft());
  }
}

// A while-held sequence on the thumb wheel's directions is refused like on any wheel direction.
TEST(SequenceExecutionRefusal, WheelDirectionsAndInputsThatCannotBeHeld) {
  const auto whileHeld = MappingAction::repeatedActionSequence(ActionSequenceSpec::make(
      std::nullopt, {Step::wait(1)}, 1, ActionSequenceExecutionMode::whileHeld));
  const auto toggle = MappingAction::repeatedActionSequence(
      ActionSequenceSpec::make(std::nullopt, {Step::wait(1)}, 1, ActionSequenceExecutionMode::toggle));
  for (int64_t control : {31, 32, 101, 102}) {
    EXPECT_EQ(MappingEditorModel::sequenceExecutionRefusal(whileHeld, control, true), "sequence.whileHeldRequiresButton");
  }
  EXPECT_FALSE(MappingEditorModel::sequenceExecutionRefusal(whileHeld, 4, true));
  EXPECT_TRUE(MappingEditorModel::sequenceExecutionRefusal(whileHeld, 4, false));
  EXPECT_FALSE(MappingEditorModel::sequenceExecutionRefusal(toggle, 101, false));

  MouseMapping left;
  left.trigger = MouseTrigger(31, ModifierSet{});
  left.action = MappingAction::noAction();
  MouseMapping right = left;
  right.trigger = MouseTrigger(32, ModifierSet{});
  EXPECT_FALSE(MappingEditorModel::thumbWheelPresetRefusal({left, right}, true));
  right.action = whileHeld;
  EXPECT_EQ(MappingEditorModel::thumbWheelPresetRefusal({left, right}, true), "sequence.whileHeldRequiresButton");
}

TEST_F(SequenceEditorTest, DoneIsDisabledOnlyForDraftsThatCannotBeCompleted) {
  using Sel = SystemOperationSelection;
  struct Case {
    const char* name;
    std::function<void(MappingEditorDraft&)> set;
    bool enabled;
  };
  const std::vector<Case> cases{
      {"scroll without a panel", [](auto& d) { d.kind = ActionKind::scroll; d.scrollConfigurationPanel = ScrollConfigurationPanel::unset; }, false},
      {"scroll with a panel", [](auto& d) { d.kind = ActionKind::scroll; d.scrollConfigurationPanel = ScrollConfigurationPanel::follow; }, true},
      {"empty loop", [](auto& d) { d.kind = ActionKind::actionLoop; }, false},
      {"loop", [](auto& d) { d.kind = ActionKind::actionLoop; d.loopDraft = ActionLoopSpec({MappingAction::musicControl(MusicControlAction::next)}); }, true},
      {"no operation", [](auto& d) { d.kind = ActionKind::systemControl; d.systemOperationSelection = Sel::None{}; }, false},
      {"shortcut not recorded", [](auto& d) { d.kind = ActionKind::systemControl; d.systemOperationSelection = Sel::KeyboardShortcut{}; }, false},
      {"shortcut", [](auto& d) {
         d.kind = ActionKind::systemControl;
         d.systemOperationSelection = Sel::KeyboardShortcut{};
         d.systemShortcut = ShortcutSpec(6, ModifierSet::command, "\u2318Z");
       }, true},
      {"empty sequence", [](auto& d) { d.kind = ActionKind::shortcut; }, true},  // caught by the validation
  };
  for (const auto& c : cases) {
    open();
    model->edit(c.set);
    EXPECT_EQ(model->isDoneEnabled(), c.enabled) << c.name;
  }
  EXPECT_TRUE(model->showsSaveToLibraryButton());
  EXPECT_EQ(model->restoreDefaultsTitleKey(true), "action.restoreDefaults.compact");
}

// A radial slot hears of no action while a recording runs (a paused one shows its steps), and
// choosing another action type ends the recording with the steps it recorded.
TEST_F(SequenceEditorTest, ARadialSlotWaitsForTheRecordingAndLeavingTheSequenceKeepsItsSteps) {
  MouseMapping slot;
  slot.id = Uuid::fromCounter(7);
  slot.trigger = MouseTrigger(2, ModifierSet{});
  slot.action = MappingAction::noAction();
  open(slot, true);
  model->setSequenceSteps({Step::wait(1)});
  ASSERT_TRUE(radialDraftAction(*model));
  model->toggleSequenceRecording();
  press(0);
  EXPECT_EQ(radialDraftAction(*model), std::nullopt) << "still recording";
  model->toggleSequenceRecording();  // pause
  const auto paused = radialDraftAction(*model);
  ASSERT_TRUE(paused);
  ASSERT_NE(paused->mouseMapping(), nullptr);
  EXPECT_EQ(paused->mouseMapping()->action, *model->draftAction());
  EXPECT_EQ(steps().size(), 1u + 3u);

  model->toggleSequenceRecording();  // resume
  press(1);
  selectRadialActionKind(*model, ActionKind::noAction);
  EXPECT_EQ(model->sequenceRecordingState(), SequenceRecordingState::idle);
  EXPECT_FALSE(recorder.isCapturing());
  EXPECT_EQ(model->draft().kind, ActionKind::noAction);
  EXPECT_EQ(steps().size(), 1u + 6u) << "the recorded steps are kept (no wait across the pause)";
  selectRadialActionKind(*model, ActionKind::shortcut);
  EXPECT_EQ(steps().size(), 1u + 6u);

  // Outside a recording the kind changes alone.
  selectRadialActionKind(*model, ActionKind::open);
  EXPECT_EQ(model->draft().kind, ActionKind::open);
  EXPECT_EQ(steps().size(), 1u + 6u);
}

}  // namespace
}  // namespace corvane::editor
