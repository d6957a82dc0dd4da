#include "platform/Bookmarks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
BookmarkError gone() { return {"The bookmarked file no longer exists."}; }
BookmarkError elsewhere() { return {"The bookmarked path now leads elsewhere."}; }

// Opens a normal absolute path once, one part at a time from the root, as references that
// follow no link: a part that is a link (now) is refused rather than followed, and no part is
// looked up twice, so what is checked afterwards is what was opened.
std::variant<std::shared_ptr<const BookmarkedFile>, BookmarkError> openWithoutLinks(const std::filesystem::path& path) {
  auto held = std::make_shared<const BookmarkedFile>(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (held->descriptor() < 0) return gone();
  for (const auto& part : path.relative_path()) {
    const int next = ::openat(held->descriptor(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return errno == ENOTDIR ? elsewhere() : gone();
    held = std::make_shared<const BookmarkedFile>(next);
    struct stat info {};
    if (::fstat(next, &info) != 0) return gone();
    if (S_ISLNK(info.st_mode)) return elsewhere();
  }
  return held;
}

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
  auto opened = file_bookmarks::openWithoutLinks(named);
  if (auto* error = std::get_if<BookmarkError>(&opened)) return *error;
  auto file = std::get<std::shared_ptr<const BookmarkedFile>>(std::move(opened));
  struct stat info {};
  if (::fstat(file->descriptor(), &info) != 0) return file_bookmarks::gone();
  ResolvedBookmark resolved;
  resolved.path = named;
  resolved.isStale = static_cast<uint64_t>(info.st_dev) != device->get<uint64_t>() ||
                     static_cast<uint64_t>(info.st_ino) != inode->get<uint64_t>();
  resolved.file = std::move(file);
  return resolved;
}

BookmarkedFile::~BookmarkedFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::filesystem::path BookmarkedFile::heldPath() const {
  return std::filesystem::path("/proc/self/fd") / std::to_string(descriptor_);
}

bool FileSystemBookmarks::startAccessing(const std::filesystem::path&) { return true; }

void FileSystemBookmarks::stopAccessing(const std::filesystem::path&) {}

}  // namespace corvane::platform
