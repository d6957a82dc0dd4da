#include "core/titles/ActionTitles.h"

#include <array>
#include <cmath>
#include <filesystem>

#include "core/foundation/Localization.h"
#include "core/input/MouseGestureSlots.h"
#include "core/input/MouseQuickActions.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane {

std::string humanizedRawValue(std::string_view raw) {
  std::string spaced;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    spaced += c == '_' ? ' ' : c;
    bool lower = c >= 'a' && c <= 'z';
    if (lower && i + 1 < raw.size() && raw[i + 1] >= 'A' && raw[i + 1] <= 'Z') spaced += ' ';
  }
  std::string out;
  bool startOfWord = true;
  for (char c : spaced) {
    if (c == ' ') {
      startOfWord = true;
      out += c;
      continue;
    }
    if (startOfWord) {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    } else {
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    startOfWord = false;
  }
  return out;
}

namespace action_titles_detail {

// The key of a family title, with the humanized raw value of the action as default text.
template <class E>
std::string familyTitle(std::string_view prefix, E value) {
  std::string raw(rawValue(value));
  return localizedString(std::string(prefix) + raw, humanizedRawValue(raw));
}
template <class E>
std::string familyTitleWithKey(std::string_view key, E value) {
  return localizedString(key, humanizedRawValue(rawValue(value)));
}

std::string trimmedWhitespace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

std::string localizedOrPlain(const std::string& key, const std::string& plain) {
  if (key.empty()) return plain;
  return localizedString(key, plain);
}

std::string openTargetsTitle(const std::vector<OpenTarget>& targets) {
  if (targets.size() == 2) return targets[0].displayName() + " + " + targets[1].displayName();
  if (targets.size() == 1) {
    return formatLocalized(localizedString("action.openTargetFormat"), {targets[0].displayName()});
  }
  const auto count = static_cast<int64_t>(targets.size());
  return formatLocalized(localizedPluralString("action.openTargetsCountFormat", count), {count});
}

std::string applicationNameFromPath(const std::string& path) {
  std::filesystem::path p(path);
  // "/Applications/Calculator.app/" names the same bundle as without the slash.
  if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
  return p.stem().string();
}

}  // namespace action_titles_detail

std::string systemActionTitle(SystemAction action) {
  namespace d = action_titles_detail;
  switch (action) {
    case SystemAction::missionControl: return d::familyTitleWithKey("systemControl.missionControl", action);
    case SystemAction::showDesktop: return d::familyTitleWithKey("systemControl.showDesktop", action);
    case SystemAction::appSwitcher: return d::familyTitleWithKey("windowSwitch.nextApplication", action);
    case SystemAction::spaceLeft: return d::familyTitleWithKey("windowSwitch.previousDesktop", action);
    case SystemAction::spaceRight: return d::familyTitleWithKey("windowSwitch.nextDesktop", action);
    default: return d::familyTitle("system.", action);
  }
}

std::string systemControlActionTitle(SystemControlAction action) {
  return action_titles_detail::familyTitle("systemControl.", action);
}

std::string zoomActionTitle(ZoomAction action) { return action_titles_detail::familyTitle("zoom.", action); }

std::string missionControlActionTitle(MissionControlAction action) {
  namespace d = action_titles_detail;
  switch (action) {
    case MissionControlAction::moveLeftSpace: return d::familyTitleWithKey("windowSwitch.previousDesktop", action);
    case MissionControlAction::moveRightSpace: return d::familyTitleWithKey("windowSwitch.nextDesktop", action);
    default: return d::familyTitle("mission.", action);
  }
}

std::string musicControlActionTitle(MusicControlAction action) {
  return action_titles_detail::familyTitle("music.", action);
}

std::string applicationSwitcherActionTitle(ApplicationSwitcherAction action) {
  namespace d = action_titles_detail;
  switch (action) {
    case ApplicationSwitcherAction::nextApplication:
      return d::familyTitleWithKey("windowSwitch.nextApplication", action);
    case ApplicationSwitcherAction::previousApplication:
      return d::familyTitleWithKey("windowSwitch.previousApplication", action);
    default: return d::familyTitle("appSwitcher.", action);
  }
}

std::string deviceControlActionTitle(DeviceControlAction action) {
  return action_titles_detail::familyTitle("deviceControl.", action);
}

std::string scrollDirectionTitle(ScrollDirection direction) {
  return action_titles_detail::familyTitle("scroll.", direction);
}

