#pragma once
// Simulated child processes: nothing is ever executed. A test scripts the answer of a program
// (for one exact argument list, or for any arguments); every request is recorded. A program
// without a script cannot be started, as on a machine that lacks it.

#include <mutex>
#include <optional>
#include <vector>

#include "platform/Processes.h"

namespace corvane::sim {

class SimChildProcesses final : public platform::ChildProcesses {
 public:
  struct Record {
    platform::ProcessRequest request;
    bool waited = false;  // run (true) or launch (false)
    bool operator==(const Record&) const = default;
  };

  platform::ProcessOutcome run(const platform::ProcessRequest& request) override;
  platform::ProcessLaunch launch(const platform::ProcessRequest& request) override;

  // The answer for this program; `arguments` none matches any argument list. A later script for
  // the same program and arguments replaces the earlier one; an exact match wins over any.
  void script(std::filesystem::path executable, std::optional<std::vector<std::string>> arguments,
              platform::ProcessOutcome outcome);
  // Exit status 0 and this output.
  void scriptSuccess(std::filesystem::path executable, std::string standardOutput = {});

  std::vector<Record> records() const;

 private:
  platform::ProcessOutcome answer(const platform::ProcessRequest& request) const;
  struct Script {
    std::filesystem::path executable;
    std::optional<std::vector<std::string>> arguments;
    platform::ProcessOutcome outcome;
  };
  mutable std::mutex lock;
  std::vector<Script> scripts_;
  std::vector<Record> records_;
};

}  // namespace corvane::sim
