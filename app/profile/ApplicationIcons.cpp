#include "app/profile/ApplicationIcons.h"

#include <algorithm>
#include <set>

#include "core/foundation/Text.h"

namespace corvane {

namespace application_icons {

std::unique_ptr<ApplicationIconCache>& installedCache() {
  static std::unique_ptr<ApplicationIconCache> cache;
  return cache;
}

}  // namespace application_icons

void ApplicationIconCache::install(const platform::Workspace& workspace) {
  application_icons::installedCache() = std::make_unique<ApplicationIconCache>(workspace);
}

ApplicationIconCache* ApplicationIconCache::shared() { return application_icons::installedCache().get(); }

std::optional<platform::Image> applicationIconForBundleIdentifier(const std::string& bundleIdentifier) {
  ApplicationIconCache* cache = ApplicationIconCache::shared();
  if (!cache) return std::nullopt;
  return cache->icon(bundleIdentifier);
}

ScopedApplicationIconCache::ScopedApplicationIconCache(const platform::Workspace& workspace)
    : previous_(std::move(application_icons::installedCache())) {
  application_icons::installedCache() = std::make_unique<ApplicationIconCache>(workspace);
}

ScopedApplicationIconCache::~ScopedApplicationIconCache() {
  application_icons::installedCache() = std::move(previous_);
}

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
  std::vector<std::string> ids;
  for (const auto& app : workspace.runningApplications()) {
    if (app.isTerminated || app.activationPolicy != platform::ActivationPolicy::regular) continue;
    if (!app.bundleIdentifier || app.bundleIdentifier->empty() || app.processIdentifier == own.processIdentifier) continue;
    if (own.bundleIdentifier && *app.bundleIdentifier == *own.bundleIdentifier) continue;
    // Only applications: a process is one when its bundle is an ".app" bundle or, on a desktop
    // of desktop entries, the ".desktop" entry that launches it.
    const std::string kind = app.bundleURL ? text::lowercased(app.bundleURL->extension().string()) : std::string();
    if (kind != ".app" && kind != ".desktop") continue;
    // One entry per application, whatever the letter case of its identifier: the first listed.
    std::string id = text::lowercased(*app.bundleIdentifier);
    if (!seen.insert(id).second) continue;
    std::string name;
    if (app.localizedName) {
      name = *app.localizedName;
    } else {
      name = app.bundleURL->filename().string();
      if (kind == ".desktop") {
        name = app.bundleURL->stem().string();
      } else {
        for (size_t at = name.find(".app"); at != std::string::npos; at = name.find(".app")) name.erase(at, 4);
      }
    }
    out.push_back({*app.bundleIdentifier, std::move(name), *app.bundleURL});
    ids.push_back(std::move(id));
  }
  // By name without regard to case, then by identifier.
  std::vector<size_t> order(out.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<std::string> keys;
  for (const auto& entry : out) keys.push_back(text::folded(entry.name, text::FoldOptions{true, false, false}));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (keys[a] != keys[b]) return keys[a] < keys[b];
    return ids[a] < ids[b];
  });
  std::vector<RunningApplicationEntry> sorted;
  for (size_t i : order) sorted.push_back(std::move(out[i]));
  return sorted;
}

}  // namespace corvane
