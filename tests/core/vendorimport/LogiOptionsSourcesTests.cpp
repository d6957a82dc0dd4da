#include <gtest/gtest.h>

#include <sqlite3.h>

#include <system_error>

#include "core/vendorimport/LogiOptionsSources.h"
#include "tests/core/vendorimport/VendorImportTestSupport.h"

namespace corvane {
namespace {

using corvane::testing::readFixture;
using corvane::testing::TemporaryFolder;
using LogiOptionsSources::fileURL;

// Builds a database with SQLite itself; `value` is bound as a blob unless `asText`.
std::string makeDatabase(const TemporaryFolder& folder, const std::string& name, const std::string& schemaAndRows,
                         const std::optional<std::string>& value = std::nullopt, bool asText = false) {
  const std::string path = folder.file(name);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, schemaAndRows.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  if (value) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "INSERT INTO data(_id, file) VALUES (1, ?)", -1, &statement, nullptr), SQLITE_OK);
    if (asText) {
      sqlite3_bind_text(statement, 1, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_blob(statement, 1, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
    }
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return path;
}

constexpr const char* kTable = "CREATE TABLE data(_id INTEGER PRIMARY KEY, file BLOB);";

template <class E, class Exception>
std::optional<E> errorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const Exception& e) {
    return e.error();
  }
  return std::nullopt;
}

std::optional<LogiOptionsReadError> readError(const std::function<void()>& work) {
  return errorOf<LogiOptionsReadError, LogiOptionsReadException>(work);
}
std::optional<LogiOptionsImportError> importError(const std::function<void()>& work) {
  return errorOf<LogiOptionsImportError, LogiOptionsImportException>(work);
}

class LogiOptionsSourcesTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  LogiOptionsSourceEnvironment environment() const {
    LogiOptionsSourceEnvironment env;
    env.deviceCatalogPath = folder.file("devices.json");
    env.bundleIdentifier = [](const std::string&) { return std::nullopt; };
    env.uptime = [] { return 1000.0; };  // a clock that stands still: no read runs out of time
    return env;
  }
};

TEST_F(LogiOptionsSourcesTest, DatabaseAndJsonFileReadTheSameReport) {
  const std::string document = readFixture("settings-document.json");
  folder.write("devices.json", readFixture("devices.json"));
  const std::string database = makeDatabase(folder, "settings.db", kTable, document);
  const std::string json = folder.write("settings.json", document);

  LogiOptionsImportReport fromDatabase, fromJson;
  {
    ScopedUuidSource ids(ScopedUuidSource::sequential());
    fromDatabase = readLogiOptionsReport(fileURL(database), environment());
  }
  {
    ScopedUuidSource ids(ScopedUuidSource::sequential());
    fromJson = readLogiOptionsReport(fileURL(json), environment());
  }
  ASSERT_EQ(fromDatabase.profiles.size(), 4u);
  EXPECT_EQ(fromDatabase.profiles[0].deviceName, "MX Anywhere 3");  // from the catalogue
  EXPECT_EQ(fromDatabase.profiles, fromJson.profiles);
  EXPECT_EQ(fromDatabase.issues, fromJson.issues);
  EXPECT_EQ(readLogiOptionsDatabase(database), document);
}

