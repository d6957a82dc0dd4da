#include <gtest/gtest.h>

#include "app/profile/ChordPicker.h"
#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "tests/app/profile/ProfileTestSupport.h"

namespace corvane::profile_test {
namespace {

using K = ButtonPressKind;

ChordPickerSheetSession::Contents contents(std::vector<int64_t> buttons, bool horizontal = true,
                                      std::vector<MouseTrigger> existing = {},
                                      std::optional<MouseMapping> initial = std::nullopt) {
  ChordPickerSheetSession::Contents c;
  c.availableButtons = std::move(buttons);
  c.existingTriggers = std::move(existing);
  c.initialMapping = std::move(initial);
  c.offersHorizontalWheel = horizontal;
  return c;
}

std::vector<ChordInput> inputsOf(const std::vector<ChordInputOption>& options) {
  std::vector<ChordInput> out;
  for (const auto& o : options) {
    if (o.input) out.push_back(*o.input);
  }
  return out;
}

bool offers(const std::vector<ChordInputOption>& options, ChordInput input) {
  auto inputs = inputsOf(options);
  return std::find(inputs.begin(), inputs.end(), input) != inputs.end();
}

class ChordPickerTest : public ::testing::Test {
 protected:
  titles_test::ResourceLocalization localization_;
};

TEST_F(ChordPickerTest, ButtonNumbersSkipOutOfRangeAndDuplicatesAndOfferHorizontalWheelOnlyWhenPresent) {
  ChordPickerSheetSession with(contents({5, 1, 3, 2, 3, 40, 0, 33}, true));
  EXPECT_EQ(with.buttonNumbers(), (std::vector<int64_t>{0, 1, 2, 3, 5, 31, 32, 101, 102}));
  ChordPickerSheetSession without(contents({5, 1, 3, 2, 31}, false));
  EXPECT_EQ(without.buttonNumbers(), (std::vector<int64_t>{0, 1, 2, 3, 5, 101, 102}));
  // No buttons at all: the wheel group alone, and the first input starts on its first entry.
  ChordPickerSheetSession empty(contents({}, true));
  EXPECT_EQ(empty.buttonNumbers(), (std::vector<int64_t>{0, 31, 32, 101, 102}));
  EXPECT_EQ(empty.initialFirstInput(), ChordInput::button(31));
  ChordPickerSheetState state(empty);
  for (const auto& o : state.inputOptions(false)) {
    ASSERT_TRUE(o.input);
    EXPECT_TRUE(wheel_direction::directionForControlID(o.input->number));
  }
}

TEST_F(ChordPickerTest, MenusFollowTheFirstInput) {
  ChordPickerSheetSession session(contents({1, 2, 3}, false));
  ChordPickerSheetState state(session);
  EXPECT_EQ(state.firstInput(), ChordInput::button(2));
  EXPECT_EQ(state.secondInput(), ChordInput::none());
  auto first = state.inputOptions(false);
  // Button 1 gets no press patterns; 2 and 3 get double and long press; then a separator and
  // the wheel group.
  std::vector<ChordInput> expected{ChordInput::button(1),
                                   ChordInput::button(2),
                                   ChordInput::gesture(2, K::doubleClick),
                                   ChordInput::gesture(2, K::longPress),
                                   ChordInput::button(3),
                                   ChordInput::gesture(3, K::doubleClick),
                                   ChordInput::gesture(3, K::longPress),
                                   ChordInput::button(101),
                                   ChordInput::button(102)};
  EXPECT_EQ(inputsOf(first), expected);
  EXPECT_TRUE(first[7].isSeparator());
  EXPECT_EQ(first[2].title, localizedString("button.right") + " \u00B7 " + localizedString("chords.press.double"));

  auto second = state.inputOptions(true);
  EXPECT_EQ(second[0].input, ChordInput::none());
  EXPECT_FALSE(offers(second, ChordInput::button(2)));  // never the first input's own button
  EXPECT_TRUE(offers(second, ChordInput::button(3)));
  EXPECT_TRUE(offers(second, ChordInput::cursorDirection(K::dragDown)));
  EXPECT_FALSE(offers(second, ChordInput::button(31)));

  // Button 1, a gesture or a wheel direction as first input: the second menu is only "none".
  for (ChordInput firstInput : {ChordInput::button(1), ChordInput::gesture(2, K::longPress), ChordInput::button(101)}) {
    state.setSecondInput(ChordInput::button(3));
    state.setFirstInput(firstInput);
    EXPECT_FALSE(state.isSecondInputEnabled());
    EXPECT_EQ(state.inputOptions(true).size(), 1u);
    EXPECT_EQ(state.secondInput(), ChordInput::none()) << "reset when no longer offered";
  }
}

TEST_F(ChordPickerTest, ValidationRefusesInTheStatedOrder) {
  struct Case {
    const char* name;
    ChordInput first;
    ChordInput second;
    ModifierSet modifiers;
    std::vector<MouseTrigger> existing;
    std::optional<std::string> error;
  };
  const ModifierSet cmd = ModifierSet::command;
  const std::vector<Case> cases{
      {"no button input", ChordInput::none(), ChordInput::cursorDirection(K::dragUp), {}, {}, "chords.error.missingInput"},
      {"primary with second", ChordInput::button(1), ChordInput::button(3), {}, {}, "mapping.unsafe"},
      {"gesture with second", ChordInput::gesture(2, K::doubleClick), ChordInput::button(3), {}, {}, "mapping.unsafe"},
      {"drag after double press", ChordInput::gesture(2, K::doubleClick), ChordInput::cursorDirection(K::dragUp), {}, {},
       "mapping.unsafe"},
      {"drag any against drag left", ChordInput::button(3), ChordInput::cursorDirection(K::dragAny), {},
       {MouseTrigger(3, {}, std::nullopt, K::dragLeft)}, "chords.error.dragAnyConflict"},
      {"same drag", ChordInput::button(3), ChordInput::cursorDirection(K::dragUp), {},
       {MouseTrigger(3, {}, std::nullopt, K::dragUp)}, "mapping.conflict"},
      {"drag of a wheel direction", ChordInput::button(101), ChordInput::cursorDirection(K::dragUp), {}, {},
       "mapping.unsafe"},
      {"drag", ChordInput::button(3), ChordInput::cursorDirection(K::dragUp), {}, {}, std::nullopt},
      {"single plain button", ChordInput::button(2), ChordInput::none(), {}, {}, "chords.error.singleInput"},
      {"same input twice", ChordInput::button(2), ChordInput::button(2), {}, {}, "chords.error.sameInput"},
      {"two wheels", ChordInput::button(101), ChordInput::button(102), {}, {}, "chords.error.twoWheels"},
      {"triple click read back", ChordInput::gesture(2, K::tripleClick), ChordInput::none(), {}, {}, "mapping.unsafe"},
      {"existing chord", ChordInput::button(2), ChordInput::button(3), {}, {chord(2, 3)}, "mapping.conflict"},
      {"modified button", ChordInput::button(2), ChordInput::none(), cmd, {}, std::nullopt},
      {"wheel with modifier", ChordInput::button(101), ChordInput::none(), cmd, {}, std::nullopt},
      {"long press alone", ChordInput::gesture(2, K::longPress), ChordInput::none(), {}, {}, std::nullopt},
      {"chord", ChordInput::button(2), ChordInput::button(3), {}, {chord(3, 2)}, std::nullopt},
  };
  for (const auto& c : cases) {
    ChordPickerSheetSession session(contents({1, 2, 3}, false, c.existing));
    ChordPickerSheetState state(session);
    state.setFirstInput(c.first);
    state.setSecondInput(c.second);  // set directly: some states are out of the menus' reach
    state.setModifiers(c.modifiers);
    EXPECT_EQ(state.validationError(), c.error) << c.name;
  }
}

TEST_F(ChordPickerTest, HintShowsTheErrorOnlyAfterSaveAndOtherwiseTheOrderedHint) {
  ChordPickerSheetSession session(contents({1, 2, 3}, false));
  ChordPickerSheetState state(session);
  EXPECT_EQ(state.hintText(), std::nullopt);
  EXPECT_EQ(state.attemptSave(), std::nullopt);
  EXPECT_EQ(state.hintText(), "\u26A0 " + localizedString("chords.error.singleInput"));
  EXPECT_TRUE(state.hintIsWarning());
  state.setSecondInput(ChordInput::button(3));
  EXPECT_EQ(state.hintText(), "\u26A0 " + localizedString("chords.ordered.hint"));
  EXPECT_FALSE(state.hintIsWarning());
}

TEST_F(ChordPickerTest, ResultMappingOfNewAndEditedChords) {
  ChordPickerSheetSession fresh(contents({1, 2, 3}, false));
  ChordPickerSheetState newState(fresh);
  newState.setSecondInput(ChordInput::button(3));
  auto made = newState.attemptSave();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->trigger, chord(2, 3));
  EXPECT_TRUE(made->action.is<MappingAction::NoAction>());
  EXPECT_TRUE(made->isEnabled);

