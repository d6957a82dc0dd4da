#pragma once
// Pointer snapping onto a control, and actions that change a setting of the mouse itself.

#include <string_view>

#include "core/foundation/Json.h"

namespace corvane {

struct CursorSnappingAction {
  enum class Target { defaultButton, cancelButton, closeButton, minimizeButton, fullscreenButton, dock };

  Target target = Target::defaultButton;
  bool clickAfterMove = false;
  bool returnAfterClick = false;
  bool moveInstantly = false;

  // The Dock is the one target that snaps yet; the others are in development.
  static bool isAvailable(Target target) { return target == Target::dock; }

  static CursorSnappingAction fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const CursorSnappingAction&) const = default;
};

template <>
struct EnumTraits<CursorSnappingAction::Target> {
  using T = CursorSnappingAction::Target;
  static constexpr std::string_view typeName = "Target";
  static constexpr std::array table{std::pair{T::defaultButton, std::string_view("defaultButton")},
                                    std::pair{T::cancelButton, std::string_view("cancelButton")},
                                    std::pair{T::closeButton, std::string_view("closeButton")},
                                    std::pair{T::minimizeButton, std::string_view("minimizeButton")},
                                    std::pair{T::fullscreenButton, std::string_view("fullscreenButton")},
                                    std::pair{T::dock, std::string_view("dock")}};
};

enum class DeviceControlAction { switchWheelMode, increaseDPI, decreaseDPI };

template <>
struct EnumTraits<DeviceControlAction> {
  static constexpr std::string_view typeName = "DeviceControlAction";
  static constexpr std::array table{std::pair{DeviceControlAction::switchWheelMode, std::string_view("switchWheelMode")},
                                    std::pair{DeviceControlAction::increaseDPI, std::string_view("increaseDPI")},
                                    std::pair{DeviceControlAction::decreaseDPI, std::string_view("decreaseDPI")}};
};

}  // namespace corvane
