#include "app/editor/MappingEditorSummaries.h"

#include <vector>

#include "app/editor/SequenceStepList.h"
#include "app/editor/SystemOperationCatalogue.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionSymbols.h"
#include "core/titles/ActionTitles.h"
#include "core/titles/MappingSummaries.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane::editor {

namespace mapping_editor_summaries {

std::string joinedParts(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

}  // namespace mapping_editor_summaries

ActionSummary canvasPanSummary() {
  ActionSummary summary{localizedString("canvasPan"), "hand.draw"};
  summary.templateImageName = kCanvasPanFistImageName;
  return summary;
}

std::string clickSummary(const MappingEditorDraft& d, const std::map<int64_t, std::string>& outputButtonNameKeys) {
  const bool clickLock = d.clickMethod == ClickMethodSelection::clickLock;
  MouseClickSpec spec;
  spec.action = clickLock ? MouseOutputAction::clickLock : d.clickAction;
  switch (d.clickMethod) {
    case ClickMethodSelection::doubleClick: spec.method = MouseClickMethod::doubleClick; break;
    case ClickMethodSelection::tripleClick: spec.method = MouseClickMethod::tripleClick; break;
    default: spec.method = MouseClickMethod::single; break;
  }
  spec.modifiers = d.clickModifiers;
  return mouseClickDescription(spec, outputButtonNameKeys);
}

std::string scrollSummary(const MappingEditorDraft& d) {
  switch (d.scrollConfigurationPanel) {
    case ScrollConfigurationPanel::unset: return localizedString("common.notSet");
    case ScrollConfigurationPanel::follow:
      return scrollActionSummary(ScrollSpec::make(ScrollDirection::autoDirection, d.scrollMode, d.scrollModifiers,
                                                  d.scrollAcceleration, d.scrollSensitivity, d.scrollBehavior,
                                                  d.scrollInputMode, d.scrollSpeed, d.scrollReverseDirection));
    case ScrollConfigurationPanel::wheelDirection: break;
  }
  std::vector<std::string> parts;
  if (!d.scrollModifiers.isEmpty()) parts.push_back(labelledModifiersText(d.scrollModifiers));
  parts.push_back(scrollDirectionTitle(d.scrollDirection));
  if (d.scrollMode == ScrollMode::linear) {
    parts.push_back(localizedString("scroll.mode." + std::string(rawValue(d.scrollMode))));
  } else {
    parts.push_back(formatLocalized(localizedString("scroll.summary.accelerationFormat", "Acceleration %@"),
                                    {localizedNumberString(d.scrollAcceleration, 6, 3)}));
  }
  parts.push_back(formatLocalized(localizedString("scroll.summary.sensitivityFormat", "Sensitivity %@"),
                                  {localizedNumberString(d.scrollSensitivity, 6, 2, d.scrollSensitivity > 0)}));
  return mapping_editor_summaries::joinedParts(parts, " \u00B7 ");
}

std::string sequenceSummary(const MappingEditorDraft& d, const std::map<int64_t, std::string>& outputButtonNameKeys) {
  if (d.sequenceSteps.empty()) return localizedString("sequence.empty");
  std::vector<std::string> parts;
  for (const auto& step : d.sequenceSteps) {
    parts.push_back(sequence_step_list::stepDetailText(step.action, outputButtonNameKeys));
  }
  return mapping_editor_summaries::joinedParts(parts, " \u2192 ");
}

ActionSummary switchAndZoomSummary(const MappingEditorDraft& d) {
  using S = WindowManagementSelection;
  const auto& value = d.windowManagementSelection.value;
  if (const auto* w = std::get_if<S::Window>(&value)) {
    const std::string raw(rawValue(w->value));
    return {localizedString("systemControl." + raw, humanizedRawValue(raw)),
            std::string(systemControlSymbolName(w->value)), std::nullopt, MappingAction::systemControl(w->value)};
  }
  if (const auto* s = std::get_if<S::Switcher>(&value)) {
    auto title = [](std::string_view raw) { return localizedString("windowSwitch." + std::string(raw)); };
    switch (s->value) {
      case WindowSwitchAction::previousApplication:
        return {title("previousApplication"), std::string(WindowActionSymbols::previousApplication), std::nullopt,
                MappingAction::applicationSwitcher(ApplicationSwitcherAction::previousApplication)};
      case WindowSwitchAction::nextApplication:
        return {title("nextApplication"), std::string(WindowActionSymbols::nextApplication), std::nullopt,
                MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication)};
      case WindowSwitchAction::previousDesktop:
        return {title("previousDesktop"), std::string(WindowActionSymbols::switchLeftSpace), std::nullopt,
                MappingAction::missionControl(MissionControlAction::moveLeftSpace)};
      case WindowSwitchAction::nextDesktop:
        return {title("nextDesktop"), std::string(WindowActionSymbols::switchRightSpace), std::nullopt,
                MappingAction::missionControl(MissionControlAction::moveRightSpace)};
    }
  }
  if (const auto* z = std::get_if<S::Zoom>(&value)) {
    std::string title = zoomActionTitle(z->value);
    switch (z->value) {
      case ZoomAction::screenZoomIn:
        title += " \u00B7 " + localizedString("zoom.restorePolicy." + std::string(rawValue(d.screenZoomRestorePolicy)));
        return {title, "magnifyingglass"};
      case ZoomAction::shortcutZoomIn: return {title, "plus.magnifyingglass"};
      case ZoomAction::shortcutZoomOut: return {title, "minus.magnifyingglass"};
      case ZoomAction::shortcutZoomReset: return {title, "arrow.counterclockwise.circle"};
      default: return {title, "magnifyingglass"};
    }
  }
  return canvasPanSummary();
}

ActionSummary systemOperationSummary(const MappingEditorDraft& d) {
  using Sel = SystemOperationSelection;
  const auto& selection = d.systemOperationSelection;
  if (selection.is<Sel::KeyboardShortcut>()) {
    // The recorded keys as the shortcut shows them (its glyphs with their names), or the prompt.
    return {d.systemShortcut ? labelledShortcutText(*d.systemShortcut) : localizedString("shortcut.record"), "keyboard"};
  }
  if (selection.is<Sel::None>()) return {localizedString("common.notSet"), "minus.circle"};
  if (selection.is<Sel::CanvasPan>()) return canvasPanSummary();
  ActionSummary summary{systemOperationTitle(selection), systemOperationSymbolName(selection)};
  if (const auto* device = selection.getIf<Sel::Device>();
      device && (device->value == DeviceControlAction::increaseDPI || device->value == DeviceControlAction::decreaseDPI)) {
    summary.title += " \u00B7 " +
                     localizedString("dpi.adjustmentStep." + std::to_string(dpiAmount(d.dpiAdjustmentStep)));
  }
  if (const auto* space = selection.getIf<Sel::Space>();
      space && (space->value == MissionControlAction::moveLeftSpace || space->value == MissionControlAction::moveRightSpace)) {
    summary.navigationGlyphAction = MappingAction::missionControl(space->value);
  }
  if (const auto* sw = selection.getIf<Sel::ApplicationSwitcher>()) {
    summary.navigationGlyphAction = MappingAction::applicationSwitcher(sw->value);
  }
  return summary;
}

}  // namespace corvane::editor
