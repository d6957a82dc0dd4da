#include "app/settingscontrols/SystemShortcutRecorder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "core/titles/ActionTitles.h"

namespace corvane::settings {

namespace system_shortcut_recorder {

using platform::EventField;
using platform::EventType;

constexpr uint16_t kFunctionKeyCode = 63;
constexpr std::array<SystemDefinedShortcutKey, 4> kRecognizedKeys{
    SystemDefinedShortcutKey::missionControl, SystemDefinedShortcutKey::dictation, SystemDefinedShortcutKey::spotlight,
    SystemDefinedShortcutKey::doNotDisturb};

// Command, shift, option and control of the flags; never fn.
ModifierSet recordedModifiers(platform::EventFlags flags) {
  return ModifierSet::fromEventFlags(flags).subtracting(ModifierSet::function);
}

uint16_t keyCodeOf(const platform::LocalEvent& event) {
  return static_cast<uint16_t>(event.event.integerField(EventField::keyboardEventKeycode));
}

// Characters that type nothing visible (control characters) are no name.
bool hasVisibleCharacters(const std::string& text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

}  // namespace system_shortcut_recorder

std::optional<SystemDefinedShortcutKey> recognizedSystemShortcutKey(uint16_t keyCode, ModifierSet modifiers,
                                                                    const platform::SymbolicHotKeys& hotKeys) {
  if (modifiers.contains(ModifierSet::function)) return std::nullopt;
  for (auto key : system_shortcut_recorder::kRecognizedKeys) {
    auto value = hotKeys.value(static_cast<int32_t>(rawValue(key)));
    if (!value || value->keyCode != keyCode) continue;
    if (system_shortcut_recorder::recordedModifiers(value->modifiers) == modifiers) return key;
  }
  return std::nullopt;
}

std::shared_ptr<SystemShortcutRecorder> SystemShortcutRecorder::make(platform::EventSystem& events,
                                                                     const platform::SymbolicHotKeys& hotKeys,
                                                                     platform::DispatchQueue& mainQueue, View view) {
  return std::shared_ptr<SystemShortcutRecorder>(new SystemShortcutRecorder(events, hotKeys, mainQueue, std::move(view)));
}

SystemShortcutRecorder::SystemShortcutRecorder(platform::EventSystem& events, const platform::SymbolicHotKeys& hotKeys,
                                               platform::DispatchQueue& mainQueue, View view)
    : events_(events), hotKeys_(hotKeys), mainQueue_(mainQueue), view_(std::move(view)) {
  display_.accessibilityValue = placeholder();
}

SystemShortcutRecorder::~SystemShortcutRecorder() { stopMonitoring(); }

std::string SystemShortcutRecorder::placeholder() const { return localizedString("shortcut.inputPlaceholder"); }

std::string SystemShortcutRecorder::keyDisplayName(uint16_t keyCode, const std::string& charactersIgnoringModifiers) {
  static const std::array<std::pair<uint16_t, const char*>, 26> kNames{{
      {36, "\u21A9"},  {48, "\u21E5"},  {49, "Space"}, {51, "\u232B"}, {53, "\u238B"}, {122, "F1"},
      {120, "F2"},     {99, "F3"},      {118, "F4"},   {96, "F5"},     {97, "F6"},     {98, "F7"},
      {100, "F8"},     {101, "F9"},     {109, "F10"},  {103, "F11"},   {111, "F12"},   {115, "\u2196"},
      {116, "\u21DE"}, {117, "\u2326"}, {119, "\u2198"}, {121, "\u21DF"}, {123, "\u2190"}, {124, "\u2192"},
      {125, "\u2193"}, {126, "\u2191"},
  }};
  for (const auto& [code, name] : kNames) {
    if (code == keyCode) return name;
  }
  if (system_shortcut_recorder::hasVisibleCharacters(charactersIgnoringModifiers)) {
    // Full Unicode upper case in the root locale, so "ö" names the key "Ö" and "ß" "SS" whatever
    // the user's language (a Turkish locale would make "i" an "İ").
    return text::uppercased(charactersIgnoringModifiers);
  }
  return "Key " + std::to_string(keyCode);
}

void SystemShortcutRecorder::setDisplay(SystemShortcutRecorderDisplay display) {
  display_ = std::move(display);
  if (view_.displayChanged) view_.displayChanged();
}

void SystemShortcutRecorder::showShortcut(const std::optional<ShortcutSpec>& shortcut) {
  if (isRecording_) return;
  displayedShortcut_ = shortcut;
  SystemShortcutRecorderDisplay d;
  if (!shortcut) {
    d.accessibilityValue = placeholder();
    setDisplay(d);
    return;
  }
  // The fn key reads as its display text; every other shortcut as it is shown, each modifier
  // with its PC name.
  d.accessibilityValue = shortcut->display;
  std::optional<SystemDefinedShortcutKey> key = shortcut->systemDefinedKey;
  if (!key && shortcut->keyCode == system_shortcut_recorder::kFunctionKeyCode && shortcut->modifiers.isEmpty()) {
    d.kind = SystemShortcutRecorderDisplay::Kind::functionGlyph;
  } else {
    if (!key) key = recognizedSystemShortcutKey(shortcut->keyCode, shortcut->modifiers, hotKeys_);
    if (key) {
      d.kind = SystemShortcutRecorderDisplay::Kind::specialKey;
      d.key = key;
      d.text = labelledModifiersText(shortcut->modifiers);
      if (!d.text.empty()) d.text += " + ";
      d.glyphText = shortcut->modifiers.symbols();
      d.accessibilityValue = shortcutDisplayTitle(*shortcut, key);
    } else {
      d.kind = SystemShortcutRecorderDisplay::Kind::text;
      d.text = labelledShortcutText(*shortcut);
      d.glyphText = shortcut->display;
      d.accessibilityValue = d.text;
    }
  }
  setDisplay(d);
}

void SystemShortcutRecorder::showFunctionGlyph() {
  SystemShortcutRecorderDisplay d;
  d.kind = SystemShortcutRecorderDisplay::Kind::functionGlyph;
  d.accessibilityValue = localizedString("wheel.modifier.function");
  setDisplay(d);
}

void SystemShortcutRecorder::previewModifiers(platform::EventFlags flags) {
  const ModifierSet held = system_shortcut_recorder::recordedModifiers(flags);
  std::string symbols = held.symbols();
  if (!symbols.empty()) {
    const std::string named = labelledModifiersText(held);
    setDisplay({SystemShortcutRecorderDisplay::Kind::text, named, std::nullopt, named, symbols});
  } else if (flags & platform::EventFlag::secondaryFn) {
    showFunctionGlyph();
  } else {
    setDisplay({SystemShortcutRecorderDisplay::Kind::empty, "", std::nullopt, placeholder(), ""});
  }
}

void SystemShortcutRecorder::update(const std::optional<ShortcutSpec>& shortcut,
                                    const std::optional<Uuid>& autofocusRequestID) {
  showShortcut(shortcut);
  if (!autofocusRequestID || autofocusRequestID == handledAutofocusRequestID_) return;
  handledAutofocusRequestID_ = autofocusRequestID;
  hasPendingAutofocus_ = true;
  std::weak_ptr<SystemShortcutRecorder> weak = weak_from_this();
  mainQueue_.async([weak] {
    auto self = weak.lock();
    if (self) self->viewDidMoveToWindow();
  });
}

void SystemShortcutRecorder::viewDidMoveToWindow() {
  if (!hasPendingAutofocus_ || !view_.windowNumber || !view_.windowNumber()) return;
  hasPendingAutofocus_ = false;
  startRecording();
}

void SystemShortcutRecorder::startRecording() {
  if (isRecording_ || !view_.windowNumber || !view_.windowNumber()) return;
  isRecording_ = true;
  setDisplay({SystemShortcutRecorderDisplay::Kind::empty, "", std::nullopt, placeholder(), ""});
  using platform::EventType;
  std::weak_ptr<SystemShortcutRecorder> weak = weak_from_this();
  localMonitor_ = events_.addLocalMonitor(
      platform::eventMaskBit(EventType::keyDown) | platform::eventMaskBit(EventType::flagsChanged) |
          platform::eventMaskBit(EventType::systemDefined),
      [weak](const platform::LocalEvent& event) -> std::optional<platform::LocalEvent> {
        auto self = weak.lock();
        if (!self) return event;
        return self->monitorEvent(event);
      });
  // Without permission there is no tap; the local sources still record.
  eventTap_ = events_.tapCreate(
      platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert, platform::EventTapOptions::defaultTap,
      platform::eventMaskBit(EventType::keyDown) | platform::eventMaskBit(EventType::systemDefined),
      [weak, this](platform::EventTapProxy, EventType type, platform::Event& event) {
        auto self = weak.lock();
        if (!self || !isRecording_ || !view_.windowNumber || !view_.windowNumber() || platform::isTapDisabled(type)) {
          return platform::TapResult::pass();
        }
        auto local = events_.applicationEvent(event);
        if (!local) return platform::TapResult::pass();
        bool handled = false;
        if (type == EventType::systemDefined) handled = handleSystemDefinedEvent(*local);
        else if (type == EventType::keyDown) handled = handleKeyDown(*local);
        return handled ? platform::TapResult::swallow() : platform::TapResult::pass();
      });
  if (eventTap_) events_.tapEnable(*eventTap_, true);
  if (view_.becomeFirstResponder) view_.becomeFirstResponder();
}

std::optional<platform::LocalEvent> SystemShortcutRecorder::monitorEvent(const platform::LocalEvent& event) {
  if (!isRecording_) return event;
  const auto type = event.event.type();
  const bool ownWindow = event.windowNumber == view_.windowNumber();
  if (!ownWindow && type != platform::EventType::systemDefined) return event;
  bool handled = false;
  switch (type) {
    case platform::EventType::systemDefined: handled = handleSystemDefinedEvent(event); break;
    case platform::EventType::flagsChanged: handled = handleFlagsChanged(event); break;
    case platform::EventType::keyDown: handled = handleKeyDown(event); break;
    default: break;
  }
  if (handled) return std::nullopt;
  return event;
}

void SystemShortcutRecorder::stopMonitoring() {
  functionKeyPressIsPending_ = false;
  if (localMonitor_) localMonitor_->remove();
  localMonitor_.reset();
  if (eventTap_) {
    events_.tapEnable(*eventTap_, false);
    events_.tapInvalidate(*eventTap_);
  }
  eventTap_.reset();
}

void SystemShortcutRecorder::endRecording() {
  if (!isRecording_) return;
  isRecording_ = false;
  stopMonitoring();
  showShortcut(displayedShortcut_);
}

void SystemShortcutRecorder::viewWillLeaveWindow() {
  if (!isRecording_) return;
  endRecording();
  if (view_.clearFirstResponder) view_.clearFirstResponder();
}

void SystemShortcutRecorder::resignFirstResponder() { endRecording(); }

void SystemShortcutRecorder::windowDidResignKey() {
  if (!isRecording_) return;
  endRecording();
  if (view_.clearFirstResponder) view_.clearFirstResponder();
}

void SystemShortcutRecorder::finish(const ShortcutSpec& shortcut) {
  if (!isRecording_) return;
  isRecording_ = false;
  stopMonitoring();
  showShortcut(shortcut);
  if (onShortcutRecorded) onShortcutRecorded(shortcut);
}

bool SystemShortcutRecorder::handleKeyDown(const platform::LocalEvent& event) {
  const uint16_t keyCode = system_shortcut_recorder::keyCodeOf(event);
  if (keyCode == system_shortcut_recorder::kFunctionKeyCode) {
    functionKeyPressIsPending_ = true;
    showFunctionGlyph();
    return true;
  }
  if ((keyCode >= 54 && keyCode <= 63) || event.isARepeat) {
    previewModifiers(event.event.flags());
    return true;
  }
  functionKeyPressIsPending_ = false;
  ModifierSet modifiers = system_shortcut_recorder::recordedModifiers(event.event.flags());
  finish(ShortcutSpec(keyCode, modifiers, modifiers.symbols() + keyDisplayName(keyCode, event.charactersIgnoringModifiers)));
  return true;
}

bool SystemShortcutRecorder::handleFlagsChanged(const platform::LocalEvent& event) {
  const uint16_t keyCode = system_shortcut_recorder::keyCodeOf(event);
  const bool fnHeld = (event.event.flags() & platform::EventFlag::secondaryFn) != 0;
  if (keyCode == system_shortcut_recorder::kFunctionKeyCode && fnHeld) {
    functionKeyPressIsPending_ = true;
    showFunctionGlyph();
    return true;
  }
  if (keyCode == system_shortcut_recorder::kFunctionKeyCode && functionKeyPressIsPending_) {
    functionKeyPressIsPending_ = false;
    finish(ShortcutSpec(system_shortcut_recorder::kFunctionKeyCode, ModifierSet(), "\U0001F310"));
    return true;
  }
  if (keyCode != system_shortcut_recorder::kFunctionKeyCode) functionKeyPressIsPending_ = false;
  previewModifiers(event.event.flags());
  return true;
}

bool SystemShortcutRecorder::handleSystemDefinedEvent(const platform::LocalEvent& event) {
  const auto& data = event.event.systemDefined();
  if (data.subtype != 8 || (data.data1 & 0x100) != 0 || data.data2 != -1) return false;
  auto key = enumFromRaw<SystemDefinedShortcutKey>(int64_t{(data.data1 >> 16) & 0xFFFF});
  if (!key) return false;
  functionKeyPressIsPending_ = false;
  ModifierSet modifiers = system_shortcut_recorder::recordedModifiers(event.event.flags());
  finish(ShortcutSpec(0, modifiers, modifiers.symbols() + std::string(corvane::display(*key)), *key));
  return true;
}

SystemShortcutRecorderLabel systemShortcutRecorderLabel(const SystemShortcutRecorderDisplay& display,
                                                        const std::function<bool(const std::string&)>& fits) {
  FittedModifierText fitted = fittedModifierText(display.text, display.glyphText, fits);
  // A special key's names end in its key.
  if (!fitted.toolTip.empty() && display.key) fitted.toolTip += systemKeyTitle(*display.key);
  return {fitted.text, fitted.toolTip};
}

SystemShortcutDisplayForm systemShortcutDisplayForm(const ShortcutSpec& shortcut,
                                                    const platform::SymbolicHotKeys& hotKeys) {
  using K = SystemShortcutDisplayForm::Kind;
  if (shortcut.systemDefinedKey) return {K::specialKey, shortcut.systemDefinedKey};
  if (shortcut.keyCode == system_shortcut_recorder::kFunctionKeyCode && shortcut.modifiers.isEmpty()) {
    return {K::function, std::nullopt};
  }
  if (auto key = recognizedSystemShortcutKey(shortcut.keyCode, shortcut.modifiers, hotKeys)) return {K::specialKey, key};
  return {K::plain, std::nullopt};
}

std::string systemShortcutDisplayTitle(const ShortcutSpec& shortcut, const platform::SymbolicHotKeys& hotKeys,
                                      ModifierNaming naming) {
  auto form = systemShortcutDisplayForm(shortcut, hotKeys);
  return shortcutDisplayTitle(
      shortcut, form.kind == SystemShortcutDisplayForm::Kind::specialKey ? form.key : std::nullopt, naming);
}

}  // namespace corvane::settings
