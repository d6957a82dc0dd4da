#include "app/editor/SequenceRepeatMenu.h"

#include "app/editor/SequenceStepList.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"

namespace corvane::editor::sequence_repeat_menu {

std::string repeatTitle(int64_t count) {
  return formatLocalized(localizedString("sequence.repeatCountFormat", "%lld\u00D7"), {count});
}

std::string title(ActionSequenceExecutionMode mode, int64_t repeatCount) {
  switch (mode) {
    case ActionSequenceExecutionMode::count: return repeatTitle(repeatCount);
    case ActionSequenceExecutionMode::whileHeld: return localizedString("sequence.executionMode.whileHeld");
    case ActionSequenceExecutionMode::toggle: return localizedString("sequence.executionMode.toggle");
  }
  return repeatTitle(repeatCount);
}

std::vector<SequenceRepeatMenuItem> items(bool allowsPersistentModes) {
  std::vector<SequenceRepeatMenuItem> out;
  for (int64_t n = 1; n <= 5; ++n) out.push_back({repeatTitle(n), "count:" + std::to_string(n)});
  out.push_back({localizedString("sequence.customRepeat"), "custom"});
  if (allowsPersistentModes) {
    out.push_back({"", std::nullopt});
    out.push_back({localizedString("sequence.executionMode.whileHeld"), "whileHeld"});
    out.push_back({localizedString("sequence.executionMode.toggle"), "toggle"});
  }
  return out;
}

ChoiceOutcome choose(std::string_view object, ActionSequenceExecutionMode& mode, int64_t& repeatCount) {
  if (object == "custom") {
    mode = ActionSequenceExecutionMode::count;
    return ChoiceOutcome::showCustomCount;
  }
  if (object == "whileHeld") {
    mode = ActionSequenceExecutionMode::whileHeld;
    return ChoiceOutcome::changed;
  }
  if (object == "toggle") {
    mode = ActionSequenceExecutionMode::toggle;
    return ChoiceOutcome::changed;
  }
  constexpr std::string_view prefix = "count:";
  if (object.substr(0, prefix.size()) == prefix) {
    if (auto n = sequence_step_list::decimalInteger(object.substr(prefix.size()))) {
      mode = ActionSequenceExecutionMode::count;
      repeatCount = *n;
      return ChoiceOutcome::changed;
    }
  }
  return ChoiceOutcome::unchanged;
}

std::string customFieldText(int64_t repeatCount) {
  return ActionSequenceSpec::allowedRepeatCount.contains(repeatCount) ? std::to_string(repeatCount) : "1";
}

bool isValidPartialCount(std::string_view text) {
  if (text.empty()) return true;
  std::string ascii;
  for (char32_t c : text::toUtf32(text)) {
    const int digit = u_charDigitValue(static_cast<UChar32>(c));
    if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) == U_NT_NONE || digit < 0) return false;
    ascii.push_back(static_cast<char>('0' + digit));
  }
  // Leading zeros do not count; a long run of them still reads as the number after them.
  const auto first = ascii.find_first_not_of('0');
  const std::string significant = first == std::string::npos ? "0" : ascii.substr(first);
  if (significant.size() > 3) return false;
  const int value = std::stoi(significant);
  return ActionSequenceSpec::allowedRepeatCount.contains(value);
}

std::optional<int64_t> committedCount(std::string_view text) {
  auto n = sequence_step_list::decimalInteger(text);
  if (!n || !ActionSequenceSpec::allowedRepeatCount.contains(*n)) return std::nullopt;
  return n;
}

}  // namespace corvane::editor::sequence_repeat_menu
