#pragma once
// Child processes: a program run with a list of arguments (never through a shell, so no
// argument is ever interpreted), either waited for or left to run.

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::platform {

struct ProcessRequest {
  std::filesystem::path executable;
  std::vector<std::string> arguments;
  // Collect standard output and standard error; otherwise both go to the null device.
  bool captureOutput = false;

  bool operator==(const ProcessRequest&) const = default;
};

struct ProcessOutcome {
  // False when the program could not be started; `launchError` says why.
  bool launched = false;
  std::string launchError;
  // The exit status; with `uncaughtSignal`, the signal number where the back-end knows it.
  int terminationStatus = 0;
  bool uncaughtSignal = false;
  std::string standardOutput;
  std::string standardError;

  // Started and exited normally with status 0.
  bool succeeded() const { return launched && !uncaughtSignal && terminationStatus == 0; }
  bool operator==(const ProcessOutcome&) const = default;
};

struct ProcessLaunch {
  bool launched = false;
  std::string error;
};

class ChildProcesses {
 public:
  virtual ~ChildProcesses() = default;

  // Starts the program and blocks the calling thread until it exits. Any thread.
  virtual ProcessOutcome run(const ProcessRequest& request) = 0;
  // Starts the program and returns at once; its exit status is not collected.
  virtual ProcessLaunch launch(const ProcessRequest& request) = 0;
};

}  // namespace corvane::platform
