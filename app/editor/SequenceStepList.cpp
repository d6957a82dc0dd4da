#include "app/editor/SequenceStepList.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "core/titles/ActionTitles.h"

namespace corvane::editor {

namespace sequence_step_list_detail {

bool rangeFits(const ActionSequenceDisplayAction::Range& r, size_t stepCount) {
  return r.lowerBound < r.upperBound && r.upperBound <= stepCount;
}

std::string joinedParts(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : " + ") + part;
  return out;
}

std::string buttonTitle(const ActionSequenceMouseButtonEvent& event, const ButtonNameKeys& names) {
  const std::string fallback = mouseButtonTitle(event.button, names);
  return event.nameKey ? localizedString(*event.nameKey, fallback) : fallback;
}

ModifierSet withoutFunction(ModifierSet m) { return m.subtracting(ModifierSet::function); }

// The held modifiers as parts of a value text: each with its name, or all their glyphs as one.
std::vector<std::string> modifierParts(ModifierSet m, ModifierNaming naming) {
  if (naming == ModifierNaming::names) return labelledModifierNames(m);
  if (m.isEmpty()) return {};
  return {m.symbols()};
}

// A step's key as it reads beside its modifiers: its display with every modifier glyph taken
// out, wherever it stands and whether or not that modifier is held.
std::string strippedDisplay(std::string_view display) {
  std::string out(display);
  for (const auto& [member, symbol] : ModifierSet::allCases()) {
    for (size_t at = out.find(symbol); at != std::string::npos; at = out.find(symbol, at)) out.erase(at, symbol.size());
  }
  return out;
}

// What the held modifiers qualify (a key, a button): the labelled modifiers, a plus and the
// text, or their glyphs, one space and the text ("⌘⇧ C"). Either alone without the other.
std::string qualifiedText(ModifierSet m, const std::string& text, ModifierNaming naming) {
  const std::string modifiers = naming == ModifierNaming::glyphs ? m.symbols() : labelledModifiersText(m);
  if (modifiers.empty() || text.empty()) return modifiers + text;
  return modifiers + (naming == ModifierNaming::glyphs ? " " : " + ") + text;
}

// A shortcut's keys: its modifiers before its key.
std::string shortcutText(const ShortcutSpec& shortcut, ModifierNaming naming) {
  return qualifiedText(shortcut.modifiers, strippedDisplay(shortcut.display), naming);
}

// The half-open range [s, e) moved to start at `destination` of the list without it.
template <class T>
void moveRange(std::vector<T>& list, size_t s, size_t e, size_t destination) {
  std::vector<T> cut(list.begin() + static_cast<std::ptrdiff_t>(s), list.begin() + static_cast<std::ptrdiff_t>(e));
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(s), list.begin() + static_cast<std::ptrdiff_t>(e));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(destination), cut.begin(), cut.end());
}

bool moveRow(std::vector<SequenceDraftStep>& steps, const std::vector<SequenceDisplayStep>& rows, size_t from,
             size_t to) {
  if (from >= rows.size() || to >= rows.size() || from == to) return false;
  const auto [s, e] = rows[from].action.sourceStepRange;
  const auto [ts, te] = rows[to].action.sourceStepRange;
  const size_t destination = from < to ? te - (e - s) : ts;
  moveRange(steps, s, e, destination);
  return true;
}

}  // namespace sequence_step_list_detail

std::string_view rawValue(SequenceDraftMode mode) {
  switch (mode) {
    case SequenceDraftMode::key: return "key";
    case SequenceDraftMode::click: return "click";
    case SequenceDraftMode::wait: return "wait";
  }
  return "key";
}

std::optional<SequenceDraftMode> sequenceDraftModeFromRaw(std::string_view raw) {
  for (SequenceDraftMode mode : {SequenceDraftMode::key, SequenceDraftMode::click, SequenceDraftMode::wait}) {
    if (rawValue(mode) == raw) return mode;
  }
  return std::nullopt;
}

SequenceDraftMode sequenceDraftMode(const ActionSequenceStep& step) {
  if (step.is<ActionSequenceStep::Wait>()) return SequenceDraftMode::wait;
  if (step.is<MouseClickSpec>() || step.is<ActionSequenceMouseButtonEvent>()) return SequenceDraftMode::click;
  return SequenceDraftMode::key;
}

