#pragma once
// The store's file work: whole-file reads, atomic whole-file writes and copies that never
// replace an existing file. Every failure throws FileError with a text fit to show the user.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The text shown to the user.
  std::string localizedDescription() const { return what(); }
};

namespace store_files {

// The system calls under the file work whose outcome depends on the file system; tests replace
// them to show how the work copes. Each answers 0 or an errno value; an empty member makes the
// real call. `warning` hears problems that came after the change was in place and so did not
// fail the operation (the caller logs them).
struct FileCalls {
  std::function<int(const std::filesystem::path& existing, const std::filesystem::path& added)> link;
  std::function<int(const std::filesystem::path& folder)> syncFolder;
  std::function<void(const std::string& text)> warning;
};

// The whole content of a file.
std::string readFile(const std::filesystem::path& path);

// Writes `bytes` to `path` so that after a crash or power loss the file is either the old or
// the new one: a temporary file in the same folder is written, flushed and synced, renamed
// over the target, and the folder is synced so the rename itself is durable. A symbolic link at
// `path` stays: the file it leads to is replaced. Once the rename succeeded the write stands;
// a failed folder sync then only goes to `calls.warning`.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, const FileCalls& calls = {});

// Creates the folder with its intermediate folders; an existing folder is no error.
void createFolder(const std::filesystem::path& folder);

// Copies `from` to `to` unless `to` exists; the copy is written aside and linked into place,
// so an existing file is never replaced. On a file system without hard links the copy is
// written into a file created exclusively instead. Returns false when `to` already exists.
bool copyFileIfAbsent(const std::filesystem::path& from, const std::filesystem::path& to, const FileCalls& calls = {});

// Whether a file (or anything) lies at the path; errors count as absent.
bool exists(const std::filesystem::path& path);

// The file a write to `path` replaces: `path` itself, or where its symbolic links lead.
std::filesystem::path writeTarget(const std::filesystem::path& path);

// Removes the hidden temporary files that writes of files named `prefix`… in `folder` leave
// behind when the program dies between creating and renaming them. Answers the paths removed.
std::vector<std::filesystem::path> removeStaleTemporaryFiles(const std::filesystem::path& folder,
                                                             std::string_view prefix);

}  // namespace store_files
}  // namespace corvane
