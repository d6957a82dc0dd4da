#include "platform/sim/SimChildProcesses.h"

namespace corvane::sim {

using platform::ProcessOutcome;
using platform::ProcessRequest;

ProcessOutcome SimChildProcesses::answer(const ProcessRequest& request) const {
  const Script* any = nullptr;
  for (const auto& s : scripts_) {
    if (s.executable != request.executable) continue;
    if (s.arguments && *s.arguments == request.arguments) return s.outcome;
    if (!s.arguments) any = &s;
  }
  if (any) return any->outcome;
  ProcessOutcome missing;
  missing.launchError = "The file \"" + request.executable.filename().string() + "\" doesn't exist.";
  return missing;
}

ProcessOutcome SimChildProcesses::run(const ProcessRequest& request) {
  std::scoped_lock guard(lock);
  records_.push_back({request, true});
  auto outcome = answer(request);
  if (!request.captureOutput) {
    outcome.standardOutput.clear();
    outcome.standardError.clear();
  }
  return outcome;
}

platform::ProcessLaunch SimChildProcesses::launch(const ProcessRequest& request) {
  std::scoped_lock guard(lock);
  records_.push_back({request, false});
  const auto outcome = answer(request);
  return {outcome.launched, outcome.launchError};
}

void SimChildProcesses::script(std::filesystem::path executable, std::optional<std::vector<std::string>> arguments,
                               ProcessOutcome outcome) {
  std::scoped_lock guard(lock);
  std::erase_if(scripts_, [&](const Script& s) { return s.executable == executable && s.arguments == arguments; });
  scripts_.push_back({std::move(executable), std::move(arguments), std::move(outcome)});
}

void SimChildProcesses::scriptSuccess(std::filesystem::path executable, std::string standardOutput) {
  ProcessOutcome outcome;
  outcome.launched = true;
  outcome.standardOutput = std::move(standardOutput);
  script(std::move(executable), std::nullopt, std::move(outcome));
}

std::vector<SimChildProcesses::Record> SimChildProcesses::records() const {
  std::scoped_lock guard(lock);
  return records_;
}

}  // namespace corvane::sim
