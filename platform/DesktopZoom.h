#pragma once
// The desktop's own screen zoom, where the program's screen-zoom actions need it: they press
// the zoom keys (Super+Alt+= and Super+Alt+-, the other system's Option-Command ones), which
// zoom only while the desktop binds its zoom to them. A host whose desktop keeps that setting
// somewhere the program can read answers here; a host without one leaves the question to the
// accessibility defaults the reference system keeps it in.

namespace corvane::platform {

enum class DesktopZoomShortcutState { on, off, unknown };

class DesktopZoomSettings {
 public:
  virtual ~DesktopZoomSettings() = default;
  // Whether the desktop zooms with the keys the program presses; unknown where it cannot tell
  // (a desktop it does not know, a setting it cannot read).
  virtual DesktopZoomShortcutState zoomShortcuts() = 0;
  // Whether there is a settings page of the desktop's zoom to open, and opening it.
  virtual bool canOpenZoomSettings() const = 0;
  virtual bool openZoomSettings() = 0;
};

}  // namespace corvane::platform
