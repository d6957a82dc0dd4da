#pragma once
// The small payloads that name a synthesised mouse output or a system action: system
// actions, mouse outputs, click methods, one physical key and a configurable click.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/ModifierSet.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class SystemAction { missionControl, showDesktop, appSwitcher, spaceLeft, spaceRight, lockScreen, playPause, previousTrack, nextTrack, volumeUp, volumeDown, mute };

template <>
struct EnumTraits<SystemAction> {
  static constexpr std::string_view typeName = "SystemAction";
  static constexpr std::array table{
      std::pair{SystemAction::missionControl, std::string_view("missionControl")},
      std::pair{SystemAction::showDesktop, std::string_view("showDesktop")},
      std::pair{SystemAction::appSwitcher, std::string_view("appSwitcher")},
      std::pair{SystemAction::spaceLeft, std::string_view("spaceLeft")},
      std::pair{SystemAction::spaceRight, std::string_view("spaceRight")},
      std::pair{SystemAction::lockScreen, std::string_view("lockScreen")},
      std::pair{SystemAction::playPause, std::string_view("playPause")},
      std::pair{SystemAction::previousTrack, std::string_view("previousTrack")},
      std::pair{SystemAction::nextTrack, std::string_view("nextTrack")},
      std::pair{SystemAction::volumeUp, std::string_view("volumeUp")},
      std::pair{SystemAction::volumeDown, std::string_view("volumeDown")},
      std::pair{SystemAction::mute, std::string_view("mute")}};
};

enum class MouseOutputAction {
  leftClick,
  rightClick,
  middleClick,
  clickLock,
  leftDoubleClick,
  tripleClick,
  button4Click,
  button5Click,
  button6Click,
  button7Click,
  button8Click,
  button9Click,
  button10Click,
  button11Click,
  button12Click,
  button13Click,
  button14Click,
  button15Click,
  button16Click,
  button17Click,
  button18Click,
  button19Click,
  button20Click,
  button21Click,
  button22Click,
  button23Click,
  button24Click,
  button25Click,
  button26Click,
  button27Click,
  button28Click,
  button29Click,
  button30Click,
  back,
  forward
};

template <>
struct EnumTraits<MouseOutputAction> {
  static constexpr std::string_view typeName = "MouseOutputAction";
  static constexpr std::array table{
      std::pair{MouseOutputAction::leftClick, std::string_view("leftClick")},
      std::pair{MouseOutputAction::rightClick, std::string_view("rightClick")},
      std::pair{MouseOutputAction::middleClick, std::string_view("middleClick")},
      std::pair{MouseOutputAction::clickLock, std::string_view("clickLock")},
      std::pair{MouseOutputAction::leftDoubleClick, std::string_view("leftDoubleClick")},
      std::pair{MouseOutputAction::tripleClick, std::string_view("tripleClick")},
      std::pair{MouseOutputAction::button4Click, std::string_view("button4Click")},
      std::pair{MouseOutputAction::button5Click, std::string_view("button5Click")},
      std::pair{MouseOutputAction::button6Click, std::string_view("button6Click")},
      std::pair{MouseOutputAction::button7Click, std::string_view("button7Click")},
      std::pair{MouseOutputAction::button8Click, std::string_view("button8Click")},
      std::pair{MouseOutputAction::button9Click, std::string_view("button9Click")},
      std::pair{MouseOutputAction::button10Click, std::string_view("button10Click")},
      std::pair{MouseOutputAction::button11Click, std::string_view("button11Click")},
      std::pair{MouseOutputAction::button12Click, std::string_view("button12Click")},
      std::pair{MouseOutputAction::button13Click, std::string_view("button13Click")},
      std::pair{MouseOutputAction::button14Click, std::string_view("button14Click")},
      std::pair{MouseOutputAction::button15Click, std::string_view("button15Click")},
      std::pair{MouseOutputAction::button16Click, std::string_view("button16Click")},
      std::pair{MouseOutputAction::button17Click, std::string_view("button17Click")},
      std::pair{MouseOutputAction::button18Click, std::string_view("button18Click")},
      std::pair{MouseOutputAction::button19Click, std::string_view("button19Click")},
      std::pair{MouseOutputAction::button20Click, std::string_view("button20Click")},
      std::pair{MouseOutputAction::button21Click, std::string_view("button21Click")},
      std::pair{MouseOutputAction::button22Click, std::string_view("button22Click")},
      std::pair{MouseOutputAction::button23Click, std::string_view("button23Click")},
      std::pair{MouseOutputAction::button24Click, std::string_view("button24Click")},
      std::pair{MouseOutputAction::button25Click, std::string_view("button25Click")},
      std::pair{MouseOutputAction::button26Click, std::string_view("button26Click")},
      std::pair{MouseOutputAction::button27Click, std::string_view("button27Click")},
      std::pair{MouseOutputAction::button28Click, std::string_view("button28Click")},
      std::pair{MouseOutputAction::button29Click, std::string_view("button29Click")},
      std::pair{MouseOutputAction::button30Click, std::string_view("button30Click")},
      std::pair{MouseOutputAction::back, std::string_view("back")},
      std::pair{MouseOutputAction::forward, std::string_view("forward")}};
};

// 1-based button number of the click; none for back and forward, which are key combinations.
std::optional<int> mouseButtonNumber(MouseOutputAction action);

enum class MouseClickMethod { single, doubleClick, tripleClick, hold };

template <>
struct EnumTraits<MouseClickMethod> {
  static constexpr std::string_view typeName = "MouseClickMethod";
  static constexpr std::array table{
      std::pair{MouseClickMethod::single, std::string_view("single")},
      std::pair{MouseClickMethod::doubleClick, std::string_view("doubleClick")},
      std::pair{MouseClickMethod::tripleClick, std::string_view("tripleClick")},
      std::pair{MouseClickMethod::hold, std::string_view("hold")}};
};

int clickCount(MouseClickMethod method);

struct PhysicalKeySpec {
  uint16_t keyCode = 0;
  std::string display;

  static PhysicalKeySpec fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const PhysicalKeySpec&) const = default;
};

// A configurable click. Built by make() or read from JSON, `method` is never hold and
// `action` never leftDoubleClick or tripleClick (those fold into leftClick with a method).
struct MouseClickSpec {
  MouseOutputAction action = MouseOutputAction::leftClick;
  MouseClickMethod method = MouseClickMethod::single;
  ModifierSet modifiers;
  std::optional<PhysicalKeySpec> characterKey;

  static MouseClickSpec make(MouseOutputAction action, std::optional<MouseClickMethod> method, ModifierSet modifiers,
                             std::optional<PhysicalKeySpec> characterKey = std::nullopt);

  static MouseClickSpec fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const MouseClickSpec&) const = default;
};

namespace MouseButtonSemantic {
// "button.left", "button.right", "button.middle", "button.back", "button.forward" for 1 to 5.
std::optional<std::string> standardNameKey(int64_t button);
}  // namespace MouseButtonSemantic

}  // namespace corvane
