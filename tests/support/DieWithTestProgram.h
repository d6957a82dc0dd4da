#pragma once
// For a server or peer a test starts: called in the child between fork and exec, it has the child
// killed when the thread that started it ends (PR_SET_PDEATHSIG), so that a test program that
// crashes, hangs and is killed, or is stopped leaves no server running with init as its parent.
// Async-signal-safe; the child ends at once if its parent is already gone.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace corvane::test_support {

inline void dieWithTestProgram(pid_t testProgram) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != testProgram) ::_exit(127);
}

}  // namespace corvane::test_support
