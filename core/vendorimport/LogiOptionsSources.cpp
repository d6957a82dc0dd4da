#include "core/vendorimport/LogiOptionsSources.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/foundation/Text.h"
#include "core/foundation/Url.h"

namespace corvane {

LogiOptionsReadException::LogiOptionsReadException(LogiOptionsReadError error)
    : std::runtime_error("Logi Options+ settings could not be read: " + std::string(rawValue(error))), error_(error) {}

namespace {

[[noreturn]] void readFailure(LogiOptionsReadError error) { throw LogiOptionsReadException(error); }

constexpr std::string_view kDatabaseSignature = "SQLite format 3";
constexpr size_t kSignatureReadLength = 16;
constexpr size_t kInfoPlistLimit = 1'048'576;

// A read-only file descriptor, closed on every way out (a failure to close is ignored).
class FileHandle {
 public:
  explicit FileHandle(const std::string& path) {
    do {
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
  }
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool isOpen() const { return fd_ >= 0; }

  // Up to `count` bytes; fewer only at the end of the file. Nothing on a read failure.
  std::optional<std::string> read(size_t count) {
    std::string data;
    constexpr size_t kChunk = 65'536;
    while (data.size() < count) {
      const size_t want = std::min(kChunk, count - data.size());
      const size_t old = data.size();
      data.resize(old + want);
      const ssize_t got = ::read(fd_, data.data() + old, want);
      if (got < 0) {
        data.resize(old);
        if (errno == EINTR) continue;
        return std::nullopt;
      }
      data.resize(old + static_cast<size_t>(got));
      if (got == 0) break;
    }
    return data;
  }

  bool rewind() { return ::lseek(fd_, 0, SEEK_SET) == 0; }

 private:
  int fd_ = -1;
};

[[noreturn]] void systemFailure() { throw std::system_error(errno, std::generic_category()); }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lower-cased extension of the last path component ("Foo.APP/" gives "app").
std::string pathExtension(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

// Counts the checks of a database read and reads the clock; stops the read once the budget is
// spent or the deadline has passed.
struct LogiOptionsReadProgress {
  int64_t checks = 0;
  const std::function<double()>* uptime = nullptr;
  double deadline = 0;
};

int logiOptionsReadProgressHandler(void* context) {
  auto* progress = static_cast<LogiOptionsReadProgress*>(context);
  progress->checks += 1;
  if (progress->checks > LogiOptionsSources::kProgressBudget) return 1;
  if (progress->uptime == nullptr) return 0;
  // Nothing may unwind through SQLite; a clock that fails, or answers NaN, stops the read.
  try {
    return (*progress->uptime)() < progress->deadline ? 0 : 1;
  } catch (...) {
    return 1;
  }
}

struct Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  ~Connection() {
    if (statement != nullptr) sqlite3_finalize(statement);
    if (db != nullptr) sqlite3_close(db);
  }
};

}  // namespace

namespace LogiOptionsSources {

std::string defaultSourcePath(std::string_view homeFolder) {
  std::string path(homeFolder);
  if (path.empty() || path.back() != '/') path += '/';
  path += kDefaultSourceRelativePath;
  return path;
}

std::string fileURL(std::string_view path) { return Url::fileURLString(path); }

std::optional<std::string> filePath(std::string_view url) {
  const auto parsed = Url::parse(url);
  if (!parsed || text::lowercased(parsed->scheme) != "file") return std::nullopt;
  if (!parsed->host || !(parsed->host->empty() || text::lowercased(*parsed->host) == "localhost")) return std::nullopt;
  if (parsed->user || parsed->port || parsed->path.empty() || parsed->path.front() != '/') return std::nullopt;
  std::string path;
  const std::string& encoded = parsed->path;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {
      if (i + 2 >= encoded.size()) return std::nullopt;
      const int high = hexValue(encoded[i + 1]);
      const int low = hexValue(encoded[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      const char decoded = static_cast<char>(high * 16 + low);
      // A NUL would cut the path short where the system reads it.
      if (decoded == '\0') return std::nullopt;
      path += decoded;
      i += 2;
    } else {
      path += encoded[i];
    }
  }
  return path;
}

std::optional<std::string> applicationBundleIdentifier(const std::string& applicationPath) {
  const auto plist = readBoundedFile(applicationPath + "/Contents/Info.plist", kInfoPlistLimit);
  if (!plist) return std::nullopt;
  constexpr std::string_view kKey = "<key>CFBundleIdentifier</key>";
  const size_t key = plist->find(kKey);
  if (key == std::string::npos) return std::nullopt;
  size_t at = key + kKey.size();
  while (at < plist->size() && (plist->at(at) == ' ' || plist->at(at) == '\t' || plist->at(at) == '\n' ||
                                plist->at(at) == '\r')) {
    ++at;
  }
  constexpr std::string_view kOpen = "<string>";
  if (plist->compare(at, kOpen.size(), kOpen) != 0) return std::nullopt;
  at += kOpen.size();
  const size_t close = plist->find("</string>", at);
  if (close == std::string::npos || close == at) return std::nullopt;
  std::string identifier = plist->substr(at, close - at);
  if (identifier.find_first_of("<&") != std::string::npos) return std::nullopt;
  return identifier;
}

}  // namespace LogiOptionsSources

std::optional<std::string> readBoundedFile(const std::string& path, size_t limit) {
  FileHandle handle(path);
  if (!handle.isOpen()) return std::nullopt;
  auto data = handle.read(limit + 1);
  if (!data || data->empty() || data->size() > limit) return std::nullopt;
  return data;
}

std::string readLogiOptionsDatabase(const std::string& path, const std::function<double()>& uptime) {
  LogiOptionsReadProgress progress;
  if (uptime) {
    progress.uptime = &uptime;
    progress.deadline = uptime() + LogiOptionsSources::kReadDeadline;
  }
  // A file path only: an absolute path is never taken for a URI, whatever SQLite's build options.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
    readFailure(LogiOptionsReadError::unreadable);
  }
  Connection connection;
  const int opened = sqlite3_open_v2(path.c_str(), &connection.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (opened != SQLITE_OK || connection.db == nullptr) readFailure(LogiOptionsReadError::unreadable);

  // The schema belongs to whoever made the file: a view named "data" would run its own SQL.
  // Nothing in it is trusted, no extension is loaded, no value may exceed the document bound
  // by much, and a statement that runs too long is stopped.
  sqlite3* db = connection.db;
  int defensiveOn = 0;
  int trustedOff = 1;
  int extensionsOff = 1;
  if (sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensiveOn) != SQLITE_OK || defensiveOn != 1 ||
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trustedOff) != SQLITE_OK || trustedOff != 0 ||
      sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &extensionsOff) != SQLITE_OK ||
      extensionsOff != 0) {
    readFailure(LogiOptionsReadError::unreadable);
  }
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, static_cast<int>(LogiOptionsSources::kDocumentLimit + 1024));
  sqlite3_progress_handler(db, LogiOptionsSources::kProgressInterval, logiOptionsReadProgressHandler, &progress);

  sqlite3_busy_timeout(db, 250);
  if (sqlite3_exec(db, "PRAGMA query_only=ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
    readFailure(LogiOptionsReadError::unreadable);
  }
  if (sqlite3_prepare_v2(db, LogiOptionsSources::kDatabaseQuery.data(), -1, &connection.statement, nullptr) !=
          SQLITE_OK ||
      connection.statement == nullptr) {
    readFailure(LogiOptionsReadError::unreadable);
  }
  if (sqlite3_step(connection.statement) != SQLITE_ROW) readFailure(LogiOptionsReadError::unreadable);
  const int length = sqlite3_column_bytes(connection.statement, 0);
  if (length < 1 || static_cast<size_t>(length) > LogiOptionsSources::kDocumentLimit) {
    throw LogiOptionsImportException(LogiOptionsImportError::tooLarge);
  }
  const void* blob = sqlite3_column_blob(connection.statement, 0);
  if (blob == nullptr) readFailure(LogiOptionsReadError::unreadable);
  return std::string(static_cast<const char*>(blob), static_cast<size_t>(length));
}

