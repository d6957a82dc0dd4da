#include "core/config/MouseClickSpec.h"

#include "core/foundation/JsonFields.h"

namespace corvane {

std::optional<int> mouseButtonNumber(MouseOutputAction action) {
  switch (action) {
    case MouseOutputAction::leftClick:
    case MouseOutputAction::clickLock:
    case MouseOutputAction::leftDoubleClick:
    case MouseOutputAction::tripleClick: return 1;
    case MouseOutputAction::rightClick: return 2;
    case MouseOutputAction::middleClick: return 3;
    case MouseOutputAction::back:
    case MouseOutputAction::forward: return std::nullopt;
    default:
      // button4Click ... button30Click are declared consecutively.
      return 4 + (static_cast<int>(action) - static_cast<int>(MouseOutputAction::button4Click));
  }
}

int clickCount(MouseClickMethod method) {
  switch (method) {
    case MouseClickMethod::single: return 1;
    case MouseClickMethod::doubleClick: return 2;
    case MouseClickMethod::tripleClick: return 3;
    case MouseClickMethod::hold: return 1;
  }
  return 1;
}

namespace {
constexpr auto kPhysicalKeyFields =
    jsonFields(jsonField("keyCode", &PhysicalKeySpec::keyCode), jsonField("display", &PhysicalKeySpec::display));
}  // namespace

PhysicalKeySpec PhysicalKeySpec::fromJson(const JsonIn& in) { return kPhysicalKeyFields.decode(in); }

Json PhysicalKeySpec::toJson() const { return kPhysicalKeyFields.encode(*this); }

MouseClickSpec MouseClickSpec::make(MouseOutputAction action, std::optional<MouseClickMethod> method,
                                    ModifierSet modifiers, std::optional<PhysicalKeySpec> characterKey) {
  MouseClickSpec s;
  s.modifiers = modifiers;
  s.characterKey = std::move(characterKey);
  const bool foldedLeft = action == MouseOutputAction::leftDoubleClick || action == MouseOutputAction::tripleClick;
  if (method) {
    s.method = *method == MouseClickMethod::hold ? MouseClickMethod::single : *method;
    s.action = foldedLeft ? MouseOutputAction::leftClick : action;
  } else if (action == MouseOutputAction::leftDoubleClick) {
    s.action = MouseOutputAction::leftClick;
    s.method = MouseClickMethod::doubleClick;
  } else if (action == MouseOutputAction::tripleClick) {
    s.action = MouseOutputAction::leftClick;
    s.method = MouseClickMethod::tripleClick;
  } else {
    s.action = action;
    s.method = MouseClickMethod::single;
  }
  return s;
}

MouseClickSpec MouseClickSpec::fromJson(const JsonIn& in) {
  in.requireObject();
  auto action = in.required<MouseOutputAction>("action");
  auto method = in.optional<MouseClickMethod>("method");
  auto modifiers = in.value("modifiers", ModifierSet());
  auto key = in.optional<PhysicalKeySpec>("characterKey");
  return make(action, method, modifiers, std::move(key));
}

Json MouseClickSpec::toJson() const {
  Json o = Json::object();
  o["action"] = corvane::toJson(action);
  o["method"] = corvane::toJson(method);
  o["modifiers"] = modifiers.toJson();
  putOptional(o, "characterKey", characterKey);
  return o;
}

namespace MouseButtonSemantic {

std::optional<std::string> standardNameKey(int64_t button) {
  switch (button) {
    case 1: return "button.left";
    case 2: return "button.right";
    case 3: return "button.middle";
    case 4: return "button.back";
    case 5: return "button.forward";
    default: return std::nullopt;
  }
}

}  // namespace MouseButtonSemantic

}  // namespace corvane
