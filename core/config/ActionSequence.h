#pragma once
// Action sequences: ordered key, click, wait and recorded input steps that one mapping plays
// back, with the rules the macro recorder applies to keyboard input and waits.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/config/ModifierSet.h"
#include "core/config/MouseClickSpec.h"
#include "core/config/ShortcutSpec.h"
#include "core/foundation/ClosedRange.h"
#include "core/foundation/Json.h"

namespace corvane {

struct ActionSequenceKeyEvent {
  uint16_t keyCode = 0;
  bool isDown = false;
  ModifierSet modifiers;  // never holds function when built by make() or read
  std::string display;

  static ActionSequenceKeyEvent make(uint16_t keyCode, bool isDown, ModifierSet modifiers, std::string display);
  static ActionSequenceKeyEvent fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const ActionSequenceKeyEvent&) const = default;
};

struct ActionSequenceMouseButtonEvent {
  static constexpr int64_t minButton = 1;
  static constexpr int64_t maxButton = 32;

  int64_t button = 1;
  bool isDown = false;
  ModifierSet modifiers;
  std::optional<std::string> nameKey;

  // Clamps the button to 1...32, drops function, and names buttons 1 to 5 when no key is given.
  static ActionSequenceMouseButtonEvent make(int64_t button, bool isDown, ModifierSet modifiers,
                                             std::optional<std::string> nameKey = std::nullopt);
  static ActionSequenceMouseButtonEvent fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const ActionSequenceMouseButtonEvent&) const = default;
};

struct ActionSequenceStep {
  struct Wait {
    double seconds = 0;
    bool operator==(const Wait&) const = default;
  };
  using Value = std::variant<ShortcutSpec, MouseClickSpec, Wait, ActionSequenceKeyEvent, ActionSequenceMouseButtonEvent>;
  Value value;

  static constexpr std::array<std::string_view, 5> kCaseNames{"key", "click", "wait", "keyEvent", "mouseButtonEvent"};

  static ActionSequenceStep key(ShortcutSpec s) { return {std::move(s)}; }
  static ActionSequenceStep click(MouseClickSpec c) { return {std::move(c)}; }
  static ActionSequenceStep wait(double seconds) { return {Wait{seconds}}; }
  static ActionSequenceStep keyEvent(ActionSequenceKeyEvent e) { return {std::move(e)}; }
  static ActionSequenceStep mouseButtonEvent(ActionSequenceMouseButtonEvent e) { return {std::move(e)}; }

  template <class C>
  bool is() const {
    return std::holds_alternative<C>(value);
  }

  static ActionSequenceStep fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const ActionSequenceStep&) const = default;
};

enum class ActionSequenceExecutionMode { count, whileHeld, toggle };

template <>
struct EnumTraits<ActionSequenceExecutionMode> {
  static constexpr std::string_view typeName = "ActionSequenceExecutionMode";
  static constexpr std::array table{std::pair{ActionSequenceExecutionMode::count, std::string_view("count")},
                                    std::pair{ActionSequenceExecutionMode::whileHeld, std::string_view("whileHeld")},
                                    std::pair{ActionSequenceExecutionMode::toggle, std::string_view("toggle")}};
};

struct ActionSequenceSpec {
  static constexpr ClosedRange<int64_t> allowedRepeatCount{1, 100};

  std::optional<std::string> name;
  std::vector<ActionSequenceStep> steps;
  int64_t repeatCount = 1;
  ActionSequenceExecutionMode executionMode = ActionSequenceExecutionMode::count;

  // Trims the name (blank gives none) and clamps the repeat count to 1...100.
  static ActionSequenceSpec make(std::optional<std::string> name, std::vector<ActionSequenceStep> steps,
                                 int64_t repeatCount = 1,
                                 ActionSequenceExecutionMode executionMode = ActionSequenceExecutionMode::count);

  static ActionSequenceSpec fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const ActionSequenceSpec&) const = default;
};

namespace ActionSequenceInputNormalizer {
// The modifiers without function, which is never recorded.
ModifierSet macroModifiers(ModifierSet modifiers);
// The modifier of a modifier key code (54...62, caps lock excluded).
std::optional<ModifierSet> standardModifier(uint16_t keyCode);
// Whether a modifier-change event is the key going down; none when it is no modifier key.
std::optional<bool> modifierTransitionIsDown(uint16_t keyCode, ModifierSet eventModifiers,
                                             const std::set<uint16_t>& pressedModifierKeyCodes);
bool shouldRecordKeyCode(uint16_t keyCode);
bool shouldRecordKeyTransition(uint16_t keyCode, ModifierSet modifiers);
}  // namespace ActionSequenceInputNormalizer

namespace ActionSequenceRecordingPolicy {
inline constexpr double inactivityTimeout = 30;  // seconds
inline constexpr int maximumInputEvents = 1000;
// current - previous when both are finite and the difference is not negative.
std::optional<double> recordedWaitSeconds(double previousEventTime, double currentEventTime);
}  // namespace ActionSequenceRecordingPolicy

}  // namespace corvane
