#pragma once
// The repository's root, for fixture files. CTest passes it in CORVANE_SOURCE_DIR; a test program
// started by hand finds it as the first folder above itself that holds this file. The path is
// never compiled in, so the compiler cache serves a clone in another folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace corvane::test_support {

inline const std::string& sourceDir() {
  static const std::string dir = [] {
    if (const char* fromEnvironment = std::getenv("CORVANE_SOURCE_DIR"); fromEnvironment && *fromEnvironment)
      return std::string(fromEnvironment);
    std::error_code error;
    for (auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
         !error && !folder.empty() && folder != folder.root_path(); folder = folder.parent_path()) {
      if (std::filesystem::exists(folder / "tests" / "support" / "SourceDir.h", error)) return folder.string();
    }
    return std::string(".");
  }();
  return dir;
}

}  // namespace corvane::test_support

#define CORVANE_SOURCE_DIR ::corvane::test_support::sourceDir()
