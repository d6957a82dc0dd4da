#pragma once
// Child processes through QProcess: the program and its arguments as a list, never a shell
// command line. Safe to call from any thread; run() blocks that thread until the program exits.

#include "platform/Processes.h"

namespace corvane::live {

class LiveChildProcesses final : public platform::ChildProcesses {
 public:
  platform::ProcessOutcome run(const platform::ProcessRequest& request) override;
  platform::ProcessLaunch launch(const platform::ProcessRequest& request) override;
};

}  // namespace corvane::live
