#include "platform/Bookmarks.h"

#include <sys/stat.h>

#include <optional>
#include <system_error>

#include "core/foundation/Json.h"

namespace corvane::platform {

namespace file_bookmarks {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
};

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// An absolute path in its one normal spelling: no empty, "." or ".." parts, no trailing "/"
// (the root excepted), no NUL.
bool isNormalAbsolutePath(const std::string& text) {
  if (text.empty() || text.front() != '/' || text.find('\0') != std::string::npos) return false;
  if (text == "/") return true;
  if (text.back() == '/' || text.find("//") != std::string::npos) return false;
  for (const auto& part : std::filesystem::path(text)) {
    if (part == "." || part == "..") return false;
  }
  return true;
}

BookmarkError damaged() { return {"The bookmark is damaged."}; }

}  // namespace file_bookmarks

std::variant<Data, BookmarkError> FileSystemBookmarks::create(const std::filesystem::path& path) const {
  if (!path.is_absolute()) return BookmarkError{"The path is not absolute."};
  std::error_code error;
  const auto canonical = std::filesystem::canonical(path, error);
  if (error) return BookmarkError{"The file \"" + path.string() + "\" cannot be found."};
  const auto identity = file_bookmarks::identityOf(canonical);
  if (!identity) return BookmarkError{"The file \"" + path.string() + "\" cannot be found."};
  Json document = Json::object();
  document["corvaneBookmark"] = kFormatVersion;
  document["path"] = canonical.string();
  document["device"] = identity->device;
  document["inode"] = identity->inode;
  const std::string text = dumpLine(document);
  return Data{std::vector<uint8_t>(text.begin(), text.end())};
}

std::variant<ResolvedBookmark, BookmarkError> FileSystemBookmarks::resolve(const Data& bookmark) const {
  using file_bookmarks::damaged;
  if (bookmark.bytes.empty() || bookmark.bytes.size() > kMaximumSize) return damaged();
  Json document;
  try {
    document = parseJson(std::string_view(reinterpret_cast<const char*>(bookmark.bytes.data()), bookmark.bytes.size()));
  } catch (const std::exception&) {
    return damaged();
  }
  if (!document.is_object()) return damaged();
  const auto version = document.find("corvaneBookmark");
  const auto path = document.find("path");
  const auto device = document.find("device");
  const auto inode = document.find("inode");
  if (version == document.end() || !version->is_number_integer() || version->get<int64_t>() != kFormatVersion)
    return damaged();
  if (path == document.end() || !path->is_string()) return damaged();
  if (device == document.end() || !device->is_number_unsigned()) return damaged();
  if (inode == document.end() || !inode->is_number_unsigned()) return damaged();
  const std::string text = path->get<std::string>();
  if (!file_bookmarks::isNormalAbsolutePath(text)) return damaged();

  // The path must still spell the file itself: a part that has become a link would take the
  // caller somewhere the bookmark never named.
  const std::filesystem::path named(text);
  std::error_code error;
  const auto canonical = std::filesystem::canonical(named, error);
  if (error) return BookmarkError{"The bookmarked file no longer exists."};
  if (canonical != named) return BookmarkError{"The bookmarked path now leads elsewhere."};
  const auto identity = file_bookmarks::identityOf(named);
  if (!identity) return BookmarkError{"The bookmarked file no longer exists."};
  ResolvedBookmark resolved;
  resolved.path = named;
  resolved.isStale = identity->device != device->get<uint64_t>() || identity->inode != inode->get<uint64_t>();
  return resolved;
}

bool FileSystemBookmarks::startAccessing(const std::filesystem::path&) { return true; }

void FileSystemBookmarks::stopAccessing(const std::filesystem::path&) {}

}  // namespace corvane::platform
