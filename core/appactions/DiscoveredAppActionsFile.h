#pragma once
// The content of "DiscoveredAppActions.json": its encoding, its strict decoding and what a load
// means for the library in memory. Reading and writing the bytes is the file store's job over
// the platform layer.
//
// A file that exists but cannot be used (unreadable, malformed, another schema) is not simply
// dropped: the next save would write over it and erase the user's manual actions. The store
// keeps it beside itself under a name that never overwrites anything before the first save.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/appactions/DiscoveredAppActions.h"
#include "core/foundation/Date.h"

namespace corvane {

struct DiscoveredAppActionsLoadOutcome {
  enum class Status {
    loaded,    // read and decoded, schema 1
    missing,   // no file yet
    unusable,  // a file is there but cannot be read, decoded or understood
  };

  Status status = Status::missing;
  // The library to work with: the file's when loaded, else an empty schema-1 library.
  DiscoveredAppActionsLibrary library;
  // Why the file is unusable, for the log; empty otherwise.
  std::string problem;

  // The existing file must be kept aside before any save replaces it.
  bool keepAsideBeforeSave() const { return status == Status::unusable; }

  static DiscoveredAppActionsLoadOutcome missing();
  static DiscoveredAppActionsLoadOutcome readFailed(std::string reason);
  static DiscoveredAppActionsLoadOutcome fromContents(std::string_view contents);
};

struct DiscoveredAppActionsFile {
  static constexpr std::string_view fileName = "DiscoveredAppActions.json";

  // Pretty-printed, keys sorted, every "/" written as "\/". Throws EncodingError.
  static std::string encode(const DiscoveredAppActionsLibrary& library);
  // Strict: any missing key, wrong type, unknown source or malformed date fails the whole file
  // with DecodingError. The schema version is not checked here.
  static DiscoveredAppActionsLibrary decode(std::string_view contents);

  // The name under which an unusable file is kept: "<stem>.unreadable-<yyyyMMdd-HHmmss>Z<ext>"
  // in UTC, with "-2", "-3", … added while `isTaken` says the name exists. None when no free
  // name is found, in which case the caller must not save.
  static std::optional<std::string> keptAsideFileName(std::string_view fileName, Date now,
                                                      const std::function<bool(const std::string&)>& isTaken);
};

}  // namespace corvane
