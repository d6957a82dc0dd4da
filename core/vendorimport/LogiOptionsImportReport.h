#pragma once
// The result of decoding the settings of the mouse vendor's own utility (Logi Options+): the
// profiles that could be taken over, each with the mappings of one vendor device, and the
// numbered issues that say what was left behind. Also the small vocabulary the decoder, the card
// reader and the action translation share: the issue recorder and the readers of single JSON
// values, which never throw (a value of the wrong kind reads as nothing).

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/MouseMapping.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class LogiOptionsImportError { invalidFormat, unsupportedVersion, tooLarge };

template <>
struct EnumTraits<LogiOptionsImportError> {
  static constexpr std::string_view typeName = "LogiOptionsImportError";
  static constexpr std::array table{
      std::pair{LogiOptionsImportError::invalidFormat, std::string_view("invalidFormat")},
      std::pair{LogiOptionsImportError::unsupportedVersion, std::string_view("unsupportedVersion")},
      std::pair{LogiOptionsImportError::tooLarge, std::string_view("tooLarge")}};
};

// Thrown by decoding and reading; carries the case.
class LogiOptionsImportException : public std::runtime_error {
 public:
  explicit LogiOptionsImportException(LogiOptionsImportError error);
  LogiOptionsImportError error() const { return error_; }

 private:
  LogiOptionsImportError error_;
};

struct LogiOptionsImportIssue {
  enum class Reason {
    unsupportedInput,
    unsupportedAction,
    unsupportedSettings,
    unknownApplication,
    invalidParameters,
    duplicateTrigger,
    unsupportedTuning,
  };

  std::string id;
  std::optional<std::string> profileID;
  std::string input;
  Reason reason = Reason::unsupportedInput;
  std::optional<std::string> detail;

  bool operator==(const LogiOptionsImportIssue&) const = default;
};

template <>
struct EnumTraits<LogiOptionsImportIssue::Reason> {
  using R = LogiOptionsImportIssue::Reason;
  static constexpr std::string_view typeName = "LogiOptionsImportIssue.Reason";
  static constexpr std::array table{std::pair{R::unsupportedInput, std::string_view("unsupportedInput")},
                                    std::pair{R::unsupportedAction, std::string_view("unsupportedAction")},
                                    std::pair{R::unsupportedSettings, std::string_view("unsupportedSettings")},
                                    std::pair{R::unknownApplication, std::string_view("unknownApplication")},
                                    std::pair{R::invalidParameters, std::string_view("invalidParameters")},
                                    std::pair{R::duplicateTrigger, std::string_view("duplicateTrigger")},
                                    std::pair{R::unsupportedTuning, std::string_view("unsupportedTuning")}};
};

struct LogiOptionsImportedProfile {
  std::string id;  // device id "|" source profile id; unique within a report
  std::string sourceProfileID;
  std::string deviceID;
  std::string deviceName;
  std::optional<std::string> applicationBundleID;
  std::optional<std::string> applicationName;
  bool isGlobal = false;
  bool isEnabled = true;
  std::vector<MouseMapping> mappings;  // no two with colliding triggers

  bool operator==(const LogiOptionsImportedProfile&) const = default;
};

struct LogiOptionsImportReport {
  int64_t schemaVersion = 26;
  std::vector<LogiOptionsImportedProfile> profiles;
  std::vector<LogiOptionsImportIssue> issues;
};

namespace LogiOptionsImport {

// The only texts of a vendor document that may reach an issue's detail.
extern const std::array<std::string_view, 45> knownDetailTokens;

// A JSON value of a parsed document is passed by pointer; nullptr stands for its absence.
void recordIssue(std::vector<LogiOptionsImportIssue>& issues, const std::optional<std::string>& profileID,
                 const Json* input, LogiOptionsImportIssue::Reason reason, const Json* detail);
// The same with plain texts for input and detail (an absent detail is none).
void recordIssue(std::vector<LogiOptionsImportIssue>& issues, const std::optional<std::string>& profileID,
                 std::string_view input, LogiOptionsImportIssue::Reason reason,
                 std::optional<std::string_view> detail = std::nullopt);

// True when a byte is other than ASCII letters, digits, "-", "." and "_".
bool containsDisallowedCharacter(std::string_view text);
// A text of 1 to 256 bytes with no disallowed character, unchanged.
std::optional<std::string> safeText(const Json* value);
std::optional<std::string> safeText(std::string_view text);
// Without the scalars of the control-character set (Cc and Cf).
std::string removingControlCharacters(std::string_view text);
// A name to show: controls removed, the first 160 scalars, trimmed; none when empty.
std::optional<std::string> displayText(const Json* value);
// Only the JSON literals true and false.
std::optional<bool> booleanValue(const Json* value);
// A finite, integral JSON number (not a Boolean) in -2^63 ..< 2^63.
std::optional<int64_t> integerValue(const Json* value);
std::optional<std::string> knownDetail(const Json* value);
std::optional<std::string> knownDetail(std::string_view text);

// The member of an object, or nullptr when the value is no object or lacks the key.
const Json* member(const Json* object, std::string_view key);
inline const Json* member(const Json& object, std::string_view key) { return member(&object, key); }
// The text of a value, or nullptr when it is no text.
const std::string* textValue(const Json* value);

}  // namespace LogiOptionsImport

}  // namespace corvane
