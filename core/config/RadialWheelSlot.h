#pragma once
// One user-chosen position of the radial wheel or of the grid panel: a window command the
// window engine carries out, or a whole mouse mapping whose action is run, plus a label (an
// empty or blank name stands for the command's own title).
//
// Stored as {"action": {"window": {"_0": command}} or {"mapping": {"_0": mapping}}, "name": text}.
// Decoding does not judge the slot; `isValid` does, where a configuration is read.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/MouseMapping.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {

struct RadialWheelSlot {
  struct Action {
    struct Window {
      WindowPanelCommand command;
      bool operator==(const Window&) const = default;
    };
    struct Mapping {
      MouseMapping mapping;
      bool operator==(const Mapping&) const = default;
    };
    static constexpr std::array<std::string_view, 2> kCaseNames{"window", "mapping"};

    std::variant<Window, Mapping> value;

    static Action window(WindowPanelCommand command) { return {Window{std::move(command)}}; }
    static Action mapping(MouseMapping mapping) { return {Mapping{std::move(mapping)}}; }

    const WindowPanelCommand* windowCommand() const;
    const MouseMapping* mouseMapping() const;

    static Action fromJson(const JsonIn& in);
    Json toJson() const;
    bool operator==(const Action&) const = default;
  };

  // Names longer than this many user-perceived characters make a slot invalid.
  static constexpr size_t maximumNameLength = 40;

  Action action;
  std::string name;

  // The slot rule: a name of at most 40 characters, and a command from `windowCommands`, or an
  // enabled mapping with the fixed plain trigger (button 2, no modifiers or chord, a single
  // press without long press) whose action `supports` accepts.
  bool isValid() const;
  // The command the slot stands for: a window slot's command, or the window command of a
  // mapping's action (a mapped maximize is `fill`, never the maximize layout).
  std::optional<WindowPanelCommand> windowCommand() const;

  // The commands a window slot may hold, in offering order, with repetitions.
  static const std::vector<WindowPanelCommand>& windowCommands();
  // Whether a mapped action may be the action of a mapping slot.
  static bool supports(const MappingAction& action);
  // The window command of a mapped action as a slot sees it, or absent.
  static std::optional<WindowPanelCommand> windowCommand(const MappingAction& action);

  static RadialWheelSlot fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const RadialWheelSlot&) const = default;
};

size_t hashValue(const RadialWheelSlot& slot) noexcept;

// The default slots of the radial wheel: one window slot with an empty name for each of the
// wheel's default commands, in sector order.
std::vector<RadialWheelSlot> defaultRadialWheelSlots();

}  // namespace corvane

template <>
struct std::hash<corvane::RadialWheelSlot> {
  size_t operator()(const corvane::RadialWheelSlot& s) const noexcept { return corvane::hashValue(s); }
};
