#include "app/profile/ChordPicker.h"

#include <algorithm>
#include <set>

#include "app/store/ConfigStore.h"
#include "core/config/MouseClickSpec.h"
#include "core/config/WheelInputDirection.h"
#include "core/foundation/Localization.h"
#include "core/titles/ChordPickerSizing.h"

namespace corvane {

namespace chord_picker {

constexpr const char* kJoiner = " \u00B7 ";
constexpr std::array<ButtonPressKind, 5> kCursorKinds{ButtonPressKind::dragAny, ButtonPressKind::dragLeft,
                                                      ButtonPressKind::dragRight, ButtonPressKind::dragUp,
                                                      ButtonPressKind::dragDown};

bool isWheelNumber(int64_t n) { return wheel_direction::directionForControlID(n).has_value(); }

bool isPlainButton(const ChordInput& input) { return input.kind == ChordInput::Kind::button && !isWheelNumber(input.number); }

std::string cursorTitleKey(ButtonPressKind kind) {
  switch (kind) {
    case ButtonPressKind::dragLeft: return "chords.drag.left";
    case ButtonPressKind::dragRight: return "chords.drag.right";
    case ButtonPressKind::dragUp: return "chords.drag.up";
    case ButtonPressKind::dragDown: return "chords.drag.down";
    default: return "chords.drag.any";
  }
}

// Appends a group, with a separator in front when both lists hold entries.
void appendGroup(std::vector<ChordInputOption>& list, const std::vector<ChordInputOption>& group) {
  if (group.empty()) return;
  if (!list.empty()) list.push_back(ChordInputOption{});
  list.insert(list.end(), group.begin(), group.end());
}

}  // namespace chord_picker

bool ChordPickerSheetSession::load(Contents contents) {
  if (contents == contents_) return false;
  contents_ = std::move(contents);
  revision_ = Uuid::random();
  return true;
}

std::vector<int64_t> ChordPickerSheetSession::wheelNumbers() const {
  std::vector<int64_t> out;
  if (contents_.offersHorizontalWheel) {
    out.push_back(controlID(WheelInputDirection::horizontalLeft));
    out.push_back(controlID(WheelInputDirection::horizontalRight));
  }
  out.push_back(controlID(WheelInputDirection::verticalUp));
  out.push_back(controlID(WheelInputDirection::verticalDown));
  return out;
}

std::vector<int64_t> ChordPickerSheetSession::buttonNumbers() const {
  std::set<int64_t> numbers;
  for (int64_t b : contents_.availableButtons) {
    // The horizontal directions' numbers are never buttons of their own.
    if (b >= 1 && b <= 32 && !chord_picker::isWheelNumber(b)) numbers.insert(b);
  }
  for (int64_t w : wheelNumbers()) numbers.insert(w);
  std::vector<int64_t> out{0};
  out.insert(out.end(), numbers.begin(), numbers.end());
  return out;
}

ButtonNameKeys ChordPickerSheetSession::nameKeys() const {
  ButtonNameKeys keys = contents_.buttonNameKeys;
  for (auto [direction, raw] : EnumTraits<WheelInputDirection>::table) keys[controlID(direction)] = titleKey(direction);
  return keys;
}

std::string ChordPickerSheetSession::title(int64_t number) const {
  const std::string fallback = "Button " + std::to_string(number);
  ButtonNameKeys keys = nameKeys();
  if (auto it = keys.find(number); it != keys.end()) return localizedString(it->second, fallback);
  if (auto key = MouseButtonSemantic::standardNameKey(number)) return localizedString(*key, fallback);
  return formatLocalized(localizedString("button.number", "Button %d"), {TextArgument(number)});
}

bool ChordPickerSheetSession::opensWithOrderedHint() const {
  const ChordInput first = initialFirstInput();
  return chordPickerShowsOrderedHint(first.kind == ChordInput::Kind::button ? std::optional(first.number) : std::nullopt,
                                     contents_.initialMapping ? std::optional(contents_.initialMapping->trigger)
                                                              : std::nullopt);
}

ChordInput ChordPickerSheetSession::initialFirstInput() const {
  if (!contents_.initialMapping) {
    std::vector<int64_t> numbers = buttonNumbers();
    if (std::find(numbers.begin(), numbers.end(), 2) != numbers.end()) return ChordInput::button(2);
    if (numbers.size() >= 2) return ChordInput::button(numbers[1]);
    return ChordInput::button(2);
  }
  const MouseTrigger& t = contents_.initialMapping->trigger;
  if (t.requiresLongPress) return ChordInput::gesture(t.sourceButton, ButtonPressKind::longPress);
  switch (t.pressKind) {
    case ButtonPressKind::doubleClick:
    case ButtonPressKind::tripleClick:
    case ButtonPressKind::longPress: return ChordInput::gesture(t.sourceButton, t.pressKind);
    default: return ChordInput::button(t.sourceButton);
  }
}

ChordInput ChordPickerSheetSession::initialSecondInput() const {
  if (!contents_.initialMapping) return ChordInput::none();
  const MouseTrigger& t = contents_.initialMapping->trigger;
  if (press_kind::isDrag(t.pressKind)) return ChordInput::cursorDirection(t.pressKind);
  if (t.chordButton) return ChordInput::button(*t.chordButton);
  return ChordInput::none();
}

ModifierSet ChordPickerSheetSession::initialModifiers() const {
  return contents_.initialMapping ? contents_.initialMapping->trigger.modifiers : ModifierSet{};
}

// ----- the sheet's state -----

void ChordPickerSheetState::reloadFromSession() {
  firstInput_ = session_.initialFirstInput();
  secondInput_ = session_.initialSecondInput();
  normalizeSecondInput();
  modifiers_ = session_.initialModifiers();
  attemptedSave_ = false;
  refusal_.reset();
}

void ChordPickerSheetState::inputsChanged() { refusal_.reset(); }

void ChordPickerSheetState::setFirstInput(ChordInput input) {
  firstInput_ = input;
  normalizeSecondInput();
  inputsChanged();
}

void ChordPickerSheetState::setSecondInput(ChordInput input) {
  secondInput_ = input;
  inputsChanged();
}

void ChordPickerSheetState::setModifiers(ModifierSet modifiers) {
  modifiers_ = modifiers;
  inputsChanged();
}

std::vector<ChordInputOption> ChordPickerSheetState::inputOptions(bool secondInput) const {
  using namespace chord_picker;
  const std::vector<int64_t> numbers = session_.buttonNumbers();
  const std::string joiner = kJoiner;
  std::vector<ChordInputOption> buttons;
  std::vector<ChordInputOption> wheels;
  for (int64_t n : numbers) {
    if (n == 0) continue;
    if (isWheelNumber(n)) {
      wheels.push_back({ChordInput::button(n), session_.title(n)});
      continue;
    }
    if (secondInput) {
      if (firstInput_.isButtonOrGesture() && firstInput_.number == n) continue;
      buttons.push_back({ChordInput::button(n), session_.title(n)});
      continue;
    }
    const std::string t = session_.title(n);
    buttons.push_back({ChordInput::button(n), t});
    if (n == 1) continue;  // the primary button gets no press patterns
    buttons.push_back({ChordInput::gesture(n, ButtonPressKind::doubleClick), t + joiner + localizedString("chords.press.double")});
    buttons.push_back({ChordInput::gesture(n, ButtonPressKind::longPress), t + joiner + localizedString("chords.press.long")});
  }
  std::vector<ChordInputOption> list;
  if (!secondInput) {
    appendGroup(list, buttons);
    appendGroup(list, wheels);
    return list;
  }
  list.push_back({ChordInput::none(), localizedString("chords.noButton")});
  if (!isSecondInputEnabled()) return list;
  std::vector<ChordInputOption> cursor;
  for (ButtonPressKind k : kCursorKinds) cursor.push_back({ChordInput::cursorDirection(k), localizedString(cursorTitleKey(k))});
  appendGroup(list, buttons);
  appendGroup(list, wheels);
  appendGroup(list, cursor);
  return list;
}

bool ChordPickerSheetState::isSecondInputEnabled() const {
  return chord_picker::isPlainButton(firstInput_) && firstInput_.number != 1;
}

bool ChordPickerSheetState::showsOrderedHint() const {
  return chord_picker::isPlainButton(firstInput_) && secondInput_.kind != ChordInput::Kind::none;
}

void ChordPickerSheetState::normalizeSecondInput() {
  for (const auto& option : inputOptions(true)) {
    if (option.input && *option.input == secondInput_) return;
  }
  secondInput_ = ChordInput::none();
}

MouseTrigger ChordPickerSheetState::candidateTrigger() const {
  using K = ChordInput::Kind;
  if (secondInput_.kind == K::cursorDirection && firstInput_.isButtonOrGesture()) {
    return MouseTrigger(firstInput_.number, modifiers_, std::nullopt, secondInput_.pressKind);
  }
  if (firstInput_.kind == K::gesture) return MouseTrigger(firstInput_.number, modifiers_, std::nullopt, firstInput_.pressKind);
  if (firstInput_.kind == K::button) {
    std::optional<int64_t> chord;
    if (secondInput_.isButtonOrGesture()) chord = secondInput_.number;
    return MouseTrigger(firstInput_.number, modifiers_, chord, ButtonPressKind::single);
  }
  return MouseTrigger(0, modifiers_, std::nullopt, ButtonPressKind::single);
}

std::optional<std::string> ChordPickerSheetState::validationError() const {
  using K = ChordInput::Kind;
  std::vector<ChordInput> buttonInputs;
  int cursorInputs = 0;
  for (const ChordInput* input : {&firstInput_, &secondInput_}) {
    if (input->isButtonOrGesture()) buttonInputs.push_back(*input);
    if (input->kind == K::cursorDirection) ++cursorInputs;
  }
  if (buttonInputs.empty()) return "chords.error.missingInput";
  const bool secondSet = secondInput_.kind != K::none;
  if (firstInput_.isButtonOrGesture() && firstInput_.number == 1 && secondSet) return "mapping.unsafe";
  if (firstInput_.kind == K::gesture && secondSet) return "mapping.unsafe";
  const MouseTrigger candidate = candidateTrigger();
  const auto& existing = session_.contents().existingTriggers;
  if (cursorInputs > 0) {
    bool nonLongGesture = std::any_of(buttonInputs.begin(), buttonInputs.end(), [](const ChordInput& b) {
      return b.kind == K::gesture && b.pressKind != ButtonPressKind::longPress;
    });
    if (cursorInputs != 1 || buttonInputs.size() != 1 || nonLongGesture) return "chords.error.dragNeedsButton";
    for (const MouseTrigger& other : existing) {
      if (!candidate.conflicts(other)) continue;
      if (other.pressKind == ButtonPressKind::dragAny || candidate.pressKind == ButtonPressKind::dragAny) {
        return "chords.error.dragAnyConflict";
      }
      return "mapping.conflict";
    }
    if (!candidate.isSafe()) return "mapping.unsafe";
    return std::nullopt;
  }
  if (buttonInputs.size() == 1 && modifiers_.isEmpty() && buttonInputs[0].kind == K::button) return "chords.error.singleInput";
  if (buttonInputs.size() == 2 && buttonInputs[0].number == buttonInputs[1].number) return "chords.error.sameInput";
  if (buttonInputs.size() == 2 && chord_picker::isWheelNumber(buttonInputs[0].number) &&
      chord_picker::isWheelNumber(buttonInputs[1].number)) {
    return "chords.error.twoWheels";
  }
  if (!candidate.isSafe()) return "mapping.unsafe";
  for (const MouseTrigger& other : existing) {
    if (candidate.conflicts(other)) return "mapping.conflict";
  }
  return std::nullopt;
}

bool ChordPickerSheetState::hintIsWarning() const {
  return refusal_.has_value() || (attemptedSave_ && validationError().has_value());
}

std::optional<std::string> ChordPickerSheetState::hintText() const {
  const std::string sign = "\u26A0 ";
  if (refusal_) return sign + localizedString(*refusal_);
  if (attemptedSave_) {
    if (auto error = validationError()) return sign + localizedString(*error);
  }
  if (showsOrderedHint()) return chordPickerOrderedHintText();
  return std::nullopt;
}

std::optional<MouseMapping> ChordPickerSheetState::attemptSave() {
  attemptedSave_ = true;
  refusal_.reset();
  if (validationError()) return std::nullopt;
  const auto& initial = session_.contents().initialMapping;
  MouseMapping result;
  if (initial) {
    // The edited chord keeps everything but its trigger, its per-action options included.
    result = *initial;
  } else {
    result.id = Uuid::random();
    result.action = MappingAction::noAction();
    result.isEnabled = true;
  }
  result.trigger = candidateTrigger();
  return result;
}

void ChordPickerSheetState::showRefusal(std::string key) { refusal_ = std::move(key); }

ChordPickerSaveRefusal chordPickerRefusal(const EditResult& result) {
  if (result.stored) return std::nullopt;
  if (!result.refusal) return "chords.error.saveFailed";
  switch (*result.refusal) {
    case EditRefusal::conflict: return "mapping.conflict";
    case EditRefusal::unsafe: return "mapping.unsafe";
    case EditRefusal::missingProfile: return "chords.error.profileMissing";
    case EditRefusal::applicationProfile:
    case EditRefusal::empty:
    case EditRefusal::invalid: return "chords.error.notStored";
  }
  return "chords.error.notStored";
}

}  // namespace corvane