  // An edited chord keeps id, action, flag and its per-action options; only the trigger changes.
  MouseMapping existing = mapping(7, MouseTrigger(2, {}, std::nullopt, K::dragUp),
                                  MappingAction::systemControl(SystemControlAction::launchpad), false);
  existing.windowTransitionDuration = 0.4;
  existing.wheelModifierPreset = ModifierWheelPresetKind::zoom;
  ChordPickerSheetSession edited(contents({1, 2, 3}, false, {}, existing));
  ChordPickerSheetState state(edited);
  EXPECT_EQ(state.firstInput(), ChordInput::button(2));
  EXPECT_EQ(state.secondInput(), ChordInput::cursorDirection(K::dragUp));
  state.setSecondInput(ChordInput::cursorDirection(K::dragDown));
  auto result = state.attemptSave();
  ASSERT_TRUE(result);
  MouseMapping expected = existing;
  expected.trigger = MouseTrigger(2, {}, std::nullopt, K::dragDown);
  EXPECT_EQ(*result, expected);
}

TEST_F(ChordPickerTest, ReadBackOfLongPressDragAndTripleClick) {
  MouseTrigger longDrag(3, {}, std::nullopt, K::dragLeft, true);
  ChordPickerSheetSession session(contents({1, 2, 3}, false, {}, mapping(1, longDrag)));
  ChordPickerSheetState state(session);
  EXPECT_EQ(state.firstInput(), ChordInput::gesture(3, K::longPress));
  EXPECT_EQ(state.secondInput(), ChordInput::none()) << "a gesture takes no second input";

  ChordPickerSheetSession triple(
      contents({1, 2, 3}, false, {}, mapping(2, MouseTrigger(2, {}, std::nullopt, K::tripleClick))));
  ChordPickerSheetState tripleState(triple);
  EXPECT_EQ(tripleState.firstInput(), ChordInput::gesture(2, K::tripleClick));
  EXPECT_EQ(tripleState.validationError(), "mapping.unsafe");
}

TEST_F(ChordPickerTest, LoadingEqualContentsKeepsTheRevision) {
  ChordPickerSheetSession session(contents({1, 2}, false));
  Uuid before = session.revision();
  EXPECT_FALSE(session.load(contents({1, 2}, false)));
  EXPECT_EQ(session.revision(), before);
  EXPECT_TRUE(session.load(contents({1, 2, 3}, false)));
  EXPECT_NE(session.revision(), before);
}

TEST_F(ChordPickerTest, RefusalsOfTheStoreBecomeMessages) {
  EXPECT_EQ(chordPickerRefusal(EditResult::written(true)), std::nullopt);
  EXPECT_EQ(chordPickerRefusal(EditResult::refused(EditRefusal::conflict)), "mapping.conflict");
  EXPECT_EQ(chordPickerRefusal(EditResult::refused(EditRefusal::unsafe)), "mapping.unsafe");
  EXPECT_EQ(chordPickerRefusal(EditResult::refused(EditRefusal::missingProfile)), "chords.error.profileMissing");
  EXPECT_EQ(chordPickerRefusal(EditResult::written(false)), "chords.error.saveFailed");
}

}  // namespace
}  // namespace corvane::profile_test
