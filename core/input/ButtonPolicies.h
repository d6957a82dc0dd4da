#pragma once
// Small shared decisions about buttons: the multi-click window, what an unmapped button does,
// which extra controls the button list shows, application rotation steps, and where the
// menu-bar item, Dock icon and window switching are allowed.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/config/DeviceIdentity.h"
#include "core/config/MappingAction.h"
#include "core/config/MouseTrigger.h"
#include "core/vocabulary/RegisteredPhysicalControl.h"
#include "core/vocabulary/TrackpadGesture.h"

namespace corvane {

struct ButtonClickWindow {
  double downTime = 0;
  double interval = 0;

  // A negative or non-finite interval becomes 0.
  static ButtonClickWindow make(double downTime, double interval);

  double deadline() const { return downTime + interval; }
  bool accepts(double downAt) const;
  double remaining(double at) const;

  bool operator==(const ButtonClickWindow&) const = default;
};

namespace ButtonDefaultMappingPolicy {
MappingAction action(int64_t button, const std::map<int64_t, std::string>& specialKeys);
bool isDefault(const MappingAction& action, const MappingAction& defaultAction);
bool owns(const MouseTrigger& trigger, int64_t button);
}  // namespace ButtonDefaultMappingPolicy

namespace ButtonControlPresentation {
std::vector<RegisteredPhysicalControl> extendedControls(const std::vector<RegisteredPhysicalControl>& controls,
                                                        const DeviceIdentity& device,
                                                        const std::set<PhysicalControlAddress>& mappedAddresses);
}

struct ApplicationRotationSteps {
  double pending = 0;
  double previousSign = 0;
  std::optional<double> lastStep;

  // +1 or -1 when a step is due.
  std::optional<int> consume(double degrees, double at);
};

namespace ApplicationEntryPointVisibility {
inline bool permits(bool menuBarVisible, bool dockIconVisible) { return menuBarVisible || dockIconVisible; }
inline bool canHideMenuBar(bool dockIconVisible) { return dockIconVisible; }
inline bool canHideDockIcon(bool menuBarVisible) { return menuBarVisible; }
}  // namespace ApplicationEntryPointVisibility

enum class ApplicationWindowSwitchScope { dockOnly, mouse };
bool allows(ApplicationWindowSwitchScope scope, TrackpadRegion region, bool hasWindow);

}  // namespace corvane
