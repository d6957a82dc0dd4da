#include "app/store/FileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "core/foundation/Localization.h"

namespace corvane::store_files {
namespace fs = std::filesystem;

namespace {

std::string systemText(int error) { return std::strerror(error); }

[[noreturn]] void fail(std::string_view key, std::string_view english, const fs::path& path, int error) {
  const std::string text = localizedString(key, english);
  throw FileError(formatLocalized(text, {path.filename().string(), systemText(error)}));
}

[[noreturn]] void failWriting(const fs::path& path, int error) {
  fail("store.file.writeFailed", "The file “%1$@” couldn’t be saved: %2$@.", path, error);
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

// A fresh name for a temporary file beside `target`.
fs::path temporaryBeside(const fs::path& target) {
  static std::mt19937_64 generator{std::random_device{}()};
  const auto tag = generator();
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(tag));
  return folderOf(target) / ("." + target.filename().string() + ".tmp-" + suffix);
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
fs::path writeTemporary(const fs::path& target, std::string_view bytes) {
  const fs::path temporary = temporaryBeside(target);
  Descriptor file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
  if (file.fd < 0) failWriting(target, errno);
  try {
    writeAll(file.fd, bytes, target);
    if (::fsync(file.fd) != 0) failWriting(target, errno);
    if (::close(file.release()) != 0) failWriting(target, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  return temporary;
}

void syncFolder(const fs::path& folder, const fs::path& reported) {
  Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) failWriting(reported, errno);
  if (::fsync(dir.fd) != 0 && errno != EINVAL) failWriting(reported, errno);
}

}  // namespace

std::string readFile(const fs::path& path) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  const auto failReading = [&](int error) {
    fail("store.file.readFailed", "The file “%1$@” couldn’t be opened: %2$@.", path, error);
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

void writeFileAtomically(const fs::path& path, std::string_view bytes) {
  const fs::path temporary = writeTemporary(path, bytes);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    failWriting(path, error);
  }
  syncFolder(folderOf(path), path);
}

void createFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error && fs::is_directory(folder, error)) return;
  const int code = error ? error.value() : ENOTDIR;
  fail("store.file.folderFailed", "The folder “%1$@” couldn’t be created: %2$@.", folder, code);
}

bool copyFileIfAbsent(const fs::path& from, const fs::path& to) {
  if (store_files::exists(to)) return false;
  const std::string content = readFile(from);
  const fs::path temporary = writeTemporary(to, content);
  // link() never replaces an existing file, unlike rename().
  const int linked = ::link(temporary.c_str(), to.c_str());
  const int error = errno;
  ::unlink(temporary.c_str());
  if (linked != 0) {
    if (error == EEXIST) return false;
    fail("store.file.copyFailed", "The file “%1$@” couldn’t be copied: %2$@.", to, error);
  }
  syncFolder(folderOf(to), to);
  return true;
}

bool exists(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace corvane::store_files
