#pragma once
// Which physical input fires a mouse mapping: source button, held modifiers, an optional
// chord button (a second button or wheel direction used while the source is held), the press
// kind and a long-press flag.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/ModifierSet.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class ButtonPressKind {
  single,
  doubleClick,
  tripleClick,  // still read and written, no longer offered
  longPress,
  dragAny,
  dragLeft,
  dragRight,
  dragUp,
  dragDown,
};

template <>
struct EnumTraits<ButtonPressKind> {
  static constexpr std::string_view typeName = "ButtonPressKind";
  static constexpr std::array table{std::pair{ButtonPressKind::single, std::string_view("single")},
                                    std::pair{ButtonPressKind::doubleClick, std::string_view("doubleClick")},
                                    std::pair{ButtonPressKind::tripleClick, std::string_view("tripleClick")},
                                    std::pair{ButtonPressKind::longPress, std::string_view("longPress")},
                                    std::pair{ButtonPressKind::dragAny, std::string_view("dragAny")},
                                    std::pair{ButtonPressKind::dragLeft, std::string_view("dragLeft")},
                                    std::pair{ButtonPressKind::dragRight, std::string_view("dragRight")},
                                    std::pair{ButtonPressKind::dragUp, std::string_view("dragUp")},
                                    std::pair{ButtonPressKind::dragDown, std::string_view("dragDown")}};
};

namespace press_kind {
bool isGesture(ButtonPressKind k);
bool isDrag(ButtonPressKind k);
bool isSupported(ButtonPressKind k);
std::optional<ButtonPressKind> oppositeDrag(ButtonPressKind k);
}  // namespace press_kind

// The control numbers of the wheel directions, mapped like buttons.
bool isWheelDirectionControl(int64_t control);

struct MouseTrigger {
  int64_t sourceButton = 0;
  ModifierSet modifiers;
  std::optional<int64_t> chordButton;
  ButtonPressKind pressKind = ButtonPressKind::single;
  bool requiresLongPress = false;

  MouseTrigger() = default;
  MouseTrigger(int64_t sourceButton, ModifierSet modifiers, std::optional<int64_t> chordButton = std::nullopt,
               ButtonPressKind pressKind = ButtonPressKind::single, bool requiresLongPress = false)
      : sourceButton(sourceButton),
        modifiers(modifiers),
        chordButton(chordButton),
        pressKind(pressKind),
        requiresLongPress(requiresLongPress) {}

  bool hasLongPressCondition() const { return pressKind == ButtonPressKind::longPress || requiresLongPress; }
  // For example "⌘B4 · Double Click + B2".
  std::string label() const;
  std::optional<MouseTrigger> oppositeDragTrigger() const;
  bool conflicts(const MouseTrigger& other) const;
  bool isSafe() const;
  // A plain press of a button (not a wheel direction): filed as a button rule.
  bool isDirectButtonRule() const;

  static MouseTrigger fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const MouseTrigger&) const = default;
  auto operator<=>(const MouseTrigger&) const = default;
};

}  // namespace corvane
