#pragma once
// The program's one way to quit: the status item, the General page, the relaunch, the window
// commands and SIGINT/SIGTERM all end the event loop here, and the program's shutdown runs once
// after the loop returns.
//
// Qt's own application quit first asks every window to close and gives up when one refuses; the
// settings window always refuses (closing hides it), so that quit would only hide it.

namespace corvane::ui {

// Ends the running event loop with status 0 without asking the windows.
void quitApplication();

}  // namespace corvane::ui
