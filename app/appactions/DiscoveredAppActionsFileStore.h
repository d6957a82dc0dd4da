#pragma once
// Reads and writes "DiscoveredAppActions.json". A file that is there but cannot be used is
// never written over: before the first save it is renamed aside under a free name, and
// without a free name nothing is saved.

#include <filesystem>
#include <functional>

#include "core/appactions/DiscoveredAppActionsFile.h"
#include "core/foundation/Date.h"

namespace corvane {

class DiscoveredAppActionsFileStore {
 public:
  explicit DiscoveredAppActionsFileStore(std::filesystem::path url) : url_(std::move(url)) {}

  const std::filesystem::path& url() const { return url_; }

  // Never throws: a missing file is `missing`, anything unusable is `unusable` with the reason.
  DiscoveredAppActionsLoadOutcome load() const;

  // Writes the library atomically, creating the folder. With `keepExistingAside` an existing
  // file is first renamed to its kept-aside name (stamped with `now`); answers where it went.
  // Throws FileError (nothing written) when no free name exists or the rename or write fails.
  std::optional<std::filesystem::path> save(const DiscoveredAppActionsLibrary& library, bool keepExistingAside,
                                            Date now) const;

 private:
  std::filesystem::path url_;
};

}  // namespace corvane
