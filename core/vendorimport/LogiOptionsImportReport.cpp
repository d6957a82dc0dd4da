#include "core/vendorimport/LogiOptionsImportReport.h"

#include <unicode/uchar.h>

#include <cmath>
#include <unordered_set>

#include "core/foundation/Text.h"

namespace corvane {

LogiOptionsImportException::LogiOptionsImportException(LogiOptionsImportError error)
    : std::runtime_error("Logi Options+ import failed: " + std::string(rawValue(error))), error_(error) {}

namespace LogiOptionsImport {

const std::array<std::string_view, 45> knownDetailTokens{
    "ACTIVE_FOR_APPLICATION", "VIRTUAL_DEVICE", "PRIMARY_BUTTON", "ONE_OF", "ADAPTER_4WAYS", "ADAPTER_2WAYS",
    "GESTURE_DIRECTION", "GESTURE_INFO", "MACRO_TIMING", "KEYSTROKE", "BUTTON", "SCREEN_CAPTURE",
    "ADVANCED_CLICK", "OPEN_WEB_PAGE", "OPEN_FILE_FOLDER", "TEXT_BLOCK", "DO_NOTHING", "MOUSE", "MEDIA", "AUDIO",
    "SYSTEM", "QUICK_LAUNCH", "MACRO_PLAYBACK", "MOUSE_SETTINGS", "MOUSE_SCROLL_WHEEL_SETTINGS",
    "MOUSE_THUMB_WHEEL_SETTINGS", "FOLDER", "WHEEL_MODE_SHIFT", "ADAPTER_CROWN", "ADAPTER_CROWN_TURN",
    "ADAPTER_CROWN_PRESS_TURN", "ADAPTER_CROWN_PRESS", "ADAPTER_ROTARY", "INVALID", "ILLUMINATION_LIGHT_SETTINGS",
    "START_PRESENTATION", "FOCUS_SCREEN", "CHANGE_HIGHLIGHT", "PRESENTATION_TIMER_SETTINGS", "TRIGGER_WAVEFORM",
    "CUSTOM_APPLICATION_NAVIGATION", "CUSTOM_ZOOM_ROTATE", "CUSTOM_PAN", "CUSTOM_PAN_EXCEL",
    "CUSTOM_HORIZONTAL_SCROLL"};

namespace {

constexpr size_t kSafeTextMaxBytes = 256;
constexpr size_t kDisplayTextMaxScalars = 160;

const std::unordered_set<std::string_view>& knownDetailSet() {
  static const std::unordered_set<std::string_view> set(knownDetailTokens.begin(), knownDetailTokens.end());
  return set;
}

void appendIssue(std::vector<LogiOptionsImportIssue>& issues, const std::optional<std::string>& profileID,
                 std::optional<std::string> input, LogiOptionsImportIssue::Reason reason,
                 std::optional<std::string> detail) {
  LogiOptionsImportIssue issue;
  issue.id = "issue-" + std::to_string(issues.size());
  issue.profileID = profileID;
  issue.input = input.value_or("UNKNOWN_INPUT");
  issue.reason = reason;
  issue.detail = std::move(detail);
  issues.push_back(std::move(issue));
}

}  // namespace

const Json* member(const Json* object, std::string_view key) {
  if (object == nullptr || !object->is_object()) return nullptr;
  auto it = object->find(key);
  return it == object->end() ? nullptr : &*it;
}

const std::string* textValue(const Json* value) {
  if (value == nullptr || !value->is_string()) return nullptr;
  return value->get_ptr<const std::string*>();
}

void recordIssue(std::vector<LogiOptionsImportIssue>& issues, const std::optional<std::string>& profileID,
                 const Json* input, LogiOptionsImportIssue::Reason reason, const Json* detail) {
  appendIssue(issues, profileID, safeText(input), reason, knownDetail(detail));
}

void recordIssue(std::vector<LogiOptionsImportIssue>& issues, const std::optional<std::string>& profileID,
                 std::string_view input, LogiOptionsImportIssue::Reason reason,
                 std::optional<std::string_view> detail) {
  appendIssue(issues, profileID, safeText(input), reason, detail ? knownDetail(*detail) : std::nullopt);
}

bool containsDisallowedCharacter(std::string_view text) {
  for (unsigned char c : text) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '.' || c == '_';
    if (!allowed) return true;
  }
  return false;
}

std::optional<std::string> safeText(std::string_view text) {
  if (text.empty() || text.size() > kSafeTextMaxBytes || containsDisallowedCharacter(text)) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> safeText(const Json* value) {
  const std::string* text = textValue(value);
  if (text == nullptr) return std::nullopt;
  return safeText(std::string_view(*text));
}

std::string removingControlCharacters(std::string_view text) {
  std::u32string scalars = text::toUtf32(text);
  std::u32string kept;
  kept.reserve(scalars.size());
  for (char32_t c : scalars) {
    const int8_t type = u_charType(static_cast<UChar32>(c));
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) continue;
    kept.push_back(c);
  }
  return text::fromUtf32(kept);
}

std::optional<std::string> displayText(const Json* value) {
  const std::string* raw = textValue(value);
  if (raw == nullptr) return std::nullopt;
  std::u32string scalars = text::toUtf32(removingControlCharacters(*raw));
  if (scalars.size() > kDisplayTextMaxScalars) scalars.resize(kDisplayTextMaxScalars);
  std::string result = text::trimmed(text::fromUtf32(scalars));
  if (result.empty()) return std::nullopt;
  return result;
}

std::optional<bool> booleanValue(const Json* value) {
  if (value == nullptr || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

std::optional<int64_t> integerValue(const Json* value) {
  if (value == nullptr) return std::nullopt;
  switch (value->type()) {
    case Json::value_t::number_integer:
      return value->get<int64_t>();
    case Json::value_t::number_unsigned: {
      const uint64_t u = value->get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      return static_cast<int64_t>(u);
    }
    case Json::value_t::number_float: {
      const double d = value->get<double>();
      // The range is checked before converting: a cast of an out-of-range double is undefined.
      if (!std::isfinite(d) || std::round(d) != d) return std::nullopt;
      // -2^63 itself parses as an integer; as a double it is a literal below the range, rounded.
      if (d <= -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
      return static_cast<int64_t>(d);
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::string> knownDetail(std::string_view text) {
  if (!knownDetailSet().contains(text)) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> knownDetail(const Json* value) {
  const std::string* text = textValue(value);
  if (text == nullptr) return std::nullopt;
  return knownDetail(std::string_view(*text));
}

}  // namespace LogiOptionsImport
}  // namespace corvane
