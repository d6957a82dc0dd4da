#include "app/profile/ApplicationIcons.h"

#include <algorithm>
#include <set>

#include "core/foundation/Text.h"

namespace corvane {

std::optional<platform::Image> ApplicationIconCache::icon(const std::string& bundleIdentifier) {
  if (auto it = icons_.find(bundleIdentifier); it != icons_.end()) return it->second;
  auto location = workspace_.urlForApplication(bundleIdentifier);
  if (!location) return std::nullopt;
  auto image = workspace_.iconForFile(*location);
  if (!image) return std::nullopt;
  icons_.emplace(bundleIdentifier, *image);
  return image;
}

std::vector<RunningApplicationEntry> runningApplicationEntries(const platform::Workspace& workspace) {
  const auto own = workspace.currentApplication();
  std::set<std::string> seen;
  std::vector<RunningApplicationEntry> out;
  for (const auto& app : workspace.runningApplications()) {
    if (app.isTerminated || app.activationPolicy != platform::ActivationPolicy::regular) continue;
    if (!app.bundleIdentifier || app.processIdentifier == own.processIdentifier) continue;
    if (own.bundleIdentifier && *app.bundleIdentifier == *own.bundleIdentifier) continue;
    if (!seen.insert(*app.bundleIdentifier).second) continue;
    out.push_back({*app.bundleIdentifier, app.localizedName.value_or(*app.bundleIdentifier)});
  }
  std::stable_sort(out.begin(), out.end(), [](const RunningApplicationEntry& a, const RunningApplicationEntry& b) {
    return a.name < b.name;
  });
  return out;
}

}  // namespace corvane
