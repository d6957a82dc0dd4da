#include "core/config/RadialWheelConfiguration.h"

#include "core/vocabulary/WindowRadialGeometry.h"

namespace corvane {

std::vector<WindowPanelCommand> slotCommands(const std::vector<RadialWheelSlot>& slots, int64_t base) {
  std::vector<WindowPanelCommand> out;
  out.reserve(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    out.push_back(slots[i].windowCommand().value_or(WindowPanelCommand::radialAction(base + static_cast<int64_t>(i))));
  }
  return out;
}

bool RadialWheelConfiguration::isValid() const {
  if (slots.size() != slotCount || secondarySlots.size() != secondarySlotCount) return false;
  for (const auto& slot : slots) {
    if (!slot.isValid()) return false;
  }
  for (const auto& slot : secondarySlots) {
    if (!slot.isValid()) return false;
  }
  return true;
}

std::vector<WindowPanelCommand> RadialWheelConfiguration::commands() const {
  if (!isValid()) return {WindowRadialGeometry::commands().begin(), WindowRadialGeometry::commands().end()};
  return slotCommands(slots, 0);
}

std::vector<WindowPanelCommand> RadialWheelConfiguration::secondaryCommands() const {
  if (!isValid()) {
    return {WindowRadialGeometry::compactCommands().begin(), WindowRadialGeometry::compactCommands().end()};
  }
  return slotCommands(secondarySlots, static_cast<int64_t>(slotCount));
}

std::optional<MouseMapping> RadialWheelConfiguration::mapping(int64_t index) const {
  const auto& list = index < static_cast<int64_t>(slotCount) ? slots : secondarySlots;
  const int64_t position = index < static_cast<int64_t>(slotCount) ? index : index - static_cast<int64_t>(slotCount);
  if (position < 0 || position >= static_cast<int64_t>(list.size())) return std::nullopt;
  const RadialWheelSlot& slot = list[static_cast<size_t>(position)];
  const MouseMapping* m = slot.action.mouseMapping();
  if (!m || !slot.isValid()) return std::nullopt;
  return *m;
}

std::vector<RadialWheelSlot> RadialWheelConfiguration::defaultSecondarySlots() {
  std::vector<RadialWheelSlot> out;
  for (const auto& command : WindowRadialGeometry::compactCommands()) {
    out.push_back({RadialWheelSlot::Action::window(command), ""});
  }
  return out;
}

RadialWheelConfiguration RadialWheelConfiguration::fromJson(const JsonIn& in) {
  in.requireObject();
  RadialWheelConfiguration c;
  c.slots = in.required<std::vector<RadialWheelSlot>>("slots");
  auto secondary = in.optional<std::vector<RadialWheelSlot>>("secondarySlots");
  c.secondarySlots = secondary ? std::move(*secondary) : defaultSecondarySlots();
  return c;
}

Json RadialWheelConfiguration::toJson() const {
  return Json{{"slots", corvane::toJson(slots)}, {"secondarySlots", corvane::toJson(secondarySlots)}};
}

size_t hashValue(const RadialWheelConfiguration& configuration) {
  size_t h = 0;
  for (const auto& s : configuration.slots) h = h * 31 + hashValue(s);
  h = h * 31 + configuration.slots.size();
  for (const auto& s : configuration.secondarySlots) h = h * 31 + hashValue(s);
  return h;
}

}  // namespace corvane
