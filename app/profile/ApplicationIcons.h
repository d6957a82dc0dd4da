#pragma once
// The application icons of the settings pages, by bundle identifier, and the running
// applications the strip offers. The cache keeps what it found for as long as it lives (the
// settings window keeps one); an application not found is asked for again next time, so one
// installed later shows up. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/profile/ApplicationStrip.h"
#include "platform/Image.h"
#include "platform/Workspace.h"

namespace corvane {

class ApplicationIconCache final {
 public:
  explicit ApplicationIconCache(const platform::Workspace& workspace) : workspace_(workspace) {}
  std::optional<platform::Image> icon(const std::string& bundleIdentifier);
  size_t count() const { return icons_.size(); }

 private:
  const platform::Workspace& workspace_;
  std::map<std::string, platform::Image> icons_;
};

// The running applications other than this program that can get a profile, those that already
// have one too: regular applications with a bundle identifier and an ".app" bundle or a
// ".desktop" entry, one per identifier in any letter case (the first listed), named by their
// localized name or else their bundle's name without ".app" (the entry's name without
// ".desktop"), sorted by name without regard to case and then by identifier.
std::vector<RunningApplicationEntry> runningApplicationEntries(const platform::Workspace& workspace);

}  // namespace corvane
