#include "core/vendorimport/LogiOptionsActionTranslation.h"

#include <array>

#include "core/config/CursorSnappingAction.h"
#include "core/config/MouseClickSpec.h"
#include "core/config/ScrollSpec.h"
#include "core/config/ShortcutSpec.h"
#include "core/config/SystemControlPayloads.h"
#include "core/diagnostics/OpenURLValidator.h"
#include "core/foundation/Text.h"
#include "core/foundation/Url.h"

namespace corvane::LogiOptionsImport {
namespace {

using Reason = LogiOptionsImportIssue::Reason;

constexpr size_t kMaxWebAddressBytes = 4096;
constexpr size_t kMaxModifierUsages = 8;

std::unordered_map<int64_t, KeyTableEntry> buildKeyTable() {
  std::unordered_map<int64_t, KeyTableEntry> table;
  // Letters: usages 4 to 29 are A to Z.
  constexpr std::array<uint16_t, 26> letterCodes{0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,
                                                 45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6};
  for (int i = 0; i < 26; ++i) table.emplace(4 + i, KeyTableEntry{letterCodes[i], std::string(1, char('A' + i))});
  // Digits: usages 30 to 39 are 1 to 9, then 0.
  constexpr std::array<uint16_t, 10> digitCodes{18, 19, 20, 21, 23, 22, 26, 28, 25, 29};
  for (int i = 0; i < 10; ++i) table.emplace(30 + i, KeyTableEntry{digitCodes[i], std::to_string((i + 1) % 10)});
  const std::array<std::tuple<int64_t, uint16_t, const char*>, 39> fixed{{
      {40, 36, "\u21A9"},        {41, 53, "\u238B"},        {42, 51, "\u232B"},        {43, 48, "\u21E5"},
      {44, 49, "Space"},         {45, 27, "-"},             {46, 24, "="},             {47, 33, "["},
      {48, 30, "]"},             {49, 42, "\\"},            {51, 41, ";"},             {52, 39, "'"},
      {53, 50, "`"},             {54, 43, ","},             {55, 47, "."},             {56, 44, "/"},
      {57, 57, "\u21EA"},        {73, 114, "Insert"},       {74, 115, "\u2196"},       {75, 116, "\u21DE"},
      {76, 117, "\u2326"},       {77, 119, "\u2198"},       {78, 121, "\u21DF"},       {79, 124, "\u2192"},
      {80, 123, "\u2190"},       {81, 125, "\u2193"},       {82, 126, "\u2191"},       {83, 71, "Clear"},
      {84, 75, "Keypad /"},      {85, 67, "Keypad *"},      {86, 78, "Keypad -"},      {87, 69, "Keypad +"},
      {88, 76, "Keypad Enter"},  {96, 91, "Keypad 8"},      {97, 92, "Keypad 9"},      {98, 82, "Keypad 0"},
      {99, 65, "Keypad ."},      {100, 10, "ISO \\"},       {103, 81, "Keypad ="},
  }};
  for (const auto& [usage, code, name] : fixed) table.emplace(usage, KeyTableEntry{code, name});
  // "Keypad 1", "F13": the number appended (g++ 12 warns, falsely, of "F" + std::to_string(n)).
  auto numbered = [](std::string name, int number) { return name.append(std::to_string(number)); };
  // Keypad 1 to 7: usages 89 to 95, key codes 83 to 89.
  for (int i = 0; i < 7; ++i) table.emplace(89 + i, KeyTableEntry{static_cast<uint16_t>(83 + i), numbered("Keypad ", i + 1)});
  constexpr std::array<uint16_t, 12> f1to12{122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
  for (int i = 0; i < 12; ++i) table.emplace(58 + i, KeyTableEntry{f1to12[i], numbered("F", i + 1)});
  constexpr std::array<uint16_t, 8> f13to20{105, 107, 113, 106, 64, 79, 80, 90};
  for (int i = 0; i < 8; ++i) table.emplace(104 + i, KeyTableEntry{f13to20[i], numbered("F", 13 + i)});
  return table;
}

// What one branch of the dispatch gave: an action, a failure that recorded its own issue, or
// nothing (the caller records the generic unsupported-type issue).
struct Outcome {
  std::optional<MappingAction> action;
  bool recorded = false;
};

Outcome translated(MappingAction action) { return Outcome{std::move(action), false}; }
Outcome unsupportedVariant() { return Outcome{std::nullopt, false}; }

struct Context {
  const std::optional<std::string>& profileID;
  std::string_view input;
  std::vector<LogiOptionsImportIssue>& issues;

  Outcome fail(Reason reason, std::optional<std::string_view> detail) const {
    recordIssue(issues, profileID, input, reason, detail);
    return Outcome{std::nullopt, true};
  }
};

bool textEquals(const Json* value, std::string_view expected) {
  const std::string* text = textValue(value);
  return text != nullptr && *text == expected;
}

Outcome keystroke(const Json* parameters, const Context& context) {
  auto failure = [&] { return context.fail(Reason::invalidParameters, "KEYSTROKE"); };
  if (parameters == nullptr || !parameters->is_object()) return failure();
  const auto code = integerValue(member(parameters, "code"));
  if (!code) return failure();
  const auto& table = keyTable();
  const auto entry = table.find(*code);
  if (entry == table.end()) return failure();
  const auto modifierSet = modifiers(member(parameters, "modifiers"));
  if (!modifierSet) return failure();
  return translated(MappingAction::keyboardShortcut(
      ShortcutSpec(entry->second.keyCode, *modifierSet, modifierSet->symbols() + entry->second.name)));
}

Outcome mouse(const Json* parameters, const Context& context) {
  const Json* action = member(parameters, "action");  // a missing or non-object value reads as empty
  if (textEquals(action, "OSX_GESTURE_BACK")) return translated(MappingAction::systemControl(SystemControlAction::back));
  if (textEquals(action, "OSX_GESTURE_FORWARD")) {
    return translated(MappingAction::systemControl(SystemControlAction::forward));
  }
  if (textEquals(action, "BUTTON")) {
    const auto button = integerValue(member(parameters, "hidUsage"));
    if (!button || *button < 1 || *button > 30) return context.fail(Reason::invalidParameters, "BUTTON");
    const auto output = clickActionForMouseButton(*button);
    if (!output) return context.fail(Reason::invalidParameters, "BUTTON");
    return translated(MappingAction::mouse(*output));
  }
  return unsupportedVariant();
}

Outcome media(const Json* parameters) {
  static const std::array<std::pair<std::string_view, MusicControlAction>, 6> usages{{
      {"PLAY_PAUSE", MusicControlAction::play},
      {"NEXT_TRACK", MusicControlAction::next},
      {"PREVIOUS_TRACK", MusicControlAction::previous},
      {"VOLUME_UP", MusicControlAction::volumeUp},
      {"VOLUME_DOWN", MusicControlAction::volumeDown},
      {"MUTE", MusicControlAction::mute},
  }};
  const Json* usage = member(parameters, "usage");
  for (const auto& [name, action] : usages) {
    if (textEquals(usage, name)) return translated(MappingAction::musicControl(action));
  }
  return unsupportedVariant();
}

Outcome audio(const Json* parameters) {
  if (textEquals(member(parameters, "action"), "MUTE_MICROPHONE")) {
    return translated(MappingAction::musicControl(MusicControlAction::microphoneMute));
  }
  return unsupportedVariant();
}

Outcome quickLaunch(const Json* parameters) {
  const Json* action = member(parameters, "action");
  if (textEquals(action, "MISSION_CONTROL")) {
    return translated(MappingAction::missionControl(MissionControlAction::missionControl));
  }
  if (textEquals(action, "APP_EXPOSE")) {
    return translated(MappingAction::missionControl(MissionControlAction::applicationWindows));
  }
  if (textEquals(action, "LAUNCHPAD")) return translated(MappingAction::systemControl(SystemControlAction::launchpad));
  if (textEquals(action, "CALCULATOR")) {
    return translated(MappingAction::openApplication("com.apple.calculator", std::nullopt));
  }
  if (textEquals(action, "SYSTEM_PREFERENCES")) {
    return translated(MappingAction::openApplication("com.apple.systempreferences", std::nullopt));
  }
  return unsupportedVariant();
}

Outcome screenCapture(const Json* parameters, const Context& context) {
  if (textEquals(member(parameters, "areatocapture"), "CAPTURE_SCREEN")) {
    const Json* destination = member(parameters, "destinationfolder");
    std::optional<ModifierSet> mods;
    if (textEquals(destination, "CAPTURE_FILE")) mods = ModifierSet{ModifierSet::command, ModifierSet::shift};
    if (textEquals(destination, "CAPTURE_CLIPBOARD")) {
      mods = ModifierSet{ModifierSet::command, ModifierSet::shift, ModifierSet::control};
    }
    if (mods) return translated(MappingAction::keyboardShortcut(ShortcutSpec(20, *mods, mods->symbols() + "3")));
  }
  return context.fail(Reason::unsupportedAction, "SCREEN_CAPTURE");
}

Outcome advancedClick(const Json* parameters, const Context& context) {
  if (parameters == nullptr || !parameters->is_object()) return context.fail(Reason::invalidParameters, "ADVANCED_CLICK");
  const std::string* clickType = textValue(member(parameters, "clickType"));
  if (clickType == nullptr) return context.fail(Reason::invalidParameters, "ADVANCED_CLICK");
  static const std::array<std::pair<std::string_view, ModifierSet>, 4> flags{{
      {"isShiftEnabled", ModifierSet::shift},
      {"isCtrlEnabled", ModifierSet::control},
      {"isAltEnabled", ModifierSet::option},
      {"isWinEnabled", ModifierSet::command},
  }};
  ModifierSet mods;
  for (const auto& [key, modifier] : flags) {
    const Json* flag = member(parameters, key);
    if (flag == nullptr) continue;
    const auto enabled = booleanValue(flag);
    if (!enabled) return context.fail(Reason::invalidParameters, "ADVANCED_CLICK");
    if (*enabled) mods.insert(modifier);
  }
  static const std::array<std::tuple<std::string_view, MouseOutputAction, MouseClickMethod>, 5> clicks{{
      {"SINGLE_CLICK", MouseOutputAction::leftClick, MouseClickMethod::single},
      {"RIGHT_CLICK", MouseOutputAction::rightClick, MouseClickMethod::single},
      {"MIDDLE_CLICK", MouseOutputAction::middleClick, MouseClickMethod::single},
      {"DOUBLE_CLICK", MouseOutputAction::leftClick, MouseClickMethod::doubleClick},
      {"TRIPLE_CLICK", MouseOutputAction::leftClick, MouseClickMethod::tripleClick},
  }};
  for (const auto& [name, output, method] : clicks) {
    if (*clickType == name) return translated(MappingAction::mouseClick(MouseClickSpec{output, method, mods, std::nullopt}));
  }
  return context.fail(Reason::unsupportedAction, std::string_view(*clickType));
}

// Printable ASCII only (no blank, no control character), so the opener gets nothing it could
// read differently from what the settings show.
bool isPrintableASCII(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

Outcome openWebPage(const Json* parameters, const Context& context) {
  auto failure = [&] { return context.fail(Reason::invalidParameters, "OPEN_WEB_PAGE"); };
  const std::string* address = textValue(member(parameters, "url"));
  if (address == nullptr || address->size() > kMaxWebAddressBytes || !isPrintableASCII(*address)) return failure();
  if (!OpenURLValidator::normalizedHTTPURL(*address)) return failure();
  const auto url = Url::parse(*address);
  if (!url || !url->host || url->host->empty() || url->user) return failure();
  const std::string scheme = text::lowercased(url->scheme);
  if (scheme != "http" && scheme != "https") return failure();
  return translated(MappingAction::openURL(*address));
}

ScrollSpec panScroll() {
  ScrollSpec spec;
  spec.direction = ScrollDirection::autoDirection;
  spec.mode = ScrollMode::acceleration;
  spec.modifiers = ModifierSet{};
  spec.acceleration = 0.3125;
  spec.sensitivity = 0.0;
  spec.behavior = ScrollBehavior::verticalAndHorizontal;
  spec.inputMode = ScrollInputMode::mouse;
  spec.speed = 4.02;
  spec.reverseDirection = false;
  return spec;
}

}  // namespace

const std::unordered_map<int64_t, KeyTableEntry>& keyTable() {
  static const std::unordered_map<int64_t, KeyTableEntry> table = buildKeyTable();  // thread-safe once
  return table;
}

std::optional<ModifierSet> modifiers(const Json* fromUsages) {
  if (fromUsages == nullptr) return ModifierSet{};
  if (!fromUsages->is_array() || fromUsages->size() > kMaxModifierUsages) return std::nullopt;
  ModifierSet result;
  for (const Json& element : *fromUsages) {
    const auto usage = integerValue(&element);
    if (!usage || *usage < 224 || *usage > 231) return std::nullopt;
    switch (*usage) {
      case 224: case 228: result.insert(ModifierSet::control); break;
      case 225: case 229: result.insert(ModifierSet::shift); break;
      case 226: case 230: result.insert(ModifierSet::option); break;
      default: result.insert(ModifierSet::command); break;
    }
  }
  return result;
}

std::optional<MappingAction> systemAction(const std::string* named) {
  if (named == nullptr) return std::nullopt;
  const std::string& n = *named;
  using SC = SystemControlAction;
  if (n == "SWITCH_BETWEEN_DESKTOPS_LEFT") return MappingAction::missionControl(MissionControlAction::moveLeftSpace);
  if (n == "SWITCH_BETWEEN_DESKTOPS_RIGHT") return MappingAction::missionControl(MissionControlAction::moveRightSpace);
  if (n == "SHOW_DESKTOP") return MappingAction::systemControl(SC::revealDesktop);
  if (n == "MINIMIZE") return MappingAction::systemControl(SC::minimizeWindow);
  if (n == "MAXIMIZE") return MappingAction::systemControl(SC::maximizeWindow);
  if (n == "CLOSE") return MappingAction::systemControl(SC::closeWindow);
  if (n == "SMART_ZOOM") return MappingAction::zoom(ZoomAction::smartZoom);
  if (n == "LOCK") return MappingAction::systemControl(SC::lockScreen);
  if (n == "SLEEP") return MappingAction::systemControl(SC::sleep);
  if (n == "SHUT_DOWN") return MappingAction::systemControl(SC::shutDown);
  if (n == "LAUNCH_SIRI") return MappingAction::systemControl(SC::siri);
  if (n == "LOOK_UP") return MappingAction::systemControl(SC::lookUp);
  if (n == "SWITCH_LANGUAGE" || n == "LANGUAGE_SWITCH") return MappingAction::systemControl(SC::switchInputMethod);
  if (n == "EJECT") return MappingAction::systemControl(SC::eject);
  if (n == "SCROLL_LEFT") return MappingAction::scroll(ScrollDirection::left);
  if (n == "SCROLL_RIGHT") return MappingAction::scroll(ScrollDirection::right);
  if (n == "SWITCH_APPS") return MappingAction::applicationSwitcher(ApplicationSwitcherAction::showSwitcherWindow);
  if (n == "BACKLIGHT_UP") return MappingAction::systemControl(SC::keyboardBacklightUp);
  if (n == "BACKLIGHT_DOWN") return MappingAction::systemControl(SC::keyboardBacklightDown);
  if (n == "BRIGHTNESS_UP" || n == "BRIGHTNESS_DOWN") {
    const auto key = n == "BRIGHTNESS_UP" ? SystemDefinedShortcutKey::brightnessUp : SystemDefinedShortcutKey::brightnessDown;
    return MappingAction::keyboardShortcut(ShortcutSpec(0, ModifierSet{}, std::string(display(key)), key));
  }
  return std::nullopt;
}

std::optional<MappingAction> translateAction(const Json& card, const std::optional<std::string>& profileID,
                                             std::string_view input, std::vector<LogiOptionsImportIssue>& issues) {
  if (textEquals(member(card, "id"), "card_global_presets_mode_shift") ||
      textEquals(member(card, "attribute"), "WHEEL_MODE_SHIFT")) {
    return MappingAction::deviceControl(DeviceControlAction::switchWheelMode);
  }
  const Context context{profileID, input, issues};
  const Json* macro = member(card, "macro");
  const std::string* type = textValue(member(macro, "type"));
  if (macro == nullptr || !macro->is_object() || type == nullptr) {
    const std::string* attribute = textValue(member(card, "attribute"));
    recordIssue(issues, profileID, input, Reason::unsupportedAction,
                attribute ? std::optional<std::string_view>(*attribute) : std::nullopt);
    return std::nullopt;
  }
  if (macro->contains("init_period") || macro->contains("repeat_period") || macro->contains("alternateMacros")) {
    recordIssue(issues, profileID, input, Reason::unsupportedTuning, "MACRO_TIMING");
  }

  Outcome outcome;
  if (*type == "DO_NOTHING") outcome = translated(MappingAction::noAction());
  else if (*type == "KEYSTROKE") outcome = keystroke(member(macro, "keystroke"), context);
  else if (*type == "MOUSE") outcome = mouse(member(macro, "mouse"), context);
  else if (*type == "MEDIA") outcome = media(member(macro, "media"));
  else if (*type == "AUDIO") outcome = audio(member(macro, "audio"));
  else if (*type == "QUICK_LAUNCH") outcome = quickLaunch(member(macro, "quickLaunch"));
  else if (*type == "SYSTEM") {
    const auto action = systemAction(textValue(member(member(macro, "system"), "action")));
    outcome = action ? translated(*action) : unsupportedVariant();
  } else if (*type == "SCREEN_CAPTURE") outcome = screenCapture(member(macro, "screenCapture"), context);
  else if (*type == "ADVANCED_CLICK") outcome = advancedClick(member(macro, "advancedclick"), context);
  else if (*type == "OPEN_WEB_PAGE") outcome = openWebPage(member(macro, "open_web_page"), context);

  if (outcome.action) return outcome.action;
  if (!outcome.recorded) recordIssue(issues, profileID, input, Reason::unsupportedAction, std::string_view(*type));
  return std::nullopt;
}

std::optional<MappingAction> customGestureAction(std::string_view implementation, std::string_view direction,
                                                 const Json& nestedCard) {
  static constexpr std::array<std::string_view, 5> directions{"click", "left", "right", "up", "down"};
  size_t index = directions.size();
  for (size_t i = 0; i < directions.size(); ++i) {
    if (directions[i] == direction) index = i;
  }
  if (index == directions.size()) return std::nullopt;
  const std::string* id = textValue(member(nestedCard, "id"));
  if (id == nullptr) return std::nullopt;

  using SC = SystemControlAction;
  const MappingAction pan = MappingAction::configuredScroll(panScroll());
  std::array<std::string_view, 5> expected;
  std::array<MappingAction, 5> actions;
  if (implementation == "CUSTOM_APPLICATION_NAVIGATION") {
    expected = {"inner_card_an_launch_pad", "inner_card_an_left_application", "inner_card_an_right_application",
                "inner_card_an_mission_control", "inner_card_an_app_expose"};
    actions = {MappingAction::systemControl(SC::launchpad),
               MappingAction::applicationSwitcher(ApplicationSwitcherAction::previousApplication),
               MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication),
               MappingAction::missionControl(MissionControlAction::missionControl),
               MappingAction::missionControl(MissionControlAction::applicationWindows)};
  } else if (implementation == "CUSTOM_ZOOM_ROTATE") {
    expected = {"inner_card_zr_smart_zoom", "inner_card_zr_rotate_left", "inner_card_zr_rotate_right",
                "inner_card_zr_zoom_in", "inner_card_zr_zoom_out"};
    actions = {MappingAction::zoom(ZoomAction::smartZoom), MappingAction::systemControl(SC::rotateLeft),
               MappingAction::systemControl(SC::rotateRight), MappingAction::zoom(ZoomAction::pinchZoomIn),
               MappingAction::zoom(ZoomAction::pinchZoomOut)};
  } else if (implementation == "CUSTOM_PAN" || implementation == "CUSTOM_PAN_EXCEL") {
    const bool excel = implementation == "CUSTOM_PAN_EXCEL";
    expected = {excel ? "inner_card_pan_do_nothing" : "inner_card_pan_smart_zoom", "inner_card_pan_left",
                "inner_card_pan_right", "inner_card_pan_up", "inner_card_pan_down"};
    actions = {excel ? MappingAction::noAction() : MappingAction::zoom(ZoomAction::smartZoom), pan, pan, pan, pan};
  } else {
    return std::nullopt;
  }
  if (*id != expected[index]) return std::nullopt;
  return actions[index];
}

}  // namespace corvane::LogiOptionsImport
