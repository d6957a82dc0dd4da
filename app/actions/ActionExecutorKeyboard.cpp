// Keyboard output: key combinations with their modifier keys, system-defined keys and the
// volume keys with their output-volume fallback.
#include <array>
#include <cmath>

#include "app/actions/ActionExecutor.h"
#include "core/config/SystemVolumeAdjustment.h"
#include "core/foundation/Text.h"
#include "core/input/CursorMotionEngine.h"
#include "platform/Audio.h"
#include "platform/Displays.h"
#include "platform/Host.h"

namespace corvane {

using platform::Event;
using platform::EventFlags;
using platform::EventTapLocation;

namespace ActionExecutorKeyboard {
constexpr EventFlags kModifierMask = 0x9E0000;

constexpr ActionExecutor::ModifierKeyList modifierKeysOf(uint8_t memberBits) {
  ActionExecutor::ModifierKeyList held;
  for (const auto& member : ModifierSet::kMembers)
    if (memberBits & member.bit) held.keys[held.count++] = {member.modifierKeyCode, member.eventFlagMask};
  return held;
}

// Every combination of the members' bits, made at compile time: a shortcut looks its keys up.
constexpr uint8_t kMemberBits = [] {
  uint8_t bits = 0;
  for (const auto& member : ModifierSet::kMembers) bits = static_cast<uint8_t>(bits | member.bit);
  return bits;
}();
constexpr auto kModifierKeys = [] {
  std::array<ActionExecutor::ModifierKeyList, size_t{kMemberBits} + 1> table{};
  for (size_t bits = 0; bits < table.size(); ++bits) table[bits] = modifierKeysOf(static_cast<uint8_t>(bits));
  return table;
}();
static_assert(kMemberBits == 0x1F, "the members' bits index the table densely");

// One element's volume step: adjusted (written) or at its limit, with the level; none when the
// element has no output volume, its volume cannot be read, or writing failed.
struct ElementResult {
  bool adjusted = false;
  float level = 0;
};

std::optional<ElementResult> adjustElement(platform::AudioSystem& audio, platform::AudioDeviceID device,
                                           uint32_t element, bool up) {
  const platform::AudioPropertyAddress address{platform::AudioSelector::volumeScalar, platform::AudioScope::output,
                                               element};
  if (!audio.hasProperty(device, address)) return std::nullopt;
  // An unreadable volume is no level at all: reporting it as 0 would show a muted HUD and keep
  // the system key from being posted.
  const auto current = audio.readVolume(device, address);
  if (!current) return std::nullopt;
  const auto direction = up ? SystemVolumeAdjustment::Direction::increase : SystemVolumeAdjustment::Direction::decrease;
  if (auto target = SystemVolumeAdjustment::targetVolume(*current, direction, SystemVolumeAdjustment::defaultStep)) {
    if (!audio.writeVolume(device, address, *target)) return std::nullopt;
    return ElementResult{true, *target};
  }
  if (std::isfinite(*current) && *current >= 0 && *current <= 1) return ElementResult{false, *current};
  return std::nullopt;
}

}  // namespace ActionExecutorKeyboard

EventFlags ActionExecutor::eventFlags(ModifierSet modifiers) {
  EventFlags flags = 0;
  for (const auto& member : ModifierSet::kMembers)
    if (modifiers.rawValue & member.bit) flags |= member.eventFlagMask;
  return flags;
}

const std::set<uint16_t>& ActionExecutor::functionFlagKeyCodes() {
  // Past the first build this is the acquire load alone; call_once makes a racing first caller
  // wait for the build.
  if (functionFlagsBuilt_.load(std::memory_order_acquire)) return functionFlagKeyCodes_;
  std::call_once(functionFlagOnce_, [this] {
    auto& events = host_.eventSystem();
    // No source: the set stays empty.
    if (auto source = events.createSource(platform::EventSourceStateID::privateState)) {
      for (int code = 0; code < 256; ++code) {
        auto e = events.createKeyboardEvent(source.get(), static_cast<uint16_t>(code), true);
        if (e && e->type() == platform::EventType::keyDown && (e->flags() & platform::EventFlag::secondaryFn)) {
          functionFlagKeyCodes_.insert(static_cast<uint16_t>(code));
          functionFlagTable_[static_cast<size_t>(code)] = true;
        }
      }
    }
    functionFlagsBuilt_.store(true, std::memory_order_release);
  });
  return functionFlagKeyCodes_;
}

std::optional<Event> ActionExecutor::makeKeyEvent(platform::EventSystem& events, const platform::EventSource* source,
                                                 uint16_t code, bool down, EventFlags wanted,
                                                 std::optional<uint64_t> at) {
  auto e = at ? events.createKeyboardEventAt(source, code, down, *at) : events.createKeyboardEvent(source, code, down);
  if (!e) return e;
  // A created key event holds the key code it was made with: the code is not read back.
  EventFlags flags = e->flags() & ~ActionExecutorKeyboard::kModifierMask;
  if (takesFunctionFlag(code)) flags |= platform::EventFlag::secondaryFn;
  e->setFlags(flags | wanted);
  // Made from a source whose user data is the marker, the event carries it already.
  if (e->integerField(platform::EventField::eventSourceUserData) != CursorEventSource::syntheticMarker)
    e->setIntegerField(platform::EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  return e;
}

void ActionExecutor::postKeyEvent(platform::EventSystem& events, const platform::EventSource* source, uint16_t code,
                                  bool down, EventFlags wanted) {
  if (auto e = makeKeyEvent(events, source, code, down, wanted)) postMarkedKey(events, *e, EventTapLocation::hid);
}

void ActionExecutor::postKey(const platform::EventSource* source, uint16_t code, bool down, EventFlags flags) {
  auto e = host_.eventSystem().createKeyboardEvent(source, code, down);
  if (!e && !down) {
    e = fallbackReleaseEvent(platform::EventType::keyUp, pointerLocation());
    e->setIntegerField(platform::EventField::keyboardEventKeycode, code);
  }
  if (!e) return;
  e->setFlags(flags);
  post(std::move(e), EventTapLocation::hid);
}

void ActionExecutor::postKeyboardShortcutSpec(uint16_t keyCode, ModifierSet modifiers,
                                              std::optional<SystemDefinedShortcutKey> systemDefinedKey) {
  if (!systemDefinedKey) {
    postKeyCombination(keyCode, modifiers);
    return;
  }
  switch (*systemDefinedKey) {
    case SystemDefinedShortcutKey::volumeUp: postVolumeKey(true, 0, modifiers); return;
    case SystemDefinedShortcutKey::volumeDown: postVolumeKey(false, 1, modifiers); return;
    default: postSystemDefinedKey(rawValue(*systemDefinedKey), modifiers); return;
  }
}

const ActionExecutor::ModifierKeyList& ActionExecutor::modifierKeys(ModifierSet modifiers) {
  return ActionExecutorKeyboard::kModifierKeys[modifiers.rawValue & ActionExecutorKeyboard::kMemberBits];
}

void ActionExecutor::postKeyCombination(uint16_t keyCode, ModifierSet modifiers,
                                        platform::EventSourceStateID state) {
  auto& events = host_.eventSystem();
  const auto owned = events.createSource(state);
  // The combination's own source: its events are created carrying the synthetic marker.
  if (owned) owned->setUserData(CursorEventSource::syntheticMarker);
  const platform::EventSource* source = owned.get();
  const auto& keys = modifierKeys(modifiers);
  // Made first, at one instant (the first one's time), and posted together (one trip through
  // the main queue), in the order posted one by one they would go.
  std::array<Event, 2 * ModifierSet::kMembers.size() + 2> made;
  size_t count = 0;
  std::optional<uint64_t> instant;
  const auto add = [&](uint16_t code, bool down, EventFlags wanted) {
    auto e = makeKeyEvent(events, source, code, down, wanted, instant);
    if (!e) return;
    instant = e->timestamp();
    made[count++] = std::move(*e);
  };
  EventFlags accumulated = 0;
  for (const auto& [code, flag] : keys) {
    accumulated |= flag;
    add(code, true, accumulated);
  }
  // Every modifier's flag by now: the flags of the set.
  const EventFlags wanted = accumulated;
  add(keyCode, true, wanted);
  add(keyCode, false, wanted);
  for (size_t i = keys.count; i-- > 0;) {
    accumulated &= ~keys.keys[i].second;
    add(keys.keys[i].first, false, accumulated);
  }
  postMarkedKeys(events, std::span<const Event>(made.data(), count), EventTapLocation::hid);
}

void ActionExecutor::postSystemDefinedKey(int64_t keyType, ModifierSet modifiers) {
  auto& events = host_.eventSystem();
  auto source = events.createSource(platform::EventSourceStateID::hidSystemState);
  if (source) source->setUserData(CursorEventSource::syntheticMarker);
  const auto& keys = modifierKeys(modifiers);
  EventFlags accumulated = 0;
  for (const auto& [code, flag] : keys) {
    accumulated |= flag;
    postKeyEvent(events, source.get(), code, true, accumulated);
  }
  for (int64_t phase : {0x0A00, 0x0B00}) {
    platform::SystemDefinedData data;
    data.subtype = 8;
    data.data1 = keyType * 65536 + phase;
    data.data2 = -1;
    post(events.createSystemDefinedEvent(Point{0, 0}, eventFlags(modifiers), 0, data), EventTapLocation::hid);
  }
  for (size_t i = keys.count; i-- > 0;) {
    accumulated &= ~keys.keys[i].second;
    postKeyEvent(events, source.get(), keys.keys[i].first, false, accumulated);
  }
}

void ActionExecutor::postVolumeKey(bool up, int64_t keyType, ModifierSet modifiers) {
  const EventFlags flags = eventFlags(modifiers);
  if (nativeVolumeKeyDispatcher) {
    if (nativeVolumeKeyDispatcher(static_cast<uint16_t>(keyType), static_cast<uint32_t>(flags))) return;
  } else if (ports_.postNativeMediaKey && ports_.postNativeMediaKey(static_cast<uint16_t>(keyType), flags)) {
    return;
  }
  adjustOutputVolume(up, keyType, modifiers);
}

void ActionExecutor::adjustOutputVolume(bool up, int64_t keyType, ModifierSet modifiers) {
  auto& audio = host_.audio();
  std::optional<ActionExecutorKeyboard::ElementResult> result;
  std::string name;
  const auto device = audio.defaultOutputDevice();
  if (device && *device != 0) {
    if (auto n = audio.deviceName(*device)) name = text::trimmed(*n);
    result = ActionExecutorKeyboard::adjustElement(audio, *device, 0, up);
    if (!result) {
      std::optional<ActionExecutorKeyboard::ElementResult> firstAdjusted, firstAtLimit;
      for (uint32_t element : {1u, 2u}) {
        auto r = ActionExecutorKeyboard::adjustElement(audio, *device, element, up);
        if (!r) continue;
        if (r->adjusted && !firstAdjusted) firstAdjusted = r;
        if (!r->adjusted && !firstAtLimit) firstAtLimit = r;
      }
      result = firstAdjusted ? firstAdjusted : firstAtLimit;
    }
  }
  if (result) {
    // The screen under the pointer, else the main screen.
    auto& displays = host_.displays();
    const Point pointer = displays.toBottomLeft(host_.eventSystem().cursorPosition());
    std::optional<platform::Screen> screen;
    for (const auto& s : displays.screens())
      if (s.frame.contains(pointer)) {
        screen = s;
        break;
      }
    if (!screen) screen = displays.mainScreen();
    std::optional<Point> origin;
    if (screen)
      origin = Point{screen->visibleFrame.midX() - VolumeFeedbackController::kPanelWidth / 2,
                     screen->visibleFrame.maxY() - VolumeFeedbackController::kPanelHeight -
                         VolumeFeedbackController::kPanelTopInset};
    volumeFeedback_.show(name, result->level, origin);
    return;
  }
  postSystemDefinedKey(keyType, modifiers);
}

}  // namespace corvane
