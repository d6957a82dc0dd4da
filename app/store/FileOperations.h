#pragma once
// The store's file work: whole-file reads, atomic whole-file writes and copies that never
// replace an existing file. Every failure throws FileError with a text fit to show the user.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The text shown to the user.
  std::string localizedDescription() const { return what(); }
};

namespace store_files {

// The whole content of a file.
std::string readFile(const std::filesystem::path& path);

// Writes `bytes` to `path` so that after a crash or power loss the file is either the old or
// the new one: a temporary file in the same folder is written, flushed and synced, renamed
// over the target, and the folder is synced so the rename itself is durable.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Creates the folder with its intermediate folders; an existing folder is no error.
void createFolder(const std::filesystem::path& folder);

// Copies `from` to `to` unless `to` exists; the copy is written aside and linked into place,
// so an existing file is never replaced. Returns false when `to` already exists.
bool copyFileIfAbsent(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether a file (or anything) lies at the path; errors count as absent.
bool exists(const std::filesystem::path& path);

}  // namespace store_files
}  // namespace corvane