std::string mouseOutputActionTitle(MouseOutputAction action) {
  auto number = mouseButtonNumber(action);
  if (number && *number >= 4) {
    // The number as the interface language's locale writes it.
    return formatLocalized(localizedString("mouse.buttonClickFormat", "Button %d Click"), {int64_t{*number}},
                           AppLanguages::locale(AppLanguages::current()));
  }
  return action_titles_detail::familyTitle("mouse.", action);
}

std::string cursorSnappingTargetMenuTitle(CursorSnappingAction::Target target) {
  std::string title = cursorSnappingTargetTitle(target);
  if (CursorSnappingAction::isAvailable(target)) return title;
  return formatLocalized(localizedString("common.inDevelopmentFormat", "%@ (In Development)"), {title});
}

std::string mappingActionTitle(const MappingAction& action) {
  using A = MappingAction;
  namespace d = action_titles_detail;
  if (auto item = MouseQuickActions::canonicalItem(action); item == MouseQuickActions::Item::calculator) {
    return localizedString(MouseQuickActions::titleKey(*item));
  }
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, A::KeyboardShortcut>) return shortcutDisplayTitle(c.value);
        else if constexpr (std::is_same_v<C, A::ActionSequence>) return localizedString("macro.unnamed");
        else if constexpr (std::is_same_v<C, A::RepeatedActionSequence>) {
          std::string name = c.value.name ? d::trimmedWhitespace(*c.value.name) : std::string();
          return name.empty() ? localizedString("macro.unnamed") : name;
        } else if constexpr (std::is_same_v<C, A::AppShortcut>) {
          return d::localizedOrPlain(c.value.appNameKey, c.value.appName) + " \u2192 " +
                 d::localizedOrPlain(c.value.actionNameKey, c.value.actionName);
        } else if constexpr (std::is_same_v<C, A::System>) return systemActionTitle(c.value);
        else if constexpr (std::is_same_v<C, A::SystemControl>) return systemControlActionTitle(c.value);
        else if constexpr (std::is_same_v<C, A::Zoom>) return zoomActionTitle(c.value);
        else if constexpr (std::is_same_v<C, A::MissionControl>) return missionControlActionTitle(c.value);
        else if constexpr (std::is_same_v<C, A::MusicControl>) return musicControlActionTitle(c.value);
        else if constexpr (std::is_same_v<C, A::ApplicationSwitcher>) return applicationSwitcherActionTitle(c.value);
        else if constexpr (std::is_same_v<C, A::SwitchToApplication>) return c.name;
        else if constexpr (std::is_same_v<C, A::CursorSnapping>) return cursorSnappingTargetTitle(c.value.target);
        else if constexpr (std::is_same_v<C, A::DeviceControl>) return deviceControlActionTitle(c.value);
        else if constexpr (std::is_same_v<C, A::OpenApplication>) {
          if (c.path) return d::applicationNameFromPath(*c.path);
          return localizedString("action.openChooseApplication");
        } else if constexpr (std::is_same_v<C, A::OpenURL>) return c.value;
        else if constexpr (std::is_same_v<C, A::OpenFile>) return c.displayName;
        else if constexpr (std::is_same_v<C, A::OpenTargets>) return d::openTargetsTitle(c.value);
        else if constexpr (std::is_same_v<C, A::Mouse>) return mouseOutputActionTitle(c.value);
        else if constexpr (std::is_same_v<C, A::MouseClick>) return mouseClickDescription(c.value);
        else if constexpr (std::is_same_v<C, A::Scroll>) return scrollDirectionTitle(c.value);
        else if constexpr (std::is_same_v<C, A::ConfiguredScroll>) return scrollActionSummary(c.value);
        else if constexpr (std::is_same_v<C, A::ActionLoop>) return localizedString("action.kind.actionLoop");
        else if constexpr (std::is_same_v<C, A::WindowTiling>) return localizedString(titleKey(c.value));
        else if constexpr (std::is_same_v<C, A::WindowArrangementAction>) return localizedString(titleKey(c.value));
        else if constexpr (std::is_same_v<C, A::CanvasPan>) return localizedString("canvasPan");
        else if constexpr (std::is_same_v<C, A::WindowManagement>) return localizedString("windowManagement.title");
        else if constexpr (std::is_same_v<C, A::WindowDrag>) return localizedString("windowDrag.title");
        else if constexpr (std::is_same_v<C, A::WindowResize>) return localizedString("windowResize.title");
        else return localizedString("action.kind.noAction");
      },
      action.value);
}

