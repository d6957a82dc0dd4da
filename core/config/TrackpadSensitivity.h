#pragma once
// The small enumerations of the trackpad options: how sensitive the recognizers are, how large
// the feedback badge is, and which keyboard modifier unlocks a trackpad extension.

#include <array>
#include <string>
#include <string_view>

#include "core/config/ModifierSet.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class TrackpadSensitivity { steady, standard, sensitive };

template <>
struct EnumTraits<TrackpadSensitivity> {
  static constexpr std::string_view typeName = "TrackpadSensitivity";
  static constexpr std::array table{
      std::pair{TrackpadSensitivity::steady, std::string_view("steady")},
      std::pair{TrackpadSensitivity::standard, std::string_view("standard")},
      std::pair{TrackpadSensitivity::sensitive, std::string_view("sensitive")},
  };
};

// Multiplies every distance threshold of the recognizers: larger needs longer movements.
constexpr double distanceScale(TrackpadSensitivity s) {
  switch (s) {
    case TrackpadSensitivity::steady: return 1.25;
    case TrackpadSensitivity::standard: return 1.0;
    case TrackpadSensitivity::sensitive: return 0.8;
  }
  return 1.0;
}
std::string titleKey(TrackpadSensitivity s);

enum class TrackpadFeedbackSize { small, standard, large };

template <>
struct EnumTraits<TrackpadFeedbackSize> {
  static constexpr std::string_view typeName = "TrackpadFeedbackSize";
  static constexpr std::array table{
      std::pair{TrackpadFeedbackSize::small, std::string_view("small")},
      std::pair{TrackpadFeedbackSize::standard, std::string_view("standard")},
      std::pair{TrackpadFeedbackSize::large, std::string_view("large")},
  };
};

constexpr double scale(TrackpadFeedbackSize s) {
  switch (s) {
    case TrackpadFeedbackSize::small: return 0.8;
    case TrackpadFeedbackSize::standard: return 1.0;
    case TrackpadFeedbackSize::large: return 1.25;
  }
  return 1.0;
}
std::string titleKey(TrackpadFeedbackSize s);

// `off` means the extension cannot be unlocked.
enum class TrackpadExtensionModifier { off, function, command, option, control, shift };

template <>
struct EnumTraits<TrackpadExtensionModifier> {
  static constexpr std::string_view typeName = "TrackpadExtensionModifier";
  static constexpr std::array table{
      std::pair{TrackpadExtensionModifier::off, std::string_view("off")},
      std::pair{TrackpadExtensionModifier::function, std::string_view("function")},
      std::pair{TrackpadExtensionModifier::command, std::string_view("command")},
      std::pair{TrackpadExtensionModifier::option, std::string_view("option")},
      std::pair{TrackpadExtensionModifier::control, std::string_view("control")},
      std::pair{TrackpadExtensionModifier::shift, std::string_view("shift")},
  };
};

constexpr ModifierSet modifiers(TrackpadExtensionModifier m) {
  switch (m) {
    case TrackpadExtensionModifier::off: return ModifierSet();
    case TrackpadExtensionModifier::function: return ModifierSet::function;
    case TrackpadExtensionModifier::command: return ModifierSet::command;
    case TrackpadExtensionModifier::option: return ModifierSet::option;
    case TrackpadExtensionModifier::control: return ModifierSet::control;
    case TrackpadExtensionModifier::shift: return ModifierSet::shift;
  }
  return ModifierSet();
}
// Whether the extension's modifier is held in `held`; `off` is never held.
constexpr bool isHeld(TrackpadExtensionModifier m, ModifierSet held) {
  return m != TrackpadExtensionModifier::off && held.contains(modifiers(m));
}
std::string titleKey(TrackpadExtensionModifier m);

}  // namespace corvane