LogiOptionsImport::ApplicationBundleIDs logiOptionsApplicationBundleIDs(
    const Json& document, const std::function<std::optional<std::string>(const std::string&)>& bundleIdentifier) {
  using LogiOptionsImport::member;
  LogiOptionsImport::ApplicationBundleIDs map;
  const Json* entries = member(member(&document, "applications"), "applications");
  if (entries == nullptr || !entries->is_array() || entries->size() > LogiOptionsSources::kMaxApplicationEntries) {
    return map;
  }
  for (const Json& entry : *entries) {
    if (!entry.is_object()) return {};
  }
  for (const Json& entry : *entries) {
    if (entry.empty() || entry.contains("bundleId")) continue;
    const std::string* path = LogiOptionsImport::textValue(member(entry, "applicationPath"));
    if (path == nullptr || path->empty() || path->front() != '/') continue;
    if (path->size() > LogiOptionsSources::kMaxApplicationPathCharacters &&
        text::graphemeCount(*path) > LogiOptionsSources::kMaxApplicationPathCharacters) {
      continue;
    }
    // A path that climbs out of where it claims to be is not followed.
    if (path->find("..") != std::string::npos) continue;
    if (pathExtension(*path) != "app") continue;
    const auto identifier = bundleIdentifier ? bundleIdentifier(*path) : std::nullopt;
    if (!identifier || identifier->empty()) continue;
    for (std::string_view key : {"applicationId", "databaseId"}) {
      if (const std::string* id = LogiOptionsImport::textValue(member(entry, key))) map[*id] = *identifier;
    }
  }
  return map;
}

