#include "app/settingscontrols/TriggerModifierPicker.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"

namespace corvane::settings {

const std::array<TriggerModifierPicker::Segment, 5>& TriggerModifierPicker::segments() {
  static const std::array<Segment, 5> kSegments{{
      {ModifierSet::command, "chords.modifier.compact.command", "chords.modifier.command", std::nullopt},
      {ModifierSet::shift, "chords.modifier.compact.shift", "chords.modifier.shift", std::nullopt},
      {ModifierSet::option, "chords.modifier.compact.option", "chords.modifier.option", std::nullopt},
      {ModifierSet::control, "chords.modifier.compact.control", "chords.modifier.control", std::nullopt},
      {ModifierSet::function, "chords.modifier.compact.function", "wheel.modifier.function", "globe"},
  }};
  return kSegments;
}

std::optional<std::string> compactModifierWord(std::string_view symbol, const std::string& text) {
  if (symbol.empty() || !text.starts_with(symbol)) return std::nullopt;
  const std::string rest = text.substr(symbol.size());
  const size_t first = rest.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = rest.find_last_not_of(" \t");
  return rest.substr(first, last - first + 1);
}

std::array<TriggerModifierPicker::SegmentState, 5> TriggerModifierPicker::states(ModifierSet selection,
                                                                                 ModifierSet disabledModifiers) {
  std::array<SegmentState, 5> out;
  const auto glyphs = ModifierSet::allCases();
  for (size_t i = 0; i < out.size(); ++i) {
    const auto& segment = segments()[i];
    const std::string compact = localizedString(segment.labelKey);
    const std::string_view symbol = glyphs[i].second;
    out[i].label = compactModifierWord(symbol, compact) ? std::string(symbol) : text::lowercased(compact);
    out[i].toolTip = localizedString(segment.toolTipKey);
    out[i].selected = selection.contains(segment.modifier);
    out[i].enabled = out[i].selected || !disabledModifiers.contains(segment.modifier);
  }
  return out;
}

void TriggerModifierPicker::selectionChanged(const SettingBinding<ModifierSet>& selection,
                                             const std::array<bool, 5>& selected, bool isEnabled) {
  if (!isEnabled) return;
  ModifierSet value = selection.value();
  for (size_t i = 0; i < selected.size(); ++i) {
    if (selected[i]) value.insert(segments()[i].modifier);
    else value.remove(segments()[i].modifier);
  }
  selection.write(value);
}

double TriggerModifierPicker::measuredSize(const std::vector<DialogRow>& rows,
                                           const std::function<double(const std::string&)>& textWidth) {
  auto w = [&](const std::string& text) { return std::ceil(textWidth(text)); };
  double widest = w(localizedString("chords.modifiers.short")) + 12 + 244;
  for (const auto& row : rows) {
    double option = 0;
    for (const auto& text : row.optionTexts) option = std::max(option, w(text));
    widest = std::max(widest, w(localizedString(row.titleKey)) + 12 + option + 48);
  }
  return std::max(398.0, widest + 64);
}

double TriggerModifierPicker::noticeHeight(const std::string& message,
                                           const std::function<double(const std::string&)>& wrappedHeight) {
  if (message.empty()) return 0;
  return std::max(38.0, std::ceil(wrappedHeight(message)) + 20);
}

}  // namespace corvane::settings
