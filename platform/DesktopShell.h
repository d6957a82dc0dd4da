#pragma once
// The desktop's own views that a built-in action asks for: its overview of the windows, its view
// of the current application's windows, its application grid (or launcher), its search and its
// notification list. Each request is a call
// the desktop publishes for other programs, never a key it may have rebound; asking again for
// a view that is showing closes it, as the other system's keys do.

#include <string>

namespace corvane::platform {

enum class DesktopView { overview, applicationWindows, applicationGrid, search, notificationList };

// The desktop the session runs, as the session names it to its programs.
enum class DesktopKind { gnome, plasma, other };

struct DesktopViewReply {
  enum class Outcome {
    asked,         // the desktop took the request
    notPublished,  // this desktop publishes no call for the view other programs may make: `reason` says why
    failed,        // the call was made and failed: `reason` is the error
    notOffered,    // this host has no desktop to ask
  };
  Outcome outcome = Outcome::notOffered;
  std::string reason;

  bool operator==(const DesktopViewReply&) const = default;
};

class DesktopShell {
 public:
  virtual ~DesktopShell() = default;
  // Main thread; waits for the desktop's answer within a time-out of its own.
  virtual DesktopViewReply toggle(DesktopView view) = 0;
  virtual DesktopKind desktop() const = 0;
  // KDE Plasma's keyboard layouts service: the next of the user's layouts, as its own switching
  // key does. Main thread; within the same time-out.
  virtual DesktopViewReply switchToNextKeyboardLayout() = 0;
};

// A host without a desktop to ask.
class NoDesktopShell final : public DesktopShell {
 public:
  DesktopViewReply toggle(DesktopView) override { return {}; }
  DesktopKind desktop() const override { return DesktopKind::other; }
  DesktopViewReply switchToNextKeyboardLayout() override { return {}; }
};

}  // namespace corvane::platform
