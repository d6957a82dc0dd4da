#include "app/editor/EditorOptionRows.h"

#include "core/titles/ActionSymbols.h"
#include "core/titles/ActionTitles.h"

namespace corvane::editor {

OptionColors optionTileColors(bool selected, bool hovered) {
  if (selected) return {true, 0.12, 0.35, true};
  if (hovered) return {true, 0.07, 0.22, false};
  return {false, 0.055, 0.14, false};
}

OptionColors restorePolicyButtonColors(bool selected, bool hovered) {
  if (selected) return {true, 0.12, 0.4, true};
  return optionTileColors(false, hovered);
}

OptionTileMetrics optionTileMetrics(bool compact) {
  if (compact) return {5, 13, 14, 11, 6, 32, 8, 7};
  return {6, 15, 18, 13, 9, 46, 9, 8};
}

ToggleLineMetrics toggleLineMetrics(bool compact) {
  if (compact) return {5, 5, 26, 16, 9};
  return {8, 7, 30, 18, 11};
}

const std::array<MediaOption, 7>& mediaOptions() {
  // Each with the symbol its action shows everywhere else.
  static const std::array<MediaOption, 7> options = [] {
    using M = MusicControlAction;
    std::array<MediaOption, 7> made{};
    const M order[] = {M::play, M::next, M::previous, M::volumeUp, M::volumeDown, M::mute, M::microphoneMute};
    for (size_t i = 0; i < made.size(); ++i)
      made[i] = {order[i], mappingActionSymbolName(MappingAction::musicControl(order[i]))};
    return made;
  }();
  return options;
}

std::vector<CursorSnappingTargetOption> cursorSnappingTargetOptions() {
  using T = CursorSnappingAction::Target;
  std::vector<CursorSnappingTargetOption> options;
  for (const auto& [target, raw] : EnumTraits<T>::table) {
    options.push_back({target, cursorSnappingTargetMenuTitle(target), CursorSnappingAction::isAvailable(target)});
  }
  return options;
}

std::string_view cursorSnappingSwitchTitleKey(CursorSnappingSwitch which) {
  switch (which) {
    case CursorSnappingSwitch::clickAfterMove: return "action.clickAfterMove";
    case CursorSnappingSwitch::returnAfterClick: return "action.returnAfterClick";
    case CursorSnappingSwitch::moveInstantly: return "action.moveInstantly";
  }
  return {};
}

bool cursorSnappingSwitchValue(const CursorSnappingAction& action, CursorSnappingSwitch which) {
  switch (which) {
    case CursorSnappingSwitch::clickAfterMove: return action.clickAfterMove;
    case CursorSnappingSwitch::returnAfterClick: return action.returnAfterClick;
    case CursorSnappingSwitch::moveInstantly: return action.moveInstantly;
  }
  return false;
}

void setCursorSnappingSwitch(CursorSnappingAction& action, CursorSnappingSwitch which, bool on) {
  switch (which) {
    case CursorSnappingSwitch::clickAfterMove: action.clickAfterMove = on; break;
    case CursorSnappingSwitch::returnAfterClick: action.returnAfterClick = on; break;
    case CursorSnappingSwitch::moveInstantly: action.moveInstantly = on; break;
  }
}

EditorWindowConfiguration editorWindowConfiguration(bool darkAppearance,
                                                    std::optional<std::pair<int, int>> fixedContentSize,
                                                    std::pair<int, int> currentFrameSize) {
  EditorWindowConfiguration c;
  c.opaque = !darkAppearance;
  c.clearBackground = darkAppearance;
  c.fixedContentSize = fixedContentSize;
  c.resizeNeeded = fixedContentSize && *fixedContentSize != currentFrameSize;
  return c;
}

}  // namespace corvane::editor