TEST_F(LogiOptionsSourcesTest, DatabasesWithoutAUsableValueAreUnreadable) {
  const std::string document = readFixture("settings-document.json");
  const std::vector<std::pair<std::string, std::string>> cases{
      {"no-row.db", makeDatabase(folder, "no-row.db", kTable)},
      {"other-row.db", makeDatabase(folder, "other-row.db", std::string(kTable) + "INSERT INTO data VALUES (2, x'7b7d');")},
      {"text.db", makeDatabase(folder, "text.db", kTable, document, true)},
      {"empty.db", makeDatabase(folder, "empty.db", kTable, std::string())},
      {"no-table.db", makeDatabase(folder, "no-table.db", "CREATE TABLE other(x);")},
      {"oversized.db", makeDatabase(folder, "oversized.db",
                                    std::string(kTable) + "INSERT INTO data VALUES (1, zeroblob(33554433));")},
      {"endless-view.db",
       makeDatabase(folder, "endless-view.db",
                    "CREATE VIEW data AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                    "SELECT x AS _id, zeroblob(10) AS file FROM c WHERE x < 0;")},
      {"huge-view.db", makeDatabase(folder, "huge-view.db",
                                    "CREATE VIEW data AS SELECT 1 AS _id, randomblob(1000000000) AS file;")},
  };
  for (const auto& [name, casePath] : cases) {
    SCOPED_TRACE(name);
    const auto& path = casePath;  // clang 14 cannot capture a structured binding
    EXPECT_EQ(readError([&] { readLogiOptionsDatabase(path); }), LogiOptionsReadError::unreadable);
    EXPECT_EQ(readError([&] { readLogiOptionsReport(fileURL(path), environment()); }), LogiOptionsReadError::unreadable);
  }
  const std::string notADatabase = folder.write("fake.db", std::string("SQLite format 3") + std::string(200, 'x'));
  EXPECT_EQ(readError([&] { readLogiOptionsReport(fileURL(notADatabase), environment()); }),
            LogiOptionsReadError::unreadable);
  EXPECT_EQ(readError([&] { readLogiOptionsDatabase("relative.db"); }), LogiOptionsReadError::unreadable);
}

TEST_F(LogiOptionsSourcesTest, AReadThatRunsPastItsDeadlineIsUnreadable) {
  // Each row builds a long string in a handful of steps, far fewer than the step budget; only the
  // last row holds a usable value.
  const std::string path = makeDatabase(
      folder, "slow-view.db",
      "CREATE VIEW data AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 40) "
      "SELECT CASE WHEN x = 40 THEN 1 ELSE 2 + 0 * length(replace(hex(zeroblob(20000 + x)), '0', 'a')) END AS _id, "
      "x'7b7d' AS file FROM c;");
  EXPECT_EQ(readLogiOptionsDatabase(path), "{}");  // the step budget alone lets it finish

  // A clock that passes the deadline after a few readings.
  int readings = 0;
  auto env = environment();
  env.uptime = [&readings] { return ++readings < 3 ? 1000.0 : 1000.0 + LogiOptionsSources::kReadDeadline; };
  EXPECT_EQ(readError([&] { readLogiOptionsDatabase(path, env.uptime); }), LogiOptionsReadError::unreadable);
  EXPECT_EQ(readings, 3);
  readings = 0;
  EXPECT_EQ(readError([&] { readLogiOptionsReport(fileURL(path), env); }), LogiOptionsReadError::unreadable);
  EXPECT_EQ(readings, 3);

  readings = 0;
  env.uptime = [&readings] { return ++readings < 3 ? 1000.0 : 1000.0 + LogiOptionsSources::kReadDeadline - 0.001; };
  EXPECT_EQ(readLogiOptionsDatabase(path, env.uptime), "{}");
  EXPECT_GT(readings, 3);
}

TEST_F(LogiOptionsSourcesTest, TheLargestDatabaseValueIsRead) {
  const std::string path = makeDatabase(folder, "largest.db",
                                        std::string(kTable) + "INSERT INTO data VALUES (1, zeroblob(33554432));");
  EXPECT_EQ(readLogiOptionsDatabase(path).size(), 33'554'432u);
}

TEST_F(LogiOptionsSourcesTest, SourcesThatAreNotThereAndAccessIsStopped) {
  int started = 0, stopped = 0;
  auto env = environment();
  env.startAccess = [&](const std::string&) { ++started; return true; };
  env.stopAccess = [&](const std::string&) { ++stopped; };
  EXPECT_EQ(readError([&] { readLogiOptionsReport("https://example.com/settings.db", env); }),
            LogiOptionsReadError::noSource);
  EXPECT_EQ(readError([&] { readLogiOptionsReport(fileURL(folder.file("missing.db")), env); }),
            LogiOptionsReadError::noSource);
  EXPECT_EQ(readError([&] { readLogiOptionsReport("file:///tmp/a%00b", env); }), LogiOptionsReadError::noSource);
  EXPECT_EQ(importError([&] { readLogiOptionsReport(fileURL(folder.write("short.json", "{}")), env); }),
            LogiOptionsImportError::invalidFormat);
  EXPECT_THROW(readLogiOptionsReport(fileURL(folder.file("")), env), std::system_error);  // a folder
  EXPECT_EQ(started, 5);
  EXPECT_EQ(stopped, 5);
}

TEST_F(LogiOptionsSourcesTest, JsonDocumentsAreBoundedBeforeParsing) {
  // A document of exactly the bound reaches the parser (which refuses this one at its first
  // byte); one byte more is refused before parsing.
  std::string document(33'554'432, ' ');
  document[0] = 'x';
  EXPECT_EQ(importError([&] { readLogiOptionsReport(fileURL(folder.write("exact.json", document)), environment()); }),
            LogiOptionsImportError::invalidFormat);
  document.push_back(' ');
  EXPECT_EQ(importError([&] { readLogiOptionsReport(fileURL(folder.write("over.json", document)), environment()); }),
            LogiOptionsImportError::tooLarge);
}

TEST_F(LogiOptionsSourcesTest, BoundedFilesAndTheCatalogueLimit) {
  EXPECT_EQ(readBoundedFile(folder.write("four", "abcd"), 4), "abcd");
  EXPECT_EQ(readBoundedFile(folder.file("four"), 3), std::nullopt);
  EXPECT_EQ(readBoundedFile(folder.write("empty", ""), 4), std::nullopt);
  EXPECT_EQ(readBoundedFile(folder.file("missing"), 4), std::nullopt);

  // A catalogue over its bound is left out and decoding goes on with the built-in names.
  std::string catalog = readFixture("devices.json");
  const std::string document = readFixture("settings-document.json");
  const std::string source = fileURL(folder.write("settings.json", document));
  folder.write("devices.json", catalog);
  EXPECT_EQ(readLogiOptionsReport(source, environment()).profiles[0].deviceName, "MX Anywhere 3");
  catalog.resize(LogiOptionsSources::kDeviceCatalogLimit, ' ');
  EXPECT_EQ(readBoundedFile(folder.write("devices.json", catalog), LogiOptionsSources::kDeviceCatalogLimit), catalog);
  catalog.push_back(' ');
  folder.write("devices.json", catalog);
  const auto withoutCatalog = readLogiOptionsReport(source, environment());
  EXPECT_EQ(withoutCatalog.profiles[0].deviceName, "mx-anywhere-3-2b025");
}

TEST_F(LogiOptionsSourcesTest, ApplicationMapFromTheDocumentsApplicationList) {
  folder.write("Apps/Notes.app/Contents/Info.plist",
               "<?xml version=\"1.0\"?>\n<plist><dict>\n\t<key>CFBundleIdentifier</key>\n\t<string>com.example.notes"
               "</string>\n</dict></plist>\n");
  EXPECT_EQ(LogiOptionsSources::applicationBundleIdentifier(folder.file("Apps/Notes.app")), "com.example.notes");
  EXPECT_EQ(LogiOptionsSources::applicationBundleIdentifier(folder.file("Apps/Missing.app")), std::nullopt);

  std::vector<std::string> asked;
  const auto resolver = [&](const std::string& path) -> std::optional<std::string> {
    asked.push_back(path);
    if (path.find("Gone") != std::string::npos) return std::nullopt;
    return "id:" + path;
  };
  const Json document = Json::parse(R"({"applications":{"applications":[
      {"applicationId":"a1","databaseId":"d1","applicationPath":"/Apps/One.app"},
      {"applicationId":"a2","applicationPath":"/Apps/Two.APP/"},
      {"applicationId":"a3","bundleId":null,"applicationPath":"/Apps/Three.app"},
      {"applicationId":"a4","applicationPath":"Apps/Four.app"},
      {"applicationId":"a5","applicationPath":"/Apps/Five.prefPane"},
      {"applicationId":"a6","applicationPath":"/Apps/../../etc/Six.app"},
      {"applicationId":"a7","applicationPath":"/Apps/Gone.app"},
      {"applicationId":"a1","applicationPath":"/Apps/Eight.app"},
      {"applicationId":"a9","applicationPath":7},
      {}]}})");
  const auto map = logiOptionsApplicationBundleIDs(document, resolver);
  EXPECT_EQ(map, (LogiOptionsImport::ApplicationBundleIDs{
                     {"a1", "id:/Apps/Eight.app"}, {"d1", "id:/Apps/One.app"}, {"a2", "id:/Apps/Two.APP/"}}));
  EXPECT_EQ(asked, (std::vector<std::string>{"/Apps/One.app", "/Apps/Two.APP/", "/Apps/Gone.app", "/Apps/Eight.app"}));

  Json tooMany = {{"applications", {{"applications", Json::array()}}}};
  for (int i = 0; i < 1025; ++i) {
    tooMany["applications"]["applications"].push_back({{"applicationId", "a"}, {"applicationPath", "/A.app"}});
  }
  EXPECT_TRUE(logiOptionsApplicationBundleIDs(tooMany, resolver).empty());
  EXPECT_TRUE(logiOptionsApplicationBundleIDs(Json::parse(R"({"applications":{"applications":[1]}})"), resolver).empty());
  EXPECT_TRUE(logiOptionsApplicationBundleIDs(Json::parse(R"({"applications":[]})"), resolver).empty());
}

