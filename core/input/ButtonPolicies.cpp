#include "core/input/ButtonPolicies.h"

#include <algorithm>
#include <cmath>

#include "core/devices/HIDControlRecovery.h"

namespace corvane {

ButtonClickWindow ButtonClickWindow::make(double downTime, double interval) {
  return {downTime, std::isfinite(interval) && interval > 0 ? interval : 0};
}

bool ButtonClickWindow::accepts(double time) const {
  return std::isfinite(time) && std::isfinite(downTime) && downTime <= time && time <= deadline();
}

double ButtonClickWindow::remaining(double time) const {
  const double end = deadline();
  if (!std::isfinite(time) || !std::isfinite(end)) return 0;
  return std::max(0.0, end - time);
}

MappingAction ButtonDefaultMappingPolicy::action(int64_t button, const std::map<int64_t, std::string>& specialKeys) {
  auto it = specialKeys.find(button);
  const std::string key = it == specialKeys.end() ? std::string() : it->second;
  // Those buttons drive device features, not clicks.
  if (key == "button.gesture" || key == "button.smartShift") return MappingAction::noAction();
  switch (button) {
    case 1: return MappingAction::mouse(MouseOutputAction::leftClick);
    case 2: return MappingAction::mouse(MouseOutputAction::rightClick);
    case 3: return MappingAction::mouse(MouseOutputAction::middleClick);
    case 4: return MappingAction::systemControl(SystemControlAction::back);
    case 5: return MappingAction::systemControl(SystemControlAction::forward);
    case 31: return MappingAction::scroll(ScrollDirection::left);
    case 32: return MappingAction::scroll(ScrollDirection::right);
    default: return MappingAction::noAction();
  }
}

bool ButtonDefaultMappingPolicy::isDefault(const MappingAction& action, const MappingAction& defaultAction) {
  if (action == defaultAction) return true;
  auto* click = action.getIf<MappingAction::MouseClick>();
  auto* mouse = defaultAction.getIf<MappingAction::Mouse>();
  if (!click || !mouse) return false;
  const MouseClickSpec& spec = click->value;
  return spec.method == MouseClickMethod::single && spec.modifiers.isEmpty() && !spec.characterKey &&
         spec.action == mouse->value;
}

bool ButtonDefaultMappingPolicy::owns(const MouseTrigger& trigger, int64_t button) {
  if (trigger.sourceButton != button || !trigger.modifiers.isEmpty()) return false;
  return !trigger.chordButton || isWheelDirectionControl(*trigger.chordButton);
}

std::vector<RegisteredPhysicalControl> ButtonControlPresentation::extendedControls(
    const std::vector<RegisteredPhysicalControl>& controls, const DeviceIdentity& device,
    const std::set<PhysicalControlAddress>& mappedAddresses) {
  const auto visibleList = device.visibleButtonMappingControls();
  const std::set<int64_t> visible(visibleList.begin(), visibleList.end());
  std::vector<RegisteredPhysicalControl> shown;
  for (const auto& c : controls) {
    bool show = false;
    switch (c.source) {
      case PhysicalControlRegistrationSource::canonicalHID: show = false; break;
      case PhysicalControlRegistrationSource::standardHID: {
        const auto& usage = c.control.descriptor.usage;
        if (usage && LogitechControlConfigurationPolicy::isGestureFallback(*usage, device, false)) {
          show = false;
        } else if (mappedAddresses.contains(c.address)) {
          show = true;
        } else {
          show = std::none_of(c.control.legacyAliases.begin(), c.control.legacyAliases.end(),
                              [&](const LegacyControlAlias& a) { return visible.contains(a.buttonNumber); });
        }
        break;
      }
      case PhysicalControlRegistrationSource::verifiedRawLearning: show = true; break;
      case PhysicalControlRegistrationSource::vendorAdapter: show = c.control.kind == PhysicalControlKind::tilt; break;
    }
    if (show) shown.push_back(c);
  }
  return shown;
}

std::optional<int> ApplicationRotationSteps::consume(double degrees, double time) {
  if (degrees == 0 || !std::isfinite(degrees) || !std::isfinite(time)) return std::nullopt;
  const double sign = degrees > 0 ? 1 : -1;
  double start = pending;
  if (sign != previousSign) {
    previousSign = sign;
    start = 0;
  }
  pending = std::clamp(start + degrees, -16.0, 16.0);
  if (std::abs(pending) < 8) return std::nullopt;
  if (lastStep && time >= *lastStep && time - *lastStep < 0.12) return std::nullopt;
  pending = std::fmod(pending, 8.0);
  lastStep = time;
  return static_cast<int>(sign);
}

bool allows(ApplicationWindowSwitchScope scope, TrackpadRegion region, bool hasWindow) {
  if (region == TrackpadRegion::dock) return true;
  return scope == ApplicationWindowSwitchScope::mouse && hasWindow;
}

}  // namespace corvane
