#include "core/config/RadialWheelSlot.h"

#include <algorithm>

#include "core/foundation/Text.h"
#include "core/vocabulary/WindowRadialGeometry.h"

namespace corvane {

namespace {
using C = WindowPanelCommand;
using MA = MappingAction;
}  // namespace

const WindowPanelCommand* RadialWheelSlot::Action::windowCommand() const {
  if (auto* w = std::get_if<Window>(&value)) return &w->command;
  return nullptr;
}

const MouseMapping* RadialWheelSlot::Action::mouseMapping() const {
  if (auto* m = std::get_if<Mapping>(&value)) return &m->mapping;
  return nullptr;
}

RadialWheelSlot::Action RadialWheelSlot::Action::fromJson(const JsonIn& in) {
  auto [name, payload] = in.singleCase(kCaseNames);
  if (name == "window") return window(payload.required<WindowPanelCommand>("_0"));
  return mapping(payload.required<MouseMapping>("_0"));
}

Json RadialWheelSlot::Action::toJson() const {
  if (auto* w = windowCommand()) return caseObject("window", unlabelled(w->toJson()));
  return caseObject("mapping", unlabelled(mouseMapping()->toJson()));
}

const std::vector<WindowPanelCommand>& RadialWheelSlot::windowCommands() {
  static const std::vector<C> list = [] {
    std::vector<C> out(WindowRadialGeometry::commands().begin(), WindowRadialGeometry::commands().end());
    for (WindowLayout l : allCases<WindowLayout>()) out.push_back(C::layout(l));
    for (const C& c : {C::fill(), C::nearMaximize(), C::fullScreen(), C::arrange(WindowArrangement::quarters),
                       C::arrange(WindowArrangement::thirdColumns), C::arrange(WindowArrangement::thirdRows)}) {
      out.push_back(c);
    }
    return out;
  }();
  return list;
}

bool RadialWheelSlot::supports(const MappingAction& action) {
  if (auto* sequence = action.getIf<MA::ActionSequence>()) return !sequence->value.empty();
  if (auto* repeated = action.getIf<MA::RepeatedActionSequence>()) {
    return repeated->value.executionMode == ActionSequenceExecutionMode::count && !repeated->value.steps.empty();
  }
  return std::visit(
      [](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        return std::is_same_v<T, MA::KeyboardShortcut> || std::is_same_v<T, MA::AppShortcut> ||
               std::is_same_v<T, MA::System> || std::is_same_v<T, MA::SystemControl> ||
               std::is_same_v<T, MA::Zoom> || std::is_same_v<T, MA::MissionControl> ||
               std::is_same_v<T, MA::MusicControl> || std::is_same_v<T, MA::ApplicationSwitcher> ||
               std::is_same_v<T, MA::SwitchToApplication> || std::is_same_v<T, MA::OpenApplication> ||
               std::is_same_v<T, MA::OpenURL> || std::is_same_v<T, MA::OpenFile> ||
               std::is_same_v<T, MA::OpenTargets> || std::is_same_v<T, MA::WindowTiling> ||
               std::is_same_v<T, MA::WindowArrangementAction> || std::is_same_v<T, MA::NoAction>;
      },
      action.value);
}

std::optional<WindowPanelCommand> RadialWheelSlot::windowCommand(const MappingAction& action) {
  if (auto* tiling = action.getIf<MA::WindowTiling>()) {
    return tiling->value == WindowLayout::maximize ? C::fill() : C::layout(tiling->value);
  }
  if (auto* arrangement = action.getIf<MA::WindowArrangementAction>()) return C::arrange(arrangement->value);
  if (auto* control = action.getIf<MA::SystemControl>()) {
    switch (control->value) {
      case SystemControlAction::closeWindow: return C::close();
      case SystemControlAction::minimizeWindow: return C::minimize();
      case SystemControlAction::maximizeWindow: return C::fill();
      case SystemControlAction::nearMaximizeWindow: return C::nearMaximize();
      case SystemControlAction::fullscreenWindow: return C::fullScreen();
      case SystemControlAction::leftHalfWindow: return C::layout(WindowLayout::leftHalf);
      case SystemControlAction::rightHalfWindow: return C::layout(WindowLayout::rightHalf);
      case SystemControlAction::centerWindow: return C::layout(WindowLayout::center);
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

bool RadialWheelSlot::isValid() const {
  if (text::graphemeCount(name) > maximumNameLength) return false;
  if (auto* command = action.windowCommand()) {
    const auto& allowed = windowCommands();
    return std::find(allowed.begin(), allowed.end(), *command) != allowed.end();
  }
  const MouseMapping& m = *action.mouseMapping();
  const MouseTrigger& t = m.trigger;
  return t.sourceButton == 2 && t.modifiers.rawValue == 0 && !t.chordButton && t.pressKind == ButtonPressKind::single &&
         !t.requiresLongPress && m.isEnabled && supports(m.action);
}

std::optional<WindowPanelCommand> RadialWheelSlot::windowCommand() const {
  if (auto* command = action.windowCommand()) return *command;
  return windowCommand(action.mouseMapping()->action);
}

RadialWheelSlot RadialWheelSlot::fromJson(const JsonIn& in) {
  in.requireObject();
  return {in.required<Action>("action"), in.required<std::string>("name")};
}

Json RadialWheelSlot::toJson() const { return Json{{"action", action.toJson()}, {"name", name}}; }

size_t hashValue(const RadialWheelSlot& slot) noexcept {
  size_t h;
  if (auto* command = slot.action.windowCommand()) {
    h = hashValue(*command);
  } else {
    // Every field of the mapping takes part through its stored form. A mapping that has none
    // (a NaN duration, text that is not UTF-8) hashes by its id alone: equal mappings fail
    // alike, so they still hash alike, and a hash must not throw.
    const MouseMapping& mapping = *slot.action.mouseMapping();
    try {
      h = 0x51ED27u ^ std::hash<std::string>{}(mapping.toJson().dump());
    } catch (const std::exception&) {
      h = 0x51ED28u ^ std::hash<Uuid>{}(mapping.id);
    }
  }
  return h * 0x9E3779B97F4A7C15ull ^ std::hash<std::string>{}(slot.name);
}

std::vector<RadialWheelSlot> defaultRadialWheelSlots() {
  std::vector<RadialWheelSlot> slots;
  for (const auto& command : WindowRadialGeometry::commands()) {
    slots.push_back({RadialWheelSlot::Action::window(command), ""});
  }
  return slots;
}

}  // namespace corvane