LogiOptionsImportReport readLogiOptionsReport(std::string_view sourceURL, const LogiOptionsSourceEnvironment& environment) {
  const std::string url(sourceURL);
  const bool accessStarted = environment.startAccess ? environment.startAccess(url) : false;
  struct AccessGuard {
    const LogiOptionsSourceEnvironment& environment;
    const std::string& url;
    bool started;
    ~AccessGuard() {
      if (started && environment.stopAccess) environment.stopAccess(url);
    }
  } guard{environment, url, accessStarted};

  const auto path = LogiOptionsSources::filePath(sourceURL);
  struct stat info {};
  if (!path || ::stat(path->c_str(), &info) != 0) readFailure(LogiOptionsReadError::noSource);

  // The handle stays open until the end, also while SQLite reads the same file.
  FileHandle handle(*path);
  if (!handle.isOpen()) systemFailure();
  const auto head = handle.read(kSignatureReadLength);
  if (!head) systemFailure();
  std::string document;
  if (head->size() >= kDatabaseSignature.size() && std::string_view(*head).starts_with(kDatabaseSignature)) {
    document = readLogiOptionsDatabase(*path, environment.uptime);
  } else {
    if (!handle.rewind()) systemFailure();
    auto bytes = handle.read(LogiOptionsSources::kDocumentLimit + 1);
    if (!bytes) systemFailure();
    document = std::move(*bytes);
  }
  if (document.size() > LogiOptionsSources::kDocumentLimit) {
    throw LogiOptionsImportException(LogiOptionsImportError::tooLarge);
  }

  // Parsed once: the application list and the decoder read the same tree.
  const Json parsed = LogiOptionsImport::jsonObject(document);
  document.clear();
  const auto catalog = readBoundedFile(environment.deviceCatalogPath, LogiOptionsSources::kDeviceCatalogLimit);
  const auto bundleIDs = logiOptionsApplicationBundleIDs(parsed, environment.bundleIdentifier);
  return LogiOptionsImport::decodeDocument(
      parsed, catalog ? std::optional<std::string_view>(*catalog) : std::nullopt, bundleIDs);
}

}  // namespace corvane
