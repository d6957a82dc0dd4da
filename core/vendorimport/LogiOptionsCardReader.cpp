#include "core/vendorimport/LogiOptionsCardReader.h"

#include <array>

#include "core/config/WheelInputDirection.h"
#include "core/vendorimport/LogiOptionsActionTranslation.h"

namespace corvane::LogiOptionsImport {
namespace {

using Reason = LogiOptionsImportIssue::Reason;

void record(DecodingState& state, const std::string& profileID, std::string_view input, Reason reason,
            const std::string* detail) {
  recordIssue(state.issues, profileID, input, reason,
              detail ? std::optional<std::string_view>(*detail) : std::nullopt);
}

void record(DecodingState& state, const std::string& profileID, std::string_view input, Reason reason,
            std::optional<std::string_view> detail = std::nullopt) {
  recordIssue(state.issues, profileID, input, reason, detail);
}

[[noreturn]] void tooLarge() { throw LogiOptionsImportException(LogiOptionsImportError::tooLarge); }

MouseTrigger simpleTrigger(int64_t button, ButtonPressKind kind = ButtonPressKind::single) {
  return MouseTrigger(button, ModifierSet{}, std::nullopt, kind, false);
}

// "gestureInfo" → "implementation" when both have the right kinds.
const std::string* implementationOf(const Json& card) {
  return textValue(member(member(card, "gestureInfo"), "implementation"));
}

struct GestureDirection {
  std::string_view name;
  ButtonPressKind pressKind;
};
constexpr std::array<GestureDirection, 5> kGestureDirections{{
    {"click", ButtonPressKind::single},
    {"left", ButtonPressKind::dragLeft},
    {"right", ButtonPressKind::dragRight},
    {"up", ButtonPressKind::dragUp},
    {"down", ButtonPressKind::dragDown},
}};

bool isTakenOverGesture(std::string_view implementation) {
  return implementation == "CUSTOM_APPLICATION_NAVIGATION" || implementation == "CUSTOM_ZOOM_ROTATE" ||
         implementation == "CUSTOM_PAN" || implementation == "CUSTOM_PAN_EXCEL";
}

constexpr std::string_view kHorizontalScroll = "CUSTOM_HORIZONTAL_SCROLL";

void readGestureCard(const Json& card, int64_t button, const std::string& profileID, std::string_view input,
                     int depth, std::vector<MouseMapping>& mappings, DecodingState& state) {
  checkGestureInfo(card, profileID, input, state);
  const Json* nestedCards = member(card, "nestedCards");
  if (nestedCards == nullptr || !nestedCards->is_object()) {
    record(state, profileID, input, Reason::invalidParameters, "ADAPTER_4WAYS");
    return;
  }
  const std::string* implementation = implementationOf(card);
  if (implementation != nullptr && !isTakenOverGesture(*implementation)) {
    record(state, profileID, input, Reason::unsupportedAction, implementation);
    return;
  }
  for (const auto& direction : kGestureDirections) {
    const Json* nested = member(nestedCards, direction.name);
    if (nested == nullptr || !nested->is_object()) {
      record(state, profileID, input, Reason::invalidParameters, "GESTURE_DIRECTION");
      continue;
    }
    state.cardCount += 1;
    if (depth >= kMaxCardDepth || state.cardCount > kMaxCards) tooLarge();
    std::optional<MappingAction> action;
    if (!nested->contains("macro") && implementation != nullptr) {
      action = customGestureAction(*implementation, direction.name, *nested);
    }
    if (!action) action = translateAction(*nested, profileID, input, state.issues);
    if (action) addMapping(std::move(*action), simpleTrigger(button, direction.pressKind), profileID, input, mappings, state);
  }
}

}  // namespace

void readButtonCard(const Json& card, int64_t button, const std::string& profileID, std::string_view input, int depth,
                    std::vector<MouseMapping>& mappings, DecodingState& state) {
  state.cardCount += 1;
  if (depth > kMaxCardDepth || state.cardCount > kMaxCards) tooLarge();
  const std::string* attribute = textValue(member(card, "attribute"));
  if (attribute == nullptr) {
    record(state, profileID, input, Reason::unsupportedAction);
    return;
  }
  if (*attribute == "ONE_OF") {
    const std::string* selected = textValue(member(card, "selectedNestedCard"));
    const Json* nested = selected ? member(member(card, "nestedCards"), *selected) : nullptr;
    if (nested == nullptr || !nested->is_object()) {
      record(state, profileID, input, Reason::invalidParameters, "ONE_OF");
      return;
    }
    readButtonCard(*nested, button, profileID, input, depth + 1, mappings, state);
  } else if (*attribute == "ADAPTER_4WAYS") {
    readGestureCard(card, button, profileID, input, depth, mappings, state);
  } else if (*attribute == "MACRO_PLAYBACK" || *attribute == "WHEEL_MODE_SHIFT") {
    if (auto action = translateAction(card, profileID, input, state.issues)) {
      addMapping(std::move(*action), simpleTrigger(button), profileID, input, mappings, state);
    }
  } else {
    record(state, profileID, input, Reason::unsupportedAction, attribute);
  }
}

void readThumbWheelCard(const Json& card, const std::string& profileID, std::string_view input,
                        std::vector<MouseMapping>& mappings, DecodingState& state) {
  state.cardCount += 1;
  if (state.cardCount > kMaxCards) tooLarge();
  const std::string* attribute = textValue(member(card, "attribute"));
  if (attribute == nullptr || *attribute != "ADAPTER_2WAYS") {
    record(state, profileID, input, Reason::unsupportedAction, attribute);
    return;
  }
  checkGestureInfo(card, profileID, input, state);
  const std::string* implementation = implementationOf(card);
  if (implementation != nullptr && *implementation != kHorizontalScroll) {
    record(state, profileID, input, Reason::unsupportedAction, implementation);
    return;
  }
  struct WheelDirection {
    std::string_view name;
    WheelInputDirection direction;
    ScrollDirection builtIn;
  };
  static constexpr std::array<WheelDirection, 2> directions{{
      {"left", WheelInputDirection::horizontalLeft, ScrollDirection::left},
      {"right", WheelInputDirection::horizontalRight, ScrollDirection::right},
  }};
  const Json* nestedCards = member(card, "nestedCards");
  const bool hasNestedCards = nestedCards != nullptr && nestedCards->is_object();
  for (const auto& direction : directions) {
    const int64_t button = corvane::controlID(direction.direction);
    if (hasNestedCards) {
      const Json* nested = member(nestedCards, direction.name);
      if (nested == nullptr || !nested->is_object()) {
        record(state, profileID, input, Reason::invalidParameters, "ADAPTER_2WAYS");
        continue;
      }
      state.cardCount += 1;
      if (state.cardCount > kMaxCards) tooLarge();
      if (auto action = translateAction(*nested, profileID, input, state.issues)) {
        addMapping(std::move(*action), simpleTrigger(button), profileID, input, mappings, state);
      }
    } else if (implementation != nullptr && *implementation == kHorizontalScroll) {
      addMapping(MappingAction::scroll(direction.builtIn), simpleTrigger(button), profileID, input, mappings, state);
    } else {
      record(state, profileID, input, Reason::invalidParameters, "ADAPTER_2WAYS");
    }
  }
}

void checkGestureInfo(const Json& card, const std::string& profileID, std::string_view input, DecodingState& state) {
  const Json* info = member(card, "gestureInfo");
  if (info == nullptr || !info->is_object()) return;
  for (const auto& [key, value] : info->items()) {
    if (key != "implementation") {
      record(state, profileID, input, Reason::unsupportedTuning, "GESTURE_INFO");
      return;
    }
  }
}

void addMapping(MappingAction action, const MouseTrigger& trigger, const std::string& profileID,
                std::string_view input, std::vector<MouseMapping>& mappings, DecodingState& state) {
  if (!trigger.isSafe()) {
    record(state, profileID, input, Reason::unsupportedInput, "PRIMARY_BUTTON");
    return;
  }
  for (const auto& existing : mappings) {
    if (existing.trigger.conflicts(trigger)) {
      record(state, profileID, input, Reason::duplicateTrigger);
      return;
    }
  }
  MouseMapping mapping;
  mapping.id = Uuid::random();
  mapping.trigger = trigger;
  mapping.action = std::move(action);
  mapping.isEnabled = true;
  mappings.push_back(std::move(mapping));
}

}  // namespace corvane::LogiOptionsImport
