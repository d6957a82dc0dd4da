#include "core/config/WindowGridConfiguration.h"

#include "core/config/RadialWheelConfiguration.h"
#include "core/vocabulary/WindowManagementGeometry.h"

namespace corvane {

namespace {
template <class Commands>
std::vector<RadialWheelSlot> windowSlots(const Commands& commands) {
  std::vector<RadialWheelSlot> out;
  out.reserve(commands.size());
  for (const auto& command : commands) out.emplace_back(RadialWheelSlot{RadialWheelSlot::Action::window(command), ""});
  return out;
}
}  // namespace

const std::vector<RadialWheelSlot>& WindowGridConfiguration::defaultSlots() {
  static const std::vector<RadialWheelSlot> slots = [] {
    std::vector<WindowPanelCommand> commands;
    for (const auto& cell : WindowManagementGeometry::cells()) commands.push_back(cell.command);
    return windowSlots(commands);
  }();
  return slots;
}

const std::vector<RadialWheelSlot>& WindowGridConfiguration::defaultSecondarySlots() {
  static const std::vector<RadialWheelSlot> slots = windowSlots(WindowManagementGeometry::defaultSecondaryCommands());
  return slots;
}

bool WindowGridConfiguration::isValid() const {
  if (slots.size() != slotCount || secondarySlots.size() != secondarySlotCount) return false;
  if (slots[fixedSlotIndex] != defaultSlots()[fixedSlotIndex]) return false;
  if (secondarySlots[fixedSecondarySlotIndex] != defaultSecondarySlots()[fixedSecondarySlotIndex]) return false;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (i != fixedSlotIndex && !slots[i].isValid()) return false;
  }
  for (size_t i = 0; i < secondarySlots.size(); ++i) {
    if (i != fixedSecondarySlotIndex && !secondarySlots[i].isValid()) return false;
  }
  return true;
}

std::vector<WindowPanelCommand> WindowGridConfiguration::commands() const {
  return slotCommands(isValid() ? slots : defaultSlots(), 0);
}

std::vector<WindowPanelCommand> WindowGridConfiguration::secondaryCommands() const {
  return slotCommands(isValid() ? secondarySlots : defaultSecondarySlots(), static_cast<int64_t>(slotCount));
}

std::optional<MouseMapping> WindowGridConfiguration::mapping(int64_t index) const {
  if (!isValid() || index < 0 || index > 23) return std::nullopt;
  const RadialWheelSlot& slot = index < static_cast<int64_t>(slotCount)
                                    ? slots[static_cast<size_t>(index)]
                                    : secondarySlots[static_cast<size_t>(index) - slotCount];
  if (const MouseMapping* m = slot.action.mouseMapping()) return *m;
  return std::nullopt;
}

bool WindowGridConfiguration::isEditable(int64_t index, bool secondary) {
  if (secondary) return index >= 0 && index <= 8 && index != static_cast<int64_t>(fixedSecondarySlotIndex);
  return index >= 0 && index <= 14 && index != static_cast<int64_t>(fixedSlotIndex);
}

WindowGridConfiguration WindowGridConfiguration::fromJson(const JsonIn& in) {
  in.requireObject();
  WindowGridConfiguration c;
  c.slots = in.required<std::vector<RadialWheelSlot>>("slots");
  auto secondary = in.optional<std::vector<RadialWheelSlot>>("secondarySlots");
  c.secondarySlots = secondary ? std::move(*secondary) : defaultSecondarySlots();
  return c;
}

Json WindowGridConfiguration::toJson() const {
  return Json{{"slots", corvane::toJson(slots)}, {"secondarySlots", corvane::toJson(secondarySlots)}};
}

size_t hashValue(const WindowGridConfiguration& configuration) {
  size_t h = 7;
  for (const auto& s : configuration.slots) h = h * 31 + hashValue(s);
  h = h * 31 + configuration.slots.size();
  for (const auto& s : configuration.secondarySlots) h = h * 31 + hashValue(s);
  return h;
}

}  // namespace corvane
