#pragma once
// The end of the program's run, after its main loop has returned: the one order every caller
// (the program's main and its tests) follows.

#include <functional>

namespace corvane {

class AppModel;

// Long enough for the wheel restores' own 2 s bound and for the device sessions' last requests,
// each of which ends on its own time-out when a device stays silent.
inline constexpr double kShutdownBound = 6.0;

// Runs the main queue's work until `done` answers true or the seconds have passed; answers
// whether `done` was reached. The back-end's (the live one turns the Qt event loop).
using MainQueueTurner = std::function<bool(const std::function<bool()>& done, double timeoutSeconds)>;

// Main thread, after the main loop returned. Prepares the model for termination, then keeps the
// main queue turning (device replies reach the sessions only through it) until every device
// session has stopped and every restore has ended or its bound passed, at most `bound` seconds,
// and finally lets the diagnostics reach their files. False when the bound ran out first. The
// model and the host may be destroyed afterwards.
bool shutDownAfterMainLoop(AppModel& model, const MainQueueTurner& turnMainQueue, double bound = kShutdownBound);

}  // namespace corvane
