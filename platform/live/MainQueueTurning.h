#pragma once
// Turning the live main queue after QCoreApplication::exec() has returned: for the end of a run,
// when work still in flight (device sessions stopping, restores) needs the main queue.

#include <functional>

namespace corvane::live {

// Main thread, outside any main-queue work: runs the Qt event loop (and so the main queue's work
// as it falls due) in short nested slices until `done` answers true or `timeoutSeconds` have
// passed; answers whether `done` was reached. Objects that work let go with deleteLater() on
// the way are deleted after each slice.
bool runMainQueueUntil(const std::function<bool()>& done, double timeoutSeconds);

}  // namespace corvane::live
