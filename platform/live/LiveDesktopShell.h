#pragma once
// The desktop's views as GNOME Shell and KDE Plasma publish them on the session bus. Whichever
// desktop owns its name there is asked:
// - GNOME Shell: the overview through its OverviewActive property (turned over: the overview
//   closes when it is showing). Its application grid (ShowApplications) and its search
//   (FocusSearch) are the shell's to open for its own settings and media keys only; an outside
//   program's call is refused, so none is made. It publishes no call for the current
//   application's windows nor for its notification list.
// - KDE Plasma: the overview as KWin's "Overview" action and the current application's windows
//   as its "ExposeClass" action, invoked through the global shortcuts service (whatever key the
//   user gave them; where their effect is switched off there is no such action and nothing is
//   done), the application launcher through plasmashell's activateLauncherMenu, the search
//   through KRunner's toggleDisplay. It publishes no call for its notification list either.
// The desktop is the one the session names first among GNOME and KDE in XDG_CURRENT_DESKTOP (a
// colon-separated list, such as "ubuntu:GNOME"). KDE Plasma switches to the next keyboard layout
// through its keyboard layouts service (org.kde.keyboard's /Layouts, switchToNextLayout).
// What cannot be asked says why, so that the caller can say it once.
//
// Main thread; every call waits for its answer within its time-out.

#include <optional>
#include <string>
#include <string_view>

#include "platform/DesktopShell.h"

namespace corvane::live {

class LiveDesktopShell final : public platform::DesktopShell {
 public:
  struct Options {
    // The session bus, by its address; none: the process's; "": none.
    std::optional<std::string> sessionBus;
    double callTimeoutSeconds = 2.0;
    // The session's XDG_CURRENT_DESKTOP; none: the process's environment.
    std::optional<std::string> currentDesktop;
  };

  LiveDesktopShell() = default;
  explicit LiveDesktopShell(Options options) : options_(std::move(options)) {}

  platform::DesktopViewReply toggle(platform::DesktopView view) override;
  platform::DesktopKind desktop() const override;
  platform::DesktopViewReply switchToNextKeyboardLayout() override;

  // The desktop an XDG_CURRENT_DESKTOP value names: its first entry that is GNOME's or KDE's.
  static platform::DesktopKind desktopNamed(std::string_view xdgCurrentDesktop);

 private:
  Options options_;
};

}  // namespace corvane::live
