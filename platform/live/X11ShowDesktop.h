#pragma once
// The window manager's show-desktop state on an X display (EWMH `_NET_SHOWING_DESKTOP` on the
// root window): every window out of the way for the desktop, or all back. What a desktop's own
// Show Desktop turns over; the program turns it over where it cannot read that key.

#include <optional>

#include "platform/WindowServer.h"

namespace corvane::live {

class X11Connection;

// Whether the desktop is shown now; none where the window manager keeps no such state (it does
// not list the property as supported).
std::optional<bool> showingDesktop(X11Connection& connection);

// Asks the window manager to turn the state over: done once it has, failed when it did not within
// `settleSeconds`, not offered where it keeps no such state.
platform::SpaceRequest toggleShowingDesktop(X11Connection& connection, double settleSeconds = 1.0);

}  // namespace corvane::live
