#pragma once
// Reads the vendor utility's settings from the file the user chose or from its default place:
// the utility's SQLite settings database or a JSON document, recognised by the database
// signature, plus the vendor's device catalogue and the document's application list, and hands
// them to the document decoder. Only reads; every read is bounded to one byte past its limit.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/foundation/Json.h"
#include "core/vendorimport/LogiOptionsDocumentDecoder.h"
#include "core/vendorimport/LogiOptionsImportReport.h"

namespace corvane {

enum class LogiOptionsReadError { noSource, unreadable, stale, writeFailed };

template <>
struct EnumTraits<LogiOptionsReadError> {
  static constexpr std::string_view typeName = "LogiOptionsReadError";
  static constexpr std::array table{std::pair{LogiOptionsReadError::noSource, std::string_view("noSource")},
                                    std::pair{LogiOptionsReadError::unreadable, std::string_view("unreadable")},
                                    std::pair{LogiOptionsReadError::stale, std::string_view("stale")},
                                    std::pair{LogiOptionsReadError::writeFailed, std::string_view("writeFailed")}};
};

class LogiOptionsReadException : public std::runtime_error {
 public:
  explicit LogiOptionsReadException(LogiOptionsReadError error);
  LogiOptionsReadError error() const { return error_; }

 private:
  LogiOptionsReadError error_;
};

namespace LogiOptionsSources {

// Appended to the user's home folder.
inline constexpr std::string_view kDefaultSourceRelativePath = "Library/Application Support/LogiOptionsPlus/settings.db";
inline constexpr std::string_view kDefaultSourceName = "settings.db";
inline constexpr std::string_view kDeviceCatalogPath = "/Library/Application Support/Logi/LogiOptionsPlus/devices.json";
inline constexpr size_t kDeviceCatalogLimit = 8'388'608;
inline constexpr size_t kDocumentLimit = 33'554'432;
inline constexpr size_t kMaxApplicationEntries = 1'024;
inline constexpr size_t kMaxApplicationPathCharacters = 4'095;
inline constexpr std::string_view kDatabaseQuery =
    "SELECT file FROM data WHERE _id = 1 AND typeof(file) = 'blob' AND length(file) BETWEEN 1 AND 33554432 LIMIT 1";
// A database read is stopped once it has taken kProgressBudget checks of kProgressInterval
// virtual-machine steps each, or once kReadDeadline seconds have passed since it started; an
// ordinary settings database needs a few hundred steps and a few milliseconds, a hostile view
// would never finish. The interval is short because a hostile view can make every step slow
// (a row that builds a 30-million-character string takes a handful of steps).
inline constexpr int kProgressInterval = 10;
inline constexpr int64_t kProgressBudget = 2'000'000;
inline constexpr double kReadDeadline = 2.0;

// The default source as a file-system path and as a file URL.
std::string defaultSourcePath(std::string_view homeFolder);
// A file URL ("file:///…", percent-encoded) for an absolute path.
std::string fileURL(std::string_view path);
// The decoded path of a local file URL; none for anything else (or a path holding a NUL).
std::optional<std::string> filePath(std::string_view url);

// The identifier of the application bundle at a path, from its Contents/Info.plist; none when
// no bundle can be opened there or it has no identifier.
std::optional<std::string> applicationBundleIdentifier(const std::string& applicationPath);

}  // namespace LogiOptionsSources

// What reading touches outside the file itself; the defaults suit a plain host.
struct LogiOptionsSourceEnvironment {
  std::string deviceCatalogPath = std::string(LogiOptionsSources::kDeviceCatalogPath);
  // Access to a location the user chose, on hosts that guard it: start returns whether access
  // started; stop is called once for every start that did.
  std::function<bool(const std::string& url)> startAccess;
  std::function<void(const std::string& url)> stopAccess;
  std::function<std::optional<std::string>(const std::string& applicationPath)> bundleIdentifier =
      LogiOptionsSources::applicationBundleIdentifier;
  // Seconds of uptime, for the deadline of a database read; the host's clock. Without it only
  // the step budget bounds the read.
  std::function<double()> uptime;
};

// Throws LogiOptionsReadException (noSource, unreadable), LogiOptionsImportException, or
// std::system_error when the file cannot be opened, read or positioned.
LogiOptionsImportReport readLogiOptionsReport(std::string_view sourceURL,
                                              const LogiOptionsSourceEnvironment& environment = {});
// The settings value of a vendor SQLite database at a file-system path, read defensively, within
// the step budget and, given a clock, the deadline. Throws LogiOptionsReadException(unreadable)
// (also when the budget or the deadline runs out) or LogiOptionsImportException(tooLarge).
std::string readLogiOptionsDatabase(const std::string& path, const std::function<double()>& uptime = {});
// The whole file when it has at most `limit` bytes; none when it cannot be read, is empty or larger.
std::optional<std::string> readBoundedFile(const std::string& path, size_t limit);
// The map from the vendor's application identifiers to bundle identifiers, from the parsed
// document's application list; empty when the list does not have the expected shape.
LogiOptionsImport::ApplicationBundleIDs logiOptionsApplicationBundleIDs(
    const Json& document, const std::function<std::optional<std::string>(const std::string&)>& bundleIdentifier);

}  // namespace corvane
