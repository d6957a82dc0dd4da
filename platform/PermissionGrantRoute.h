#pragma once
// Where a user grants the two permissions. Most systems grant them in panes of their privacy
// settings, which the program opens; a system whose permissions are the access rights of the
// kernel's input devices (reading the event nodes, writing uinput) grants them with a device
// rule or group membership from the next login, and no settings page exists to open. Its
// permissions say so by also being a `PermissionGrantGuide`.

#include <optional>
#include <string>

#include "platform/SystemServices.h"

namespace corvane::platform {

enum class PermissionGrantRoute { privacySettings, inputDeviceAccess };

class PermissionGrantGuide {
 public:
  virtual ~PermissionGrantGuide() = default;
  virtual PermissionGrantRoute grantRoute() const = 0;
  // What no rule or group can grant because this system lacks it: the input devices' folder
  // (nothing to read: input monitoring) or the uinput node (nowhere to post: Accessibility),
  // by path; none when it is there.
  virtual std::optional<std::string> missingInputDeviceFolder() const { return std::nullopt; }
  virtual std::optional<std::string> missingUinputNode() const { return std::nullopt; }
};

inline const PermissionGrantGuide* grantGuideOf(const Permissions& permissions) {
  return dynamic_cast<const PermissionGrantGuide*>(&permissions);
}

inline PermissionGrantRoute grantRouteOf(const Permissions& permissions) {
  const auto* guide = grantGuideOf(permissions);
  return guide ? guide->grantRoute() : PermissionGrantRoute::privacySettings;
}

}  // namespace corvane::platform
