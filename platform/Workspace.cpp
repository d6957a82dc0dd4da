#include "platform/Workspace.h"

namespace corvane::platform {

std::optional<RunningApplication> Workspace::runningApplication(int32_t processIdentifier) const {
  for (auto& application : runningApplications())
    if (application.processIdentifier == processIdentifier) return application;
  return std::nullopt;
}

std::vector<RunningApplication> Workspace::runningApplications(const std::string& bundleIdentifier) const {
  std::vector<RunningApplication> found;
  for (auto& application : runningApplications())
    if (application.bundleIdentifier == bundleIdentifier) found.push_back(std::move(application));
  return found;
}

}  // namespace corvane::platform
