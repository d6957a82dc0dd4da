#pragma once
// The application icons of the settings pages, by bundle identifier, and the running
// applications the strip offers. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/profile/ApplicationStrip.h"
#include "platform/Image.h"
#include "platform/Workspace.h"

namespace corvane {

// Icons by bundle identifier over a workspace. What it found it keeps until emptied as a whole;
// an application not found is asked for again next time, so one installed later shows up.
class ApplicationIconCache final {
 public:
  explicit ApplicationIconCache(const platform::Workspace& workspace) : workspace_(workspace) {}
  std::optional<platform::Image> icon(const std::string& bundleIdentifier);
  size_t count() const { return icons_.size(); }
  void clear() { icons_.clear(); }

  // The program's one cache, over the host's workspace; the program installs it once at
  // start-up. None before (then no page shows an application icon).
  static void install(const platform::Workspace& workspace);
  static ApplicationIconCache* shared();

 private:
  const platform::Workspace& workspace_;
  std::map<std::string, platform::Image> icons_;
};

// The icon of the application with a bundle identifier, from the program's one cache: what every
// page that shows an application's icon by its identifier asks.
std::optional<platform::Image> applicationIconForBundleIdentifier(const std::string& bundleIdentifier);

// Replaces the program's cache with a fresh one over `workspace` for its lifetime (tests).
class ScopedApplicationIconCache {
 public:
  explicit ScopedApplicationIconCache(const platform::Workspace& workspace);
  ~ScopedApplicationIconCache();
  ScopedApplicationIconCache(const ScopedApplicationIconCache&) = delete;
  ScopedApplicationIconCache& operator=(const ScopedApplicationIconCache&) = delete;
  ApplicationIconCache& cache() { return *ApplicationIconCache::shared(); }

 private:
  std::unique_ptr<ApplicationIconCache> previous_;
};

// The running applications other than this program that can get a profile, those that already
// have one too: regular applications with a bundle identifier and an ".app" bundle or a
// ".desktop" entry, one per identifier in any letter case (the first listed), named by their
// localized name or else their bundle's name without ".app" (the entry's name without
// ".desktop"), sorted by name without regard to case and then by identifier.
std::vector<RunningApplicationEntry> runningApplicationEntries(const platform::Workspace& workspace);

}  // namespace corvane
