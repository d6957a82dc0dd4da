#include "app/appactions/DiscoveredAppActionsFileStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <system_error>

#include "app/store/FileOperations.h"

namespace corvane {

DiscoveredAppActionsLoadOutcome DiscoveredAppActionsFileStore::load() const {
  if (!store_files::exists(url_)) return DiscoveredAppActionsLoadOutcome::missing();
  std::string contents;
  try {
    contents = store_files::readFile(url_);
  } catch (const std::exception& e) {
    return DiscoveredAppActionsLoadOutcome::readFailed(e.what());
  }
  return DiscoveredAppActionsLoadOutcome::fromContents(contents);
}

std::optional<std::filesystem::path> DiscoveredAppActionsFileStore::save(const DiscoveredAppActionsLibrary& library,
                                                                         bool keepExistingAside, Date now) const {
  const std::string bytes = DiscoveredAppActionsFile::encode(library);
  std::optional<std::filesystem::path> keptAt;
  if (keepExistingAside && store_files::exists(url_)) {
    const auto folder = url_.parent_path();
    const auto name = DiscoveredAppActionsFile::keptAsideFileName(
        url_.filename().string(), now, [&](const std::string& candidate) { return store_files::exists(folder / candidate); });
    if (!name) throw FileError("The unreadable discovered actions file could not be kept: no free name beside it.");
    // Never onto a file that appeared meanwhile.
    if (::renameat2(AT_FDCWD, url_.c_str(), AT_FDCWD, (folder / *name).c_str(), RENAME_NOREPLACE) != 0) {
      const int error = errno;
      throw FileError("The unreadable discovered actions file could not be kept: " + std::string(std::strerror(error)));
    }
    keptAt = folder / *name;
  }
  store_files::createFolder(url_.parent_path());
  store_files::writeFileAtomically(url_, bytes);
  return keptAt;
}

}  // namespace corvane