std::optional<std::string> scrollActionPresetKey(const MouseMapping& mapping,
                                                 std::optional<ModifierWheelPresetKind> preset) {
  if (!preset) return std::nullopt;
  auto* scroll = mapping.action.getIf<MappingAction::ConfiguredScroll>();
  if (!scroll || scroll->value.mode != ScrollMode::linear || !scroll->value.modifiers.isEmpty()) return std::nullopt;
  const ScrollSpec& spec = scroll->value;
  switch (*preset) {
    case ModifierWheelPresetKind::speedShift:
    case ModifierWheelPresetKind::quick:
    case ModifierWheelPresetKind::precise: {
      if (spec.direction != ScrollDirection::up && spec.direction != ScrollDirection::down) return std::nullopt;
      if (!(std::abs(std::abs(spec.sensitivity) - 1.0) <= 1e-6)) return std::nullopt;
      if (*preset == ModifierWheelPresetKind::quick && !(spec.sensitivity > 0)) return std::nullopt;
      if (*preset == ModifierWheelPresetKind::precise && !(spec.sensitivity < 0)) return std::nullopt;
      return std::string(spec.sensitivity > 0 ? "mouseGesture.scroll.quick" : "mouseGesture.scroll.precise");
    }
    case ModifierWheelPresetKind::horizontal:
      if (spec.direction != ScrollDirection::left && spec.direction != ScrollDirection::right) return std::nullopt;
      return std::string(mouse_scroll_preset::titleKey(MouseScrollPreset::horizontal));
    case ModifierWheelPresetKind::zoom: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> scrollActionTitleKey(const MouseMapping& mapping,
                                                std::optional<ModifierWheelPresetKind> preset) {
  const auto key = scrollActionPresetKey(mapping, preset);
  if (!key) return std::nullopt;
  const auto direction = mapping.action.getIf<MappingAction::ConfiguredScroll>()->value.direction;
  return scrollDirectionTitle(direction) + " \u00B7 " + localizedString(*key);
}

std::string mouseMappingActionTitle(const MouseMapping& mapping) {
  if (mapping.wheelModifierPreset) {
    if (auto title = scrollActionTitleKey(mapping, mapping.wheelModifierPreset)) return *title;
  }
  std::string title = mappingActionTitle(mapping.action);
  if (auto* zoom = mapping.action.getIf<MappingAction::Zoom>(); zoom && zoom->value == ZoomAction::screenZoomIn) {
    auto policy = mapping.screenZoomRestorePolicy.value_or(ScreenZoomRestorePolicy::manual);
    title += " \u00B7 " + localizedString("zoom.restorePolicy." + std::string(rawValue(policy)));
  } else if (auto* device = mapping.action.getIf<MappingAction::DeviceControl>();
             device && (device->value == DeviceControlAction::increaseDPI ||
                        device->value == DeviceControlAction::decreaseDPI)) {
    auto step = mapping.dpiAdjustmentStep.value_or(kDefaultDPIAdjustmentStep);
    title += " \u00B7 " + localizedString("dpi.adjustmentStep." + std::to_string(dpiAmount(step)));
  }
  return title;
}

std::string mouseButtonTitle(int64_t button, const ButtonNameKeys& buttonNameKeys) {
  std::string fallback = "Button " + std::to_string(button);
  if (auto it = buttonNameKeys.find(button); it != buttonNameKeys.end()) return localizedString(it->second, fallback);
  if (auto key = MouseButtonSemantic::standardNameKey(button)) return localizedString(*key, fallback);
  return formatLocalized(localizedString("button.number", "Button %d"), {button});
}

std::optional<std::string> chordTitle(int64_t sourceButton, ModifierSet modifiers, std::optional<int64_t> chordButton,
                                      ButtonPressKind pressKind, bool requiresLongPress,
                                      const ButtonNameKeys& buttonNameKeys, bool prefixModifiers) {
  if (!chordButton && !press_kind::isDrag(pressKind)) return std::nullopt;
  std::string leader = mouseButtonTitle(sourceButton, buttonNameKeys);
  std::string first = requiresLongPress
                          ? leader + " \u00B7 " + localizedString("chords.press.long")
                          : formatLocalized(localizedString("chords.ordered.heldFormat"), {leader});
  std::string second = chordButton ? chordWheelDirectionTitle(*chordButton, buttonNameKeys)
                                   : chordCursorDirectionTitle(pressKind);
  std::string title = formatLocalized(localizedString("chords.ordered.format"), {first, second});
  if (prefixModifiers && !modifiers.isEmpty()) return labelledModifiersText(modifiers) + " + " + title;
  return title;
}

std::string systemKeyTitle(SystemDefinedShortcutKey key) {
  using K = SystemDefinedShortcutKey;
  std::string_view titleKey;
  switch (key) {
    case K::volumeUp: titleKey = "shortcut.system.volumeUp"; break;
    case K::volumeDown: titleKey = "shortcut.system.volumeDown"; break;
    case K::brightnessUp: titleKey = "systemControl.keyboardBacklightUp"; break;
    case K::brightnessDown: titleKey = "systemControl.keyboardBacklightDown"; break;
    case K::mute: titleKey = "system.mute"; break;
    case K::launchpad:
    case K::launchpadFunctionKey: titleKey = "systemControl.launchpad"; break;
    case K::eject: titleKey = "systemControl.eject"; break;
    case K::videoMirroring: titleKey = "shortcut.system.videoMirroring"; break;
    case K::playPause: titleKey = "system.playPause"; break;
    case K::nextTrack:
    case K::fastForward: titleKey = "system.nextTrack"; break;
    case K::previousTrack:
    case K::rewind: titleKey = "system.previousTrack"; break;
    case K::keyboardBacklightUp: titleKey = "shortcut.system.keyboardBacklightUp"; break;
    case K::keyboardBacklightDown: titleKey = "shortcut.system.keyboardBacklightDown"; break;
    case K::keyboardBacklightToggle: titleKey = "shortcut.system.keyboardBacklight"; break;
    case K::missionControl: titleKey = "systemControl.missionControl"; break;
    case K::siri: titleKey = "systemControl.siri"; break;
    case K::dictation: titleKey = "shortcut.system.dictation"; break;
    case K::spotlight: titleKey = "systemControl.spotlight"; break;
    case K::doNotDisturb: titleKey = "shortcut.system.doNotDisturb"; break;
  }
  return localizedString(titleKey);
}

std::vector<std::string> labelledModifierNames(ModifierSet modifiers) {
  // In the order of ModifierSet::allCases: command, shift, option, control, function.
  static constexpr std::array<const char*, 5> kNameKeys{
      "sequence.modifier.command.short", "sequence.modifier.shift.short", "sequence.modifier.option.short",
      "sequence.modifier.control.short", "sequence.modifier.function.short"};
  std::vector<std::string> names;
  const auto all = ModifierSet::allCases();
  for (size_t i = 0; i < all.size(); ++i) {
    if (modifiers.contains(all[i].first)) names.push_back(std::string(all[i].second) + " " + localizedString(kNameKeys[i]));
  }
  return names;
}

std::string labelledModifiersText(ModifierSet modifiers) {
  std::string out;
  for (const std::string& name : labelledModifierNames(modifiers)) out += (out.empty() ? "" : " + ") + name;
  return out;
}

std::string shortcutKeyText(const ShortcutSpec& shortcut) {
  // The glyphs of the held modifiers lead the text, in whatever order it was written; the key
  // may itself read like one ("fn").
  std::string_view key = shortcut.display;
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const auto& [member, symbol] : ModifierSet::allCases()) {
      if (shortcut.modifiers.contains(member) && key.starts_with(symbol)) {
        key.remove_prefix(symbol.size());
        stripped = true;
      }
    }
  }
  return std::string(key);
}

