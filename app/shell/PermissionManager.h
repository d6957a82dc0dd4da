#pragma once
// The two permissions the engines need (Accessibility and Input Monitoring), read from the
// host on request and published. A grant first seen by a flagged refresh (the running poll) is
// `needsRestart`: the engines start with it, and the settings window asks for a relaunch.
// Where the host grants them in no settings pane, a refused request opens nothing and shows no
// drag guide. Main thread only; the manager owns no timer (the model polls it).

#include <cstdint>
#include <optional>
#include <string>

#include "core/foundation/Geometry.h"
#include "core/foundation/Published.h"

namespace corvane::platform {
class Permissions;
class Workspace;
enum class PermissionGrantRoute;
}  // namespace corvane::platform

namespace corvane {

enum class PermissionKind { accessibility, inputMonitoring };

// Where the permission drag guide is shown (ui/shell implements it). The anchor is the frame of
// the window that was key when the request was made, in the top-left space.
class PermissionGuidePort {
 public:
  virtual ~PermissionGuidePort() = default;
  virtual std::optional<PermissionKind> visiblePermission() const = 0;
  virtual void show(PermissionKind permission, std::optional<Rect> anchor) = 0;
  virtual void hide() = 0;
  // The frame of the program's key window right now, none without one.
  virtual std::optional<Rect> keyWindowFrame() const = 0;
};

class PermissionManager final {
 public:
  enum class Status : uint8_t { granted, deniedOrNotGranted, needsRestart, unknown };

  static constexpr const char* kAccessibilityPaneURL =
      "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
  static constexpr const char* kInputMonitoringPaneURL =
      "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent";
  static constexpr const char* kSecurityPaneURL = "x-apple.systempreferences:com.apple.preference.security";

  PermissionManager(platform::Permissions& permissions, platform::Workspace& workspace);
  PermissionManager(const PermissionManager&) = delete;
  PermissionManager& operator=(const PermissionManager&) = delete;

  Published<Status> accessibilityStatus{Status::unknown};
  Published<Status> inputMonitoringStatus{Status::unknown};

  // Set by the shell; without one no guide is shown.
  PermissionGuidePort* guide = nullptr;

  void refresh(bool newGrantsNeedRestart);
  void requestAccessibility();
  void requestInputMonitoring();
  // Opens a pane of the privacy settings; nothing where the host grants no permission in a
  // settings pane (its onboarding says what to do instead).
  void openPrivacySettings(const std::string& url);
  platform::PermissionGrantRoute grantRoute() const;
  // What this system lacks for a permission to be granted at all (the input devices' folder,
  // the uinput node), by path; none where it has it or cannot say.
  std::optional<std::string> missingInputDeviceFolder() const;
  std::optional<std::string> missingUinputNode() const;

  bool hasRequiredPermissions() const;
  bool needsRestart() const;

  static Status nextStatus(bool reported, Status old, bool newGrantsNeedRestart);
  static bool isPresent(Status status) { return status == Status::granted || status == Status::needsRestart; }

 private:
  bool hasPrivacyPanes() const;
  platform::Permissions& permissions_;
  platform::Workspace& workspace_;
};

}  // namespace corvane
