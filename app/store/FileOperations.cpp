#include "app/store/FileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "core/foundation/Localization.h"

namespace corvane::store_files {
namespace fs = std::filesystem;

namespace file_operations {

std::string systemText(int error) { return std::strerror(error); }

[[noreturn]] void fail(std::string_view key, std::string_view english, const fs::path& path, int error) {
  const std::string text = localizedString(key, english);
  throw FileError(formatLocalized(text, {path.filename().string(), systemText(error)}));
}

[[noreturn]] void failWriting(const fs::path& path, int error) {
  fail("store.file.writeFailed", "The file “%1$@” couldn’t be saved: %2$@.", path, error);
}

[[noreturn]] void failCopying(const fs::path& path, int error) {
  fail("store.file.copyFailed", "The file “%1$@” couldn’t be copied: %2$@.", path, error);
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

fs::path folderOf(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr size_t kTemporaryTagLength = 16;

// A fresh name for a temporary file beside `target`. One generator per thread: writes on
// different threads never share its state.
fs::path temporaryBeside(const fs::path& target) {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  const auto tag = generator();
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(tag));
  std::string name = ".";
  name += target.filename().string();
  name += kTemporaryMarker;
  name += suffix;
  return folderOf(target) / name;
}

// Whether `name` is what temporaryBeside gives for a file whose name starts with `prefix`.
bool isTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() < 1 + prefix.size() || name[0] != '.' || name.substr(1, prefix.size()) != prefix) return false;
  const size_t marker = name.rfind(kTemporaryMarker);
  if (marker == std::string_view::npos || marker < 1 + prefix.size()) return false;
  const std::string_view tag = name.substr(marker + kTemporaryMarker.size());
  return tag.size() == kTemporaryTagLength &&
         std::all_of(tag.begin(), tag.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

void writeAll(int fd, std::string_view bytes, const fs::path& reported) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      failWriting(reported, errno);
    }
    written += static_cast<size_t>(n);
  }
}

// Writes and syncs a new temporary file beside `target`; returns its path.
fs::path writeTemporary(const fs::path& target, std::string_view bytes, const fs::path& reported) {
  const fs::path temporary = temporaryBeside(target);
  Descriptor file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
  if (file.fd < 0) failWriting(reported, errno);
  try {
    writeAll(file.fd, bytes, reported);
    if (::fsync(file.fd) != 0) failWriting(reported, errno);
    if (::close(file.release()) != 0) failWriting(reported, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  return temporary;
}

int linkFile(const FileCalls& calls, const fs::path& existing, const fs::path& added) {
  if (calls.link) return calls.link(existing, added);
  return ::link(existing.c_str(), added.c_str()) == 0 ? 0 : errno;
}

int syncFolder(const FileCalls& calls, const fs::path& folder) {
  if (calls.syncFolder) return calls.syncFolder(folder);
  Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) return errno;
  return ::fsync(dir.fd) == 0 ? 0 : errno;
}

// The new name is already in place; an unsynced folder may lose it in a power cut, which is no
// reason to call the save failed (the file holds the new document from now on).
void syncFolderAfterChange(const FileCalls& calls, const fs::path& changed) {
  const int error = syncFolder(calls, folderOf(changed));
  if (error == 0 || error == EINVAL) return;  // EINVAL: the file system does not sync folders
  if (calls.warning) {
    calls.warning("the folder of " + changed.filename().string() + " could not be synced after the change: " +
                  systemText(error));
  }
}

// Errors of link() that say the file system has no hard links (vfat, exFAT, some network and
// FUSE file systems).
bool lacksHardLinks(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Writes `content` into a new file at `to` created exclusively; false when `to` exists. A
// failure removes the partial file, which only this call can have created.
bool copyExclusively(const fs::path& to, std::string_view content) {
  Descriptor file{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
  if (file.fd < 0) {
    if (errno == EEXIST) return false;
    failCopying(to, errno);
  }
  try {
    writeAll(file.fd, content, to);
    if (::fsync(file.fd) != 0) failCopying(to, errno);
    if (::close(file.release()) != 0) failCopying(to, errno);
  } catch (...) {
    ::unlink(to.c_str());
    throw;
  }
  return true;
}

}  // namespace file_operations

std::string readFile(const fs::path& path) {
  file_operations::Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  const auto failReading = [&](int error) {
    file_operations::fail("store.file.readFailed", "The file “%1$@” couldn’t be opened: %2$@.", path, error);
  };
  if (file.fd < 0) failReading(errno);
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      failReading(errno);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  return content;
}

fs::path writeTarget(const fs::path& path) {
  fs::path current = path;
  // The kernel's own limit on links followed in one path.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error)) || error) return current;
    const fs::path next = fs::read_symlink(current, error);
    if (error) return current;
    current = next.is_absolute() ? next : file_operations::folderOf(current) / next;
  }
  return current;
}

void writeFileAtomically(const fs::path& path, std::string_view bytes, const FileCalls& calls) {
  // Through a symbolic link: replacing the link with a file would cut it from where it leads.
  const fs::path target = writeTarget(path);
  const fs::path temporary = file_operations::writeTemporary(target, bytes, path);
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    file_operations::failWriting(path, error);
  }
  file_operations::syncFolderAfterChange(calls, target);
}

void createFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error && fs::is_directory(folder, error)) return;
  const int code = error ? error.value() : ENOTDIR;
  file_operations::fail("store.file.folderFailed", "The folder “%1$@” couldn’t be created: %2$@.", folder, code);
}

bool copyFileIfAbsent(const fs::path& from, const fs::path& to, const FileCalls& calls) {
  if (store_files::exists(to)) return false;
  const std::string content = readFile(from);
  const fs::path temporary = file_operations::writeTemporary(to, content, to);
  // link() never replaces an existing file, unlike rename().
  const int error = file_operations::linkFile(calls, temporary, to);
  ::unlink(temporary.c_str());
  if (error == EEXIST) return false;
  if (error != 0) {
    if (!file_operations::lacksHardLinks(error)) file_operations::failCopying(to, error);
    if (!file_operations::copyExclusively(to, content)) return false;
  }
  file_operations::syncFolderAfterChange(calls, to);
  return true;
}

bool exists(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<fs::path> removeStaleTemporaryFiles(const fs::path& folder, std::string_view prefix) {
  std::vector<fs::path> removed;
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const fs::path path = entry->path();
    if (!file_operations::isTemporaryName(path.filename().string(), prefix)) continue;
    if (::unlink(path.c_str()) == 0) removed.push_back(path);
  }
  return removed;
}

}  // namespace corvane::store_files
