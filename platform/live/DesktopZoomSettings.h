#pragma once
// The zoom setting of the desktop the program runs in, for the screen-zoom prerequisite: GNOME
// keeps the magnifier's zoom-in and zoom-out keys in its settings (read with gsettings), KDE
// Plasma its zoom effect and the effect's keys in kwinrc and kglobalshortcutsrc (read with
// kreadconfig6 or kreadconfig5). Any other desktop, or a setting that cannot be read, is
// unknown. Qt-free: the programs run through the host's child processes.

#include <optional>
#include <string>

#include "platform/DesktopZoom.h"
#include "platform/Processes.h"
#include "platform/live/XdgPaths.h"

namespace corvane::live {

enum class ZoomDesktop { gnome, kde, other };

// By XDG_CURRENT_DESKTOP, a colon-separated list ("ubuntu:GNOME", "KDE").
ZoomDesktop zoomDesktop(const std::optional<std::string>& currentDesktop);

// gsettings' answers for magnifier-zoom-in and magnifier-zoom-out (a list of accelerators, or
// one in older releases); none when it could not be read.
platform::DesktopZoomShortcutState gnomeZoomShortcutState(const std::optional<std::string>& zoomIn,
                                                          const std::optional<std::string>& zoomOut);
// kreadconfig's answers for the zoom effect's switch ("true", "false", empty when never set:
// the effect is on by default) and its zoom-in and zoom-out entries ("Meta+=\tMeta++,…").
platform::DesktopZoomShortcutState kdeZoomShortcutState(const std::optional<std::string>& effectEnabled,
                                                        const std::optional<std::string>& zoomIn,
                                                        const std::optional<std::string>& zoomOut);

class LiveDesktopZoomSettings final : public platform::DesktopZoomSettings {
 public:
  LiveDesktopZoomSettings(platform::ChildProcesses& processes, const Environment& environment);

  platform::DesktopZoomShortcutState zoomShortcuts() override;
  bool canOpenZoomSettings() const override { return desktop_ != ZoomDesktop::other; }
  bool openZoomSettings() override;

 private:
  // A program's standard output when it ran and succeeded.
  std::optional<std::string> read(const std::string& program, const std::vector<std::string>& arguments);
  std::optional<std::string> readKdeConfig(const std::string& file, const std::string& group, const std::string& key);

  platform::ChildProcesses& processes_;
  ZoomDesktop desktop_;
};

}  // namespace corvane::live
