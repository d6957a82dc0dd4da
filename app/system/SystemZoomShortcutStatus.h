#pragma once
// Whether the system's Zoom keyboard shortcuts (which the screen-zoom actions post) are on,
// read from the accessibility settings, and the decisions of the mapping editor's prerequisite
// strip and zoom-aware save button. The widgets draw what `SystemZoomPrerequisitePresentation`
// says.

#include <string>

#include "platform/Host.h"

namespace corvane {

enum class SystemZoomKeyboardShortcutStatus { enabled, disabled, unknown };

// Where the host reads the desktop's own zoom setting (GNOME, KDE Plasma), its answer; else
// "closeViewHotkeysEnabled" of "com.apple.universalaccess": a number (or boolean) answers
// enabled or disabled; anything else, or nothing, unknown.
SystemZoomKeyboardShortcutStatus readSystemZoomShortcutStatus(platform::Host& host);

// Opens the Zoom settings: the desktop's own where the host has them (nothing where it knows of
// none), else the Zoom settings falling back to the Accessibility settings.
void openZoomSettings(platform::Host& host);
// Whether there are Zoom settings to open.
bool canOpenZoomSettings(platform::Host& host);

struct SystemZoomPrerequisitePresentation {
  std::string symbol;     // "checkmark.circle.fill", "exclamationmark.triangle.fill", "info.circle.fill"
  std::string colorRole;  // "green", "orange", "secondary"
  std::string titleKey;
  std::string detailKey;  // empty for enabled
  bool showsOpenSettingsButton = false;
  bool operator==(const SystemZoomPrerequisitePresentation&) const = default;
};
// `canOpenSettings` false: no button leads to settings that do not exist.
SystemZoomPrerequisitePresentation systemZoomPrerequisitePresentation(SystemZoomKeyboardShortcutStatus status,
                                                                      bool canOpenSettings = true);

// The save button of a mapping: saves at once unless the mapping needs the shortcut and it is
// not known to be on; then the alert asks (open settings, save anyway, cancel).
class SystemZoomAwareSave {
 public:
  enum class AlertChoice { openSettings, saveAnyway, cancel };

  SystemZoomAwareSave(platform::Host& host, bool requiresSystemZoomShortcut, std::function<void()> save);

  // Whether the mapping being saved uses screen zoom; an editor changes it as its draft changes.
  void setRequiresSystemZoomShortcut(bool required) { requires_ = required; }
  bool requiresSystemZoomShortcut() const { return requires_; }

  void press();
  bool showsPrerequisiteAlert() const { return showsAlert_; }
  SystemZoomKeyboardShortcutStatus status() const { return status_; }
  // "zoom.prerequisite.alert.disabledMessage" or "zoom.prerequisite.alert.unknownMessage".
  std::string alertMessageKey() const;
  // The alert offers to open the Zoom settings only where there are some.
  bool alertOffersSettings() const { return canOpenZoomSettings(host_); }
  void choose(AlertChoice choice);

 private:
  platform::Host& host_;
  bool requires_;
  std::function<void()> save_;
  SystemZoomKeyboardShortcutStatus status_ = SystemZoomKeyboardShortcutStatus::unknown;
  bool showsAlert_ = false;
};

}  // namespace corvane
