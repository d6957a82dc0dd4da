// File bookmarks of the local file system: what they name, and that a bookmark from an edited
// or imported file never resolves to anything but the path it names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/foundation/Json.h"
#include "platform/Bookmarks.h"
#include "platform/sim/TemporaryFolder.h"

namespace corvane {
namespace {

using platform::BookmarkError;
using platform::FileSystemBookmarks;
using platform::ResolvedBookmark;

class BookmarksTest : public ::testing::Test {
 protected:
  std::filesystem::path file(const std::string& relative) {
    const auto path = root() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "contents";
    return path;
  }
  std::filesystem::path root() const { return std::filesystem::canonical(folder.path()); }
  Data make(const std::filesystem::path& path) {
    auto made = bookmarks.create(path);
    EXPECT_TRUE(std::holds_alternative<Data>(made)) << path;
    return std::holds_alternative<Data>(made) ? std::get<Data>(made) : Data{};
  }
  static Data bytes(const std::string& text) { return Data{{text.begin(), text.end()}}; }
  std::variant<ResolvedBookmark, BookmarkError> resolve(const Data& d) const { return bookmarks.resolve(d); }

  sim::TemporaryFolder folder;
  FileSystemBookmarks bookmarks;
};

TEST_F(BookmarksTest, ABookmarkNamesTheRealFileAndResolvesBackToIt) {
  const auto path = file("docs/plan.txt");
  std::filesystem::create_directory_symlink(root() / "docs", root() / "shortcut");
  // Made through a link, the bookmark names the file the link led to.
  const auto resolved = resolve(make(root() / "shortcut" / "plan.txt"));
  ASSERT_TRUE(std::holds_alternative<ResolvedBookmark>(resolved));
  EXPECT_EQ(std::get<ResolvedBookmark>(resolved), (ResolvedBookmark{path, false, nullptr}));

  // Saved over (a new file at the same path): still that path, marked stale.
  const Data bookmark = make(path);
  // The old file is kept under another name, so its inode number cannot come back for the new
  // one (other processes free and take inode numbers at any time).
  std::filesystem::rename(path, root() / "docs" / "plan.old");
  file("docs/plan.txt");
  const auto again = resolve(bookmark);
  ASSERT_TRUE(std::holds_alternative<ResolvedBookmark>(again));
  EXPECT_EQ(std::get<ResolvedBookmark>(again).path, path);
  EXPECT_TRUE(std::get<ResolvedBookmark>(again).isStale);

  EXPECT_TRUE(std::holds_alternative<BookmarkError>(bookmarks.create("docs/plan.txt"))) << "relative";
  EXPECT_TRUE(std::holds_alternative<BookmarkError>(bookmarks.create(root() / "missing.txt")));
}

TEST_F(BookmarksTest, APathThatNowLeadsElsewhereIsRefused) {
  const auto path = file("docs/plan.txt");
  const Data bookmark = make(path);
  file("private/plan.txt");
  // The folder is replaced by a link to another one holding a file of the same name.
  std::filesystem::remove_all(root() / "docs");
  std::filesystem::create_directory_symlink(root() / "private", root() / "docs");
  const auto resolved = resolve(bookmark);
  ASSERT_TRUE(std::holds_alternative<BookmarkError>(resolved));
  EXPECT_EQ(std::get<BookmarkError>(resolved).description, "The bookmarked path now leads elsewhere.");

  std::filesystem::remove(root() / "docs");
  EXPECT_EQ(std::get<BookmarkError>(resolve(bookmark)).description, "The bookmarked file no longer exists.");
}

// What resolving checked is what it hands on: the resolved bookmark holds the file it compared,
// which stays that file when the path is given to another one (or to a link) afterwards.
TEST_F(BookmarksTest, TheResolvedBookmarkHoldsTheFileThatWasChecked) {
  const auto path = file("docs/plan.txt");
  struct stat original {};
  ASSERT_EQ(::stat(path.c_str(), &original), 0);
  const auto resolved = resolve(make(path));
  ASSERT_TRUE(std::holds_alternative<ResolvedBookmark>(resolved));
  const auto& bookmark = std::get<ResolvedBookmark>(resolved);
  ASSERT_TRUE(bookmark.file);
  EXPECT_FALSE(bookmark.isStale);

  std::filesystem::rename(path, root() / "docs" / "plan.old");
  file("private/plan.txt");
  std::filesystem::create_symlink(root() / "private" / "plan.txt", path);
  struct stat held {};
  ASSERT_EQ(::fstat(bookmark.file->descriptor(), &held), 0);
  EXPECT_EQ(held.st_dev, original.st_dev);
  EXPECT_EQ(held.st_ino, original.st_ino);
  EXPECT_FALSE(S_ISLNK(held.st_mode));
  struct stat throughHeldPath {};
  ASSERT_EQ(::stat(bookmark.file->heldPath().c_str(), &throughHeldPath), 0);
  EXPECT_EQ(throughHeldPath.st_ino, original.st_ino);

  // A path whose last part has since become a link is refused, never followed.
  const Data old = make(root() / "docs" / "plan.old");
  std::filesystem::remove(root() / "docs" / "plan.old");
  std::filesystem::create_symlink(root() / "private" / "plan.txt", root() / "docs" / "plan.old");
  const auto refused = resolve(old);
  ASSERT_TRUE(std::holds_alternative<BookmarkError>(refused));
  EXPECT_EQ(std::get<BookmarkError>(refused).description, "The bookmarked path now leads elsewhere.");
}

// Bookmarks edited by hand (or by an attacker) are refused unread, whatever path they spell.
TEST_F(BookmarksTest, TamperedBookmarksAreDamaged) {
  const auto path = file("docs/plan.txt");
  file("secret.txt");
  auto document = [&](const std::string& spelled) {
    Json j = Json::object();
    j["corvaneBookmark"] = 1;
    j["path"] = spelled;
    j["device"] = 1;
    j["inode"] = 1;
    return bytes(dumpLine(j));
  };
  const std::string base = root().string();
  for (const Data& d : {document(base + "/docs/../secret.txt"), document(base + "/docs/./plan.txt"),
                        document("docs/plan.txt"), document(base + "//docs/plan.txt"), document(base + "/docs/"),
                        document(base + std::string("/docs/plan.txt\0/x", 18)), document(""),
                        bytes(R"({"corvaneBookmark": 2, "path": ")" + path.string() + R"(", "device": 1, "inode": 1})"),
                        bytes(R"({"corvaneBookmark": 1, "path": ")" + path.string() + R"(", "device": -1, "inode": 1})"),
                        bytes(R"({"corvaneBookmark": 1, "path": ")" + path.string() + R"("})"),
                        bytes(R"(["/etc/passwd"])"), bytes("{"), bytes(""), Data{std::vector<uint8_t>(20000, ' ')}}) {
    const auto resolved = resolve(d);
    ASSERT_TRUE(std::holds_alternative<BookmarkError>(resolved)) << std::string(d.bytes.begin(), d.bytes.end());
    EXPECT_EQ(std::get<BookmarkError>(resolved).description, "The bookmark is damaged.");
  }
  // The same document spelled properly resolves (stale: made up identity).
  const auto fine = resolve(document(path.string()));
  ASSERT_TRUE(std::holds_alternative<ResolvedBookmark>(fine));
  EXPECT_TRUE(std::get<ResolvedBookmark>(fine).isStale);
}

}  // namespace
}  // namespace corvane
