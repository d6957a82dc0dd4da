#include "platform/sim/TemporaryFolder.h"

#include <stdlib.h>

#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

namespace corvane::sim {

namespace {

// The folders alive in this process, for `removeTemporaryFolders`.
struct Live {
  std::mutex lock;
  std::set<std::filesystem::path> folders;
};

Live& live() {
  static Live* folders = new Live;  // never destroyed: a folder may outlive static destruction
  return *folders;
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder from " + pattern);
  path_ = pattern;
  std::scoped_lock guard(live().lock);
  live().folders.insert(path_);
}

TemporaryFolder::~TemporaryFolder() {
  {
    std::scoped_lock guard(live().lock);
    live().folders.erase(path_);
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void removeTemporaryFolders() {
  std::scoped_lock guard(live().lock);
  for (const auto& folder : live().folders) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  live().folders.clear();
}

}  // namespace corvane::sim