std::string labelledShortcutText(const ShortcutSpec& shortcut) {
  const std::string key = shortcutKeyText(shortcut);
  const std::string modifiers = labelledModifiersText(shortcut.modifiers);
  if (modifiers.empty() || key.empty()) return modifiers + key;
  return modifiers + " + " + key;
}

FittedModifierText fittedModifierText(const std::string& named, const std::string& glyphs,
                                      const std::function<bool(const std::string&)>& fits) {
  if (named == glyphs || fits(named)) return {named, ""};
  return {glyphs, named};
}

std::string shortcutDisplayTitle(const ShortcutSpec& shortcut, std::optional<SystemDefinedShortcutKey> recognizedKey,
                                 ModifierNaming naming) {
  if (!shortcut.systemDefinedKey && shortcut.keyCode == 63 && shortcut.modifiers.isEmpty()) {
    return localizedString("action.shortcut") + " " + localizedString("wheel.modifier.function");
  }
  const bool names = naming == ModifierNaming::names;
  if (auto key = shortcut.systemDefinedKey ? shortcut.systemDefinedKey : recognizedKey) {
    const std::string modifiers = names ? labelledModifiersText(shortcut.modifiers) : shortcut.modifiers.symbols();
    return modifiers.empty() ? systemKeyTitle(*key) : modifiers + (names ? " + " : " ") + systemKeyTitle(*key);
  }
  std::string title = localizedString("action.shortcut");
  if (!shortcut.display.empty()) {
    title += " " + (names ? labelledShortcutText(shortcut) : shortcut.modifiers.symbols() + shortcutKeyText(shortcut));
  }
  return title;
}

}  // namespace corvane
