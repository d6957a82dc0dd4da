#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes.

#include <filesystem>

namespace corvane::sim {

class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Removes every temporary folder of this process that still exists, for a program about to end
// without running its destructors (a test program stopped by its time limit: the servers its
// tests started keep theirs in one); their objects then remove nothing.
void removeTemporaryFolders();

}  // namespace corvane::sim
