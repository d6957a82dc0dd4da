#pragma once
// File bookmarks: bytes that name one file or folder and give it back later (an "open file"
// action stores one in the configuration). Resolution is security-scoped: the caller starts
// access to the resolved path before using it and stops it afterwards.
//
// A bookmark comes back from a file that can be edited or imported, so it is outside input. It
// resolves only to the very path it names: an absolute path with no "." or ".." parts, no part
// of which may lead elsewhere (through a link) by now. The same path holding another file (a
// save that replaced it) still resolves, marked stale.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "core/foundation/Data.h"

namespace corvane::platform {

// The file a bookmark resolved to, held open (as a reference, its contents unread) from the
// moment it was checked: whatever happens at its path later, this names the file checked.
class BookmarkedFile {
 public:
  explicit BookmarkedFile(int descriptor) : descriptor_(descriptor) {}
  ~BookmarkedFile();
  BookmarkedFile(const BookmarkedFile&) = delete;
  BookmarkedFile& operator=(const BookmarkedFile&) = delete;

  int descriptor() const { return descriptor_; }
  // A path by which this process reaches the held file itself, not whatever its path names now.
  std::filesystem::path heldPath() const;

 private:
  int descriptor_;
};

struct ResolvedBookmark {
  std::filesystem::path path;
  // The path now holds another file than the one bookmarked.
  bool isStale = false;
  // The file that was checked (none from a resolver that holds nothing open).
  std::shared_ptr<const BookmarkedFile> file;
  // The same path and staleness; the held file is not compared.
  bool operator==(const ResolvedBookmark& other) const {
    return path == other.path && isStale == other.isStale;
  }
};

// Why a bookmark could not be made or resolved.
struct BookmarkError {
  std::string description;
  bool operator==(const BookmarkError&) const = default;
};

class Bookmarks {
 public:
  virtual ~Bookmarks() = default;
  // A bookmark of the existing file or folder at an absolute path.
  virtual std::variant<Data, BookmarkError> create(const std::filesystem::path& path) const = 0;
  virtual std::variant<ResolvedBookmark, BookmarkError> resolve(const Data& bookmark) const = 0;
  // Security scope of a resolved path; stop only after a start that succeeded.
  virtual bool startAccessing(const std::filesystem::path& path) = 0;
  virtual void stopAccessing(const std::filesystem::path& path) = 0;
};

// Bookmarks of the local file system: the canonical path with the file's device and inode
// number, as a small JSON document ({"corvaneBookmark": 1, "path": …, "device": …, "inode": …}).
// Resolving opens the path once, part by part without following a link, and compares the
// identity of what it opened; the resolved bookmark holds that very file. Nothing here is
// sandboxed, so access always starts.
class FileSystemBookmarks : public Bookmarks {
 public:
  static constexpr int64_t kFormatVersion = 1;
  // Longer bookmarks are refused unread.
  static constexpr size_t kMaximumSize = 16 * 1024;

  std::variant<Data, BookmarkError> create(const std::filesystem::path& path) const override;
  std::variant<ResolvedBookmark, BookmarkError> resolve(const Data& bookmark) const override;
  bool startAccessing(const std::filesystem::path& path) override;
  void stopAccessing(const std::filesystem::path& path) override;
};

}  // namespace corvane::platform
