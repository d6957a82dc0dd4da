#pragma once
// The desktop's views as GNOME Shell and KDE Plasma publish them on the session bus. Whichever
// desktop owns its name there is asked:
// - GNOME Shell: the overview through its OverviewActive property (turned over: the overview
//   closes when it is showing). Its application grid (ShowApplications) and its search
//   (FocusSearch) are the shell's to open for its own settings and media keys only; an outside
//   program's call is refused, so none is made. It publishes no call for its notification list.
// - KDE Plasma: the overview as KWin's "Overview" action, invoked through the global shortcuts
//   service (whatever key the user gave it; where the effect is switched off there is no such
//   action and nothing is done), the application launcher through plasmashell's
//   activateLauncherMenu, the search through KRunner's toggleDisplay. It publishes no call for
//   its notification list either.
// What cannot be asked says why, so that the caller can say it once.
//
// Main thread; every call waits for its answer within its time-out.

#include <optional>
#include <string>

#include "platform/DesktopShell.h"

namespace corvane::live {

class LiveDesktopShell final : public platform::DesktopShell {
 public:
  struct Options {
    // The session bus, by its address; none: the process's; "": none.
    std::optional<std::string> sessionBus;
    double callTimeoutSeconds = 2.0;
  };

  LiveDesktopShell() = default;
  explicit LiveDesktopShell(Options options) : options_(std::move(options)) {}

  platform::DesktopViewReply toggle(platform::DesktopView view) override;

 private:
  Options options_;
};

}  // namespace corvane::live
