#pragma once
// One keyboard shortcut as the user recorded it, and the media/special keys that have no
// ordinary key code and are posted as system-defined key events instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/config/ModifierSet.h"
#include "core/config/SystemVolumeAdjustment.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class SystemDefinedShortcutKey {
  volumeUp,
  volumeDown,
  brightnessUp,
  brightnessDown,
  mute,
  launchpad,
  eject,
  videoMirroring,
  playPause,
  nextTrack,
  previousTrack,
  fastForward,
  rewind,
  keyboardBacklightUp,
  keyboardBacklightDown,
  keyboardBacklightToggle,
  missionControl,
  launchpadFunctionKey,
  siri,
  dictation,
  spotlight,
  doNotDisturb,
};

template <>
struct EnumTraits<SystemDefinedShortcutKey> {
  using K = SystemDefinedShortcutKey;
  static constexpr std::string_view typeName = "SystemDefinedShortcutKey";
  static constexpr std::array table{
      std::pair{K::volumeUp, int64_t{0}},
      std::pair{K::volumeDown, int64_t{1}},
      std::pair{K::brightnessUp, int64_t{2}},
      std::pair{K::brightnessDown, int64_t{3}},
      std::pair{K::mute, int64_t{7}},
      std::pair{K::launchpad, int64_t{13}},
      std::pair{K::eject, int64_t{14}},
      std::pair{K::videoMirroring, int64_t{15}},
      std::pair{K::playPause, int64_t{16}},
      std::pair{K::nextTrack, int64_t{17}},
      std::pair{K::previousTrack, int64_t{18}},
      std::pair{K::fastForward, int64_t{19}},
      std::pair{K::rewind, int64_t{20}},
      std::pair{K::keyboardBacklightUp, int64_t{21}},
      std::pair{K::keyboardBacklightDown, int64_t{22}},
      std::pair{K::keyboardBacklightToggle, int64_t{23}},
      std::pair{K::missionControl, int64_t{108}},
      std::pair{K::launchpadFunctionKey, int64_t{173}},
      std::pair{K::siri, int64_t{176}},
      std::pair{K::dictation, int64_t{186}},
      std::pair{K::spotlight, int64_t{187}},
      std::pair{K::doNotDisturb, int64_t{189}},
  };
};

// How action execution carries out a system-defined key.
struct SystemDefinedShortcutExecution {
  struct AdjustOutputVolume {
    SystemVolumeAdjustment::Direction direction;
    bool operator==(const AdjustOutputVolume&) const = default;
  };
  struct PostSystemEvent {
    bool operator==(const PostSystemEvent&) const = default;
  };
  std::variant<AdjustOutputVolume, PostSystemEvent> value;

  bool isPostSystemEvent() const { return std::holds_alternative<PostSystemEvent>(value); }
  bool operator==(const SystemDefinedShortcutExecution&) const = default;
};

// Short glyph text for compact labels.
std::string_view display(SystemDefinedShortcutKey key);
// The system symbol image shown for the key in the settings.
std::string_view systemSymbolName(SystemDefinedShortcutKey key);
SystemDefinedShortcutExecution execution(SystemDefinedShortcutKey key);

struct ShortcutSpec {
  uint16_t keyCode = 0;
  ModifierSet modifiers;
  std::string display;
  std::optional<SystemDefinedShortcutKey> systemDefinedKey;

  ShortcutSpec() = default;
  ShortcutSpec(uint16_t keyCode, ModifierSet modifiers, std::string display,
               std::optional<SystemDefinedShortcutKey> systemDefinedKey = std::nullopt)
      : keyCode(keyCode), modifiers(modifiers), display(std::move(display)), systemDefinedKey(systemDefinedKey) {}

  static ShortcutSpec fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const ShortcutSpec&) const = default;
};

}  // namespace corvane

template <>
struct std::hash<corvane::ShortcutSpec> {
  size_t operator()(const corvane::ShortcutSpec& s) const noexcept;
};
