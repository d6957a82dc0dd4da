#include "core/config/ActionSequence.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/Text.h"

namespace corvane {

namespace {
ModifierSet withoutFunction(ModifierSet m) { return m.subtracting(ModifierSet::function); }
}  // namespace

ActionSequenceKeyEvent ActionSequenceKeyEvent::make(uint16_t keyCode, bool isDown, ModifierSet modifiers,
                                                    std::string display) {
  return {keyCode, isDown, withoutFunction(modifiers), std::move(display)};
}

ActionSequenceKeyEvent ActionSequenceKeyEvent::fromJson(const JsonIn& in) {
  in.requireObject();
  const auto keyCode = in.value<uint16_t>("keyCode", 0);
  const auto isDown = in.value("isDown", false);
  const auto modifiers = in.value("modifiers", ModifierSet());
  auto display = in.optional<std::string>("display");
  return make(keyCode, isDown, modifiers, display ? std::move(*display) : "Key " + std::to_string(keyCode));
}

Json ActionSequenceKeyEvent::toJson() const {
  return Json{{"keyCode", keyCode},
              {"isDown", isDown},
              {"modifiers", withoutFunction(modifiers).toJson()},
              {"display", display}};
}

ActionSequenceMouseButtonEvent ActionSequenceMouseButtonEvent::make(int64_t button, bool isDown, ModifierSet modifiers,
                                                                    std::optional<std::string> nameKey) {
  ActionSequenceMouseButtonEvent e;
  e.button = std::clamp(button, minButton, maxButton);
  e.isDown = isDown;
  e.modifiers = withoutFunction(modifiers);
  e.nameKey = nameKey ? std::move(nameKey) : MouseButtonSemantic::standardNameKey(e.button);
  return e;
}

ActionSequenceMouseButtonEvent ActionSequenceMouseButtonEvent::fromJson(const JsonIn& in) {
  in.requireObject();
  // Keys are read in their stated order (one statement each: the order of a call's arguments is
  // the compiler's), so the first bad key is the one reported.
  const auto button = in.value<int64_t>("button", 1);
  const auto isDown = in.value("isDown", false);
  const auto modifiers = in.value("modifiers", ModifierSet());
  auto nameKey = in.optional<std::string>("nameKey");
  return make(button, isDown, modifiers, std::move(nameKey));
}

Json ActionSequenceMouseButtonEvent::toJson() const {
  Json o{{"button", button}, {"isDown", isDown}, {"modifiers", withoutFunction(modifiers).toJson()}};
  // Written as null when absent: readers of this form expect the key.
  o["nameKey"] = nameKey ? Json(*nameKey) : Json(nullptr);
  return o;
}

ActionSequenceStep ActionSequenceStep::fromJson(const JsonIn& in) {
  auto [name, payload] = in.singleCase(kCaseNames);
  if (name == "key") return key(payload.required<ShortcutSpec>("_0"));
  if (name == "click") return click(payload.required<MouseClickSpec>("_0"));
  if (name == "wait") return wait(payload.required<double>("seconds"));
  if (name == "keyEvent") return keyEvent(payload.required<ActionSequenceKeyEvent>("_0"));
  return mouseButtonEvent(payload.required<ActionSequenceMouseButtonEvent>("_0"));
}

Json ActionSequenceStep::toJson() const {
  const auto index = value.index();
  return std::visit(
      [index](const auto& v) -> Json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, Wait>) {
          return caseObject(kCaseNames[index], Json{{"seconds", corvane::toJson(v.seconds)}});
        } else {
          return caseObject(kCaseNames[index], unlabelled(v.toJson()));
        }
      },
      value);
}

ActionSequenceSpec ActionSequenceSpec::make(std::optional<std::string> name, std::vector<ActionSequenceStep> steps,
                                            int64_t repeatCount, ActionSequenceExecutionMode executionMode) {
  ActionSequenceSpec s;
  if (name) {
    std::string t = text::trimmed(*name);
    if (!t.empty()) s.name = std::move(t);
  }
  s.steps = std::move(steps);
  s.repeatCount = allowedRepeatCount.clamped(repeatCount);
  s.executionMode = executionMode;
  return s;
}

ActionSequenceSpec ActionSequenceSpec::fromJson(const JsonIn& in) {
  in.requireObject();
  auto name = in.optional<std::string>("name");
  auto steps = in.value<std::vector<ActionSequenceStep>>("steps", {});
  auto repeatCount = in.value<int64_t>("repeatCount", 1);
  auto mode = in.value("executionMode", ActionSequenceExecutionMode::count);
  return make(std::move(name), std::move(steps), repeatCount, mode);
}

Json ActionSequenceSpec::toJson() const {
  Json o = Json::object();
  if (name) {
    std::string t = text::trimmed(*name);
    if (!t.empty()) o["name"] = t;
  }
  o["steps"] = corvane::toJson(steps);
  o["repeatCount"] = allowedRepeatCount.clamped(repeatCount);
  o["executionMode"] = corvane::toJson(executionMode);
  return o;
}

namespace ActionSequenceInputNormalizer {

ModifierSet macroModifiers(ModifierSet modifiers) { return withoutFunction(modifiers); }

std::optional<ModifierSet> standardModifier(uint16_t keyCode) {
  switch (keyCode) {
    case 54:
    case 55: return ModifierSet::command;
    case 56:
    case 60: return ModifierSet::shift;
    case 58:
    case 61: return ModifierSet::option;
    case 59:
    case 62: return ModifierSet::control;
    default: return std::nullopt;
  }
}

std::optional<bool> modifierTransitionIsDown(uint16_t keyCode, ModifierSet eventModifiers,
                                             const std::set<uint16_t>& pressedModifierKeyCodes) {
  auto modifier = standardModifier(keyCode);
  if (!modifier) return std::nullopt;
  if (!eventModifiers.contains(*modifier)) return false;
  // Still set while this key is already held: the other key of the same modifier stays down.
  return !pressedModifierKeyCodes.contains(keyCode);
}

bool shouldRecordKeyCode(uint16_t keyCode) { return keyCode != 63; }
bool shouldRecordKeyTransition(uint16_t keyCode, ModifierSet) { return shouldRecordKeyCode(keyCode); }

}  // namespace ActionSequenceInputNormalizer

namespace ActionSequenceRecordingPolicy {

std::optional<double> recordedWaitSeconds(double previousEventTime, double currentEventTime) {
  if (!std::isfinite(previousEventTime) || !std::isfinite(currentEventTime)) return std::nullopt;
  const double difference = currentEventTime - previousEventTime;
  if (!std::isfinite(difference) || difference < 0) return std::nullopt;
  return difference;
}

}  // namespace ActionSequenceRecordingPolicy

}  // namespace corvane
