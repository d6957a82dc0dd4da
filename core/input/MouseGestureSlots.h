#pragma once
// The vocabulary of the gesture editor: the eight gesture slots of one mouse button with their
// triggers, and the ready-made drag and held-wheel presets with their actions.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/MouseTrigger.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/WheelSettingKinds.h"

namespace corvane {

enum class MouseGestureSlot { single, doubleClick, left, right, up, down, wheelUp, wheelDown };

template <>
struct EnumTraits<MouseGestureSlot> {
  static constexpr std::string_view typeName = "MouseGestureSlot";
  static constexpr std::array table{std::pair{MouseGestureSlot::single, std::string_view("single")},
                                    std::pair{MouseGestureSlot::doubleClick, std::string_view("doubleClick")},
                                    std::pair{MouseGestureSlot::left, std::string_view("left")},
                                    std::pair{MouseGestureSlot::right, std::string_view("right")},
                                    std::pair{MouseGestureSlot::up, std::string_view("up")},
                                    std::pair{MouseGestureSlot::down, std::string_view("down")},
                                    std::pair{MouseGestureSlot::wheelUp, std::string_view("wheelUp")},
                                    std::pair{MouseGestureSlot::wheelDown, std::string_view("wheelDown")}};
};

namespace mouse_gesture_slot {
inline constexpr std::array<MouseGestureSlot, 4> directions{MouseGestureSlot::left, MouseGestureSlot::right,
                                                            MouseGestureSlot::up, MouseGestureSlot::down};
MouseTrigger trigger(MouseGestureSlot slot, int64_t button);
std::string titleKey(MouseGestureSlot slot);
bool isDirection(MouseGestureSlot slot);
bool isWheel(MouseGestureSlot slot);
}  // namespace mouse_gesture_slot

enum class MouseDragPreset { windowNavigation, mediaControl, applicationNavigation, zoomAndRotation, panAndScroll, custom };

template <>
struct EnumTraits<MouseDragPreset> {
  static constexpr std::string_view typeName = "MouseDragPreset";
  static constexpr std::array table{
      std::pair{MouseDragPreset::windowNavigation, std::string_view("windowNavigation")},
      std::pair{MouseDragPreset::mediaControl, std::string_view("mediaControl")},
      std::pair{MouseDragPreset::applicationNavigation, std::string_view("applicationNavigation")},
      std::pair{MouseDragPreset::zoomAndRotation, std::string_view("zoomAndRotation")},
      std::pair{MouseDragPreset::panAndScroll, std::string_view("panAndScroll")},
      std::pair{MouseDragPreset::custom, std::string_view("custom")}};
};

namespace mouse_drag_preset {
std::string titleKey(MouseDragPreset preset);
// [click, drag left, drag right, drag up, drag down]; empty for custom. Built fresh each call.
std::vector<MappingAction> actions(MouseDragPreset preset);
}  // namespace mouse_drag_preset

enum class MouseScrollPreset {
  desktopAndLaunchpad,
  spaces,
  applicationNavigation,
  brightness,
  media,
  volume,
  zoom,
  horizontal,
  rotation,
  quick,
  precise,
  custom,
};

template <>
struct EnumTraits<MouseScrollPreset> {
  using P = MouseScrollPreset;
  static constexpr std::string_view typeName = "MouseScrollPreset";
  static constexpr std::array table{std::pair{P::desktopAndLaunchpad, std::string_view("desktopAndLaunchpad")},
                                    std::pair{P::spaces, std::string_view("spaces")},
                                    std::pair{P::applicationNavigation, std::string_view("applicationNavigation")},
                                    std::pair{P::brightness, std::string_view("brightness")},
                                    std::pair{P::media, std::string_view("media")},
                                    std::pair{P::volume, std::string_view("volume")},
                                    std::pair{P::zoom, std::string_view("zoom")},
                                    std::pair{P::horizontal, std::string_view("horizontal")},
                                    std::pair{P::rotation, std::string_view("rotation")},
                                    std::pair{P::quick, std::string_view("quick")},
                                    std::pair{P::precise, std::string_view("precise")},
                                    std::pair{P::custom, std::string_view("custom")}};
};

namespace mouse_scroll_preset {
std::string titleKey(MouseScrollPreset preset);
// A menu draws a separator line before the entry.
bool separatorBefore(MouseScrollPreset preset);
std::optional<HeldScrollMode> mode(MouseScrollPreset preset);
// [wheel up, wheel down]; empty for custom. Built fresh each call.
std::vector<MappingAction> actions(MouseScrollPreset preset);
}  // namespace mouse_scroll_preset

}  // namespace corvane