TEST_F(LogiOptionsSourcesTest, ApplicationMapReachesTheDecoder) {
  folder.write("Apps/Mystery.app/Contents/Info.plist",
               "<plist><dict><key>CFBundleIdentifier</key><string>com.example.mystery</string></dict></plist>");
  Json document = Json::parse(readFixture("settings-document.json"));
  document["applications"]["applications"][2]["applicationPath"] = folder.file("Apps/Mystery.app");
  auto env = environment();
  env.bundleIdentifier = LogiOptionsSources::applicationBundleIdentifier;
  const auto report = readLogiOptionsReport(fileURL(folder.write("settings.json", document.dump())), env);
  EXPECT_EQ(report.profiles[3].applicationBundleID, "com.example.mystery");
}

TEST(LogiOptionsSourcePathsTest, FileURLsRoundTrip) {
  EXPECT_EQ(LogiOptionsSources::defaultSourcePath("/home/ann"),
            "/home/ann/Library/Application Support/LogiOptionsPlus/settings.db");
  const std::string path = "/home/ann/My Files/100%/r\xC3\xA9sum\xC3\xA9.db";
  EXPECT_EQ(fileURL(path), "file:///home/ann/My%20Files/100%25/r%C3%A9sum%C3%A9.db");
  EXPECT_EQ(LogiOptionsSources::filePath(fileURL(path)), path);
  EXPECT_EQ(LogiOptionsSources::filePath("file://localhost/tmp/x"), "/tmp/x");
  EXPECT_EQ(LogiOptionsSources::filePath("file://server/tmp/x"), std::nullopt);
  EXPECT_EQ(LogiOptionsSources::filePath("/tmp/x"), std::nullopt);
}

}  // namespace
}  // namespace corvane
