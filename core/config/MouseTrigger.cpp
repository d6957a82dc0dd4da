#include "core/config/MouseTrigger.h"

#include "core/config/WheelInputDirection.h"

namespace corvane {

namespace press_kind {

bool isGesture(ButtonPressKind k) { return k != ButtonPressKind::single && k != ButtonPressKind::tripleClick; }

bool isDrag(ButtonPressKind k) {
  switch (k) {
    case ButtonPressKind::dragAny:
    case ButtonPressKind::dragLeft:
    case ButtonPressKind::dragRight:
    case ButtonPressKind::dragUp:
    case ButtonPressKind::dragDown: return true;
    case ButtonPressKind::single:
    case ButtonPressKind::doubleClick:
    case ButtonPressKind::tripleClick:
    case ButtonPressKind::longPress: return false;
  }
  return false;
}

bool isSupported(ButtonPressKind k) { return k != ButtonPressKind::tripleClick; }

std::optional<ButtonPressKind> oppositeDrag(ButtonPressKind k) {
  switch (k) {
    case ButtonPressKind::dragLeft: return ButtonPressKind::dragRight;
    case ButtonPressKind::dragRight: return ButtonPressKind::dragLeft;
    case ButtonPressKind::dragUp: return ButtonPressKind::dragDown;
    case ButtonPressKind::dragDown: return ButtonPressKind::dragUp;
    default: return std::nullopt;
  }
}

std::string_view labelSuffix(ButtonPressKind k) {
  switch (k) {
    case ButtonPressKind::single: return "";
    case ButtonPressKind::doubleClick: return " \u00B7 Double Click";
    case ButtonPressKind::tripleClick: return " \u00B7 Triple Click";
    case ButtonPressKind::longPress: return " \u00B7 Long Press";
    case ButtonPressKind::dragAny: return " \u00B7 Move Cursor (Any Direction)";
    case ButtonPressKind::dragLeft: return " \u00B7 Drag Left";
    case ButtonPressKind::dragRight: return " \u00B7 Drag Right";
    case ButtonPressKind::dragUp: return " \u00B7 Drag Up";
    case ButtonPressKind::dragDown: return " \u00B7 Drag Down";
  }
  return "";
}

}  // namespace press_kind

bool isWheelDirectionControl(int64_t control) {
  return wheel_direction::directionForControlID(control).has_value();
}

std::string MouseTrigger::label() const {
  std::string out = modifiers.symbols();
  out += "B" + std::to_string(sourceButton);
  if (requiresLongPress) out += " \u00B7 Long Press";
  out += press_kind::labelSuffix(pressKind);
  if (chordButton) out += " + B" + std::to_string(*chordButton);
  return out;
}

std::optional<MouseTrigger> MouseTrigger::oppositeDragTrigger() const {
  auto opposite = press_kind::oppositeDrag(pressKind);
  if (!opposite) return std::nullopt;
  return MouseTrigger(sourceButton, modifiers, std::nullopt, *opposite, requiresLongPress);
}

bool MouseTrigger::conflicts(const MouseTrigger& other) const {
  if (sourceButton != other.sourceButton || modifiers != other.modifiers || chordButton != other.chordButton) return false;
  if (pressKind == other.pressKind && requiresLongPress == other.requiresLongPress) return true;
  if (chordButton || other.chordButton || requiresLongPress != other.requiresLongPress) return false;
  const bool anyAgainstDrag = (pressKind == ButtonPressKind::dragAny && press_kind::isDrag(other.pressKind)) ||
                              (other.pressKind == ButtonPressKind::dragAny && press_kind::isDrag(pressKind));
  return anyAgainstDrag;
}

bool MouseTrigger::isSafe() const {
  if (pressKind == ButtonPressKind::tripleClick || requiresLongPress) return false;
  if (isWheelDirectionControl(sourceButton)) return !chordButton && pressKind == ButtonPressKind::single;
  if (sourceButton == 1) return !chordButton && pressKind == ButtonPressKind::single && !modifiers.isEmpty();
  if (!chordButton) return true;
  return pressKind == ButtonPressKind::single && *chordButton != sourceButton;
}

bool MouseTrigger::isDirectButtonRule() const {
  return modifiers.isEmpty() && !chordButton && pressKind == ButtonPressKind::single && !requiresLongPress &&
         !isWheelDirectionControl(sourceButton);
}

MouseTrigger MouseTrigger::fromJson(const JsonIn& in) {
  in.requireObject();
  MouseTrigger t;
  t.sourceButton = in.required<int64_t>("sourceButton");
  t.modifiers = in.required<ModifierSet>("modifiers");
  t.chordButton = in.optional<int64_t>("chordButton");
  t.pressKind = in.value("pressKind", ButtonPressKind::single);
  t.requiresLongPress = in.value("requiresLongPress", false);
  return t;
}

Json MouseTrigger::toJson() const {
  Json o = Json::object();
  o["sourceButton"] = sourceButton;
  o["modifiers"] = modifiers.toJson();
  putOptional(o, "chordButton", chordButton);
  o["pressKind"] = corvane::toJson(pressKind);
  if (requiresLongPress) o["requiresLongPress"] = true;
  return o;
}

}  // namespace corvane