namespace sequence_step_list {

namespace detail = sequence_step_list_detail;

std::vector<SequenceDraftStep> draftSteps(const std::vector<ActionSequenceStep>& steps) {
  std::vector<SequenceDraftStep> draft;
  draft.reserve(steps.size());
  for (const auto& step : steps) draft.push_back({Uuid::random(), step});
  return draft;
}

std::vector<ActionSequenceStep> draftActions(const std::vector<SequenceDraftStep>& steps) {
  std::vector<ActionSequenceStep> actions;
  actions.reserve(steps.size());
  for (const auto& step : steps) actions.push_back(step.action);
  return actions;
}

std::vector<SequenceDisplayStep> displaySteps(const std::vector<SequenceDraftStep>& steps) {
  std::vector<SequenceDisplayStep> rows;
  for (auto& action : ActionSequenceDisplayPlanner::displayActions(draftActions(steps))) {
    if (!detail::rangeFits(action.sourceStepRange, steps.size())) continue;
    rows.push_back({steps[action.sourceStepRange.lowerBound].id, std::move(action)});
  }
  return rows;
}

std::string stepTitle(const ActionSequenceStep& step) {
  if (step.is<ShortcutSpec>()) return localizedString("sequence.key");
  if (step.is<MouseClickSpec>()) return localizedString("sequence.click");
  if (step.is<ActionSequenceStep::Wait>()) return localizedString("sequence.wait");
  if (const auto* key = std::get_if<ActionSequenceKeyEvent>(&step.value)) {
    return localizedString(key->isDown ? "sequence.keyDown" : "sequence.keyUp");
  }
  const auto& button = std::get<ActionSequenceMouseButtonEvent>(step.value);
  return localizedString(button.isDown ? "sequence.mouseDown" : "sequence.mouseUp");
}

std::string displayStepTitle(const ActionSequenceDisplayAction& action) {
  using D = ActionSequenceDisplayAction;
  if (std::holds_alternative<D::Shortcut>(action.kind)) return localizedString("sequence.key");
  if (const auto* click = std::get_if<D::MouseClick>(&action.kind)) {
    return localizedString(click->clickCount == 2 ? "sequence.mouseDoubleClick" : "sequence.mouseClick");
  }
  if (std::holds_alternative<D::Delay>(action.kind)) return localizedString("sequence.wait");
  return stepTitle(std::get<D::Raw>(action.kind).step);
}

std::string stepDetailText(const ActionSequenceStep& step, const ButtonNameKeys& names, ModifierNaming naming) {
  std::vector<std::string> parts;
  auto addModifiers = [&](ModifierSet m) {
    for (auto& part : detail::modifierParts(m, naming)) parts.push_back(std::move(part));
  };
  if (const auto* key = std::get_if<ShortcutSpec>(&step.value)) {
    return detail::shortcutText(*key, naming);
  } else if (const auto* click = std::get_if<MouseClickSpec>(&step.value)) {
    parts.push_back(mouseOutputActionTitle(click->action));
    if (click->characterKey) parts.push_back(click->characterKey->display);
    addModifiers(click->modifiers);
  } else if (const auto* wait = std::get_if<ActionSequenceStep::Wait>(&step.value)) {
    return waitText(wait->seconds);
  } else if (const auto* event = std::get_if<ActionSequenceKeyEvent>(&step.value)) {
    if (auto modifier = ActionSequenceInputNormalizer::standardModifier(event->keyCode)) {
      return detail::joinedParts(detail::modifierParts(*modifier, naming));
    }
    // The glyphs before the key as a row shows them; the names each a part of their own.
    if (naming == ModifierNaming::glyphs) return detail::qualifiedText(detail::withoutFunction(event->modifiers), event->display, naming);
    addModifiers(detail::withoutFunction(event->modifiers));
    parts.push_back(event->display);
  } else {
    const auto& button = std::get<ActionSequenceMouseButtonEvent>(step.value);
    parts.push_back(detail::buttonTitle(button, names));
    addModifiers(detail::withoutFunction(button.modifiers));
  }
  return detail::joinedParts(parts);
}

std::string displayStepValueText(const ActionSequenceDisplayAction& action, const ButtonNameKeys& names,
                                 ModifierNaming naming) {
  using D = ActionSequenceDisplayAction;
  if (const auto* shortcut = std::get_if<D::Shortcut>(&action.kind)) {
    ShortcutSpec shown = shortcut->value;
    shown.modifiers = detail::withoutFunction(shown.modifiers);
    // Modifiers without a key show nothing.
    return detail::strippedDisplay(shown.display).empty() ? std::string() : detail::shortcutText(shown, naming);
  }
  if (const auto* click = std::get_if<D::MouseClick>(&action.kind)) {
    return detail::qualifiedText(detail::withoutFunction(click->event.modifiers),
                                 detail::buttonTitle(click->event, names), naming);
  }
  if (const auto* delay = std::get_if<D::Delay>(&action.kind)) return waitText(delay->seconds);
  return stepDetailText(std::get<D::Raw>(action.kind).step, names, naming);
}

SequenceDraftMode displayStepMode(const ActionSequenceDisplayAction& action) {
  using D = ActionSequenceDisplayAction;
  if (std::holds_alternative<D::Shortcut>(action.kind)) return SequenceDraftMode::key;
  if (std::holds_alternative<D::MouseClick>(action.kind)) return SequenceDraftMode::click;
  if (std::holds_alternative<D::Delay>(action.kind)) return SequenceDraftMode::wait;
  return sequenceDraftMode(std::get<D::Raw>(action.kind).step);
}

bool isExpandable(const ActionSequenceDisplayAction& action) {
  const auto& r = action.sourceStepRange;
  return r.upperBound >= r.lowerBound + 2 && !std::holds_alternative<ActionSequenceDisplayAction::Delay>(action.kind);
}

int64_t waitMilliseconds(double seconds) {
  // 2^53: every whole number up to here is exact in a double, and llround stays defined.
  constexpr double kLargestExact = 9007199254740992.0;
  const double ms = seconds * 1000;
  if (std::isnan(ms) || ms < 1) return ms >= 0.5 ? 1 : 0;
  return std::llround(std::min(ms, kLargestExact));
}

std::string waitText(double seconds) {
  return formatLocalized(localizedString("sequence.waitFormat", "%lld ms"), {waitMilliseconds(seconds)});
}

std::optional<int64_t> decimalInteger(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::string signedText = (negative ? "-" : "") + std::string(digits);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
  if (error != std::errc() || end != signedText.data() + signedText.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> committedWaitMilliseconds(std::string_view text) {
  auto value = decimalInteger(text);
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

std::string filteredWaitDraft(std::string_view text) {
  std::u32string kept;
  for (char32_t c : text::toUtf32(text)) {
    if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE) kept.push_back(c);
  }
  return text::fromUtf32(kept);
}

bool moveDisplayStep(std::vector<SequenceDraftStep>& steps, size_t index, int offset) {
  const auto rows = displaySteps(steps);
  const auto target = static_cast<int64_t>(index) + offset;
  if (index >= rows.size() || target < 0 || target >= static_cast<int64_t>(rows.size())) return false;
  return detail::moveRow(steps, rows, index, static_cast<size_t>(target));
}

bool moveDisplayStepOnto(std::vector<SequenceDraftStep>& steps, const Uuid& draggedID, const Uuid& targetID) {
  if (draggedID == targetID) return false;
  const auto rows = displaySteps(steps);
  auto indexOf = [&](const Uuid& id) {
    return static_cast<size_t>(std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.id == id; }) - rows.begin());
  };
  return detail::moveRow(steps, rows, indexOf(draggedID), indexOf(targetID));
}

bool deleteRange(std::vector<SequenceDraftStep>& steps, ActionSequenceDisplayAction::Range range) {
  if (range.lowerBound >= steps.size() || range.upperBound > steps.size() || range.lowerBound >= range.upperBound) {
    return false;
  }
  const auto s = static_cast<std::ptrdiff_t>(range.lowerBound);
  const auto e = static_cast<std::ptrdiff_t>(range.upperBound);
  steps.erase(steps.begin() + s, steps.begin() + e);
  return true;
}

}  // namespace sequence_step_list
}  // namespace corvane::editor
