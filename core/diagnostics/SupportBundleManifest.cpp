#include "core/diagnostics/SupportBundleManifest.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace corvane {

OrderedJson SupportDeviceSummary::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  if (vendorID) o["vendorID"] = *vendorID;
  if (productID) o["productID"] = *productID;
  o["transport"] = transport;
  o["buttonCount"] = buttonCount;
  o["supportsHardwareWheel"] = supportsHardwareWheel;
  return o;
}

Json SupportDeviceSummary::toJson() const { return Json::parse(toOrderedJson().dump()); }

SupportDeviceSummary SupportDeviceSummary::fromJson(const JsonIn& in) {
  SupportDeviceSummary s;
  s.vendorID = in.optional<int64_t>("vendorID");
  s.productID = in.optional<int64_t>("productID");
  s.transport = in.required<std::string>("transport");
  s.buttonCount = in.required<int64_t>("buttonCount");
  s.supportsHardwareWheel = in.required<bool>("supportsHardwareWheel");
  return s;
}

OrderedJson SupportBundleManifest::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  o["formatVersion"] = formatVersion;
  o["generatedAtUTC"] = generatedAtUTC;
  o["appVersion"] = appVersion;
  o["buildNumber"] = buildNumber;
  o["updateChannel"] = std::string(rawValue(updateChannel));
  o["operatingSystem"] = operatingSystem;
  o["architecture"] = architecture;
  o["accessibilityGranted"] = accessibilityGranted;
  o["inputMonitoringGranted"] = inputMonitoringGranted;
  o["engineStatus"] = engineStatus;
  if (crashEventID) o["crashEventID"] = *crashEventID;
  OrderedJson list = OrderedJson::array();
  for (const auto& d : devices) list.push_back(d.toOrderedJson());
  o["devices"] = std::move(list);
  return o;
}

Json SupportBundleManifest::toJson() const { return Json::parse(toOrderedJson().dump()); }

SupportBundleManifest SupportBundleManifest::fromJson(const JsonIn& in) {
  SupportBundleManifest m;
  m.formatVersion = in.required<int64_t>("formatVersion");
  m.generatedAtUTC = in.required<std::string>("generatedAtUTC");
  m.appVersion = in.required<std::string>("appVersion");
  m.buildNumber = in.required<std::string>("buildNumber");
  m.updateChannel = in.required<UpdateChannel>("updateChannel");
  m.operatingSystem = in.required<std::string>("operatingSystem");
  m.architecture = in.required<std::string>("architecture");
  m.accessibilityGranted = in.required<bool>("accessibilityGranted");
  m.inputMonitoringGranted = in.required<bool>("inputMonitoringGranted");
  m.engineStatus = in.required<std::string>("engineStatus");
  m.crashEventID = in.optional<std::string>("crashEventID");
  m.devices = in.required<std::vector<SupportDeviceSummary>>("devices");
  return m;
}

namespace SupportBundleRedactor {
namespace {

struct Rule {
  std::unique_ptr<icu::RegexPattern> expression;
  icu::UnicodeString replacement;
};

// Whole web addresses go first, so that an address holding an e-mail address, user information,
// a query or a fragment is removed entirely rather than cut at the e-mail replacement (which
// would end the address there and leave what follows, a reset code or a token, in the text). An
// e-mail address cannot hide from this order: a web address never starts inside one (no "://"
// can), and it runs to a blank, quote or angle bracket, none of which an address holds, so it
// takes any address it reaches whole. Beyond the listed rules: the values of credential keys
// (tokens, keys, passwords, cookies) and paths under /home, where Linux keeps the login name.
const std::vector<Rule>& rules() {
  static const std::vector<Rule> table = [] {
    struct Source {
      const char* pattern;
      const char* replacement;
      bool caseInsensitive;
    };
    static const Source sources[] = {
        {R"(\b(?:https?|file)://[^\s<>"']+)", "<url>", true},
        // An address starts only where a run of address characters starts: from a word
        // boundary, text like "a-a-a-…" would start a match at every word that runs to the end
        // of the text (quadratic in its length), and a bound on the run would leave a longer
        // address whole. Letters and digits of every script and "_" count, as in addresses.
        {R"((?<![\p{L}\p{M}\p{N}_.%+-])[\p{L}\p{M}\p{N}_.%+-]+@[\p{L}\p{M}\p{N}.-]+\.[\p{L}\p{M}]{2,}\b)", "<email>",
         true},
        {R"((?<![A-Za-z0-9])/(?:Users|Volumes|Applications|private|var|tmp|home)/[^\s<>"']+)", "<path>", false},
        {R"(\b[0-9A-F]{64}\b)", "<device-hash>", true},
        {R"(\b[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\b)", "<uuid>", true},
        {R"(\bBearer\s+[A-Z0-9._~+/=-]+)", "Bearer <token>", true},
        {R"(\b(?:[A-Z0-9][A-Z0-9-]{0,62}\.){2,}[A-Z0-9][A-Z0-9-]{0,62}\b)", "<bundle-id>", true},
        {R"(\b(name|candidates|application|app)\s*[:=]\s*.*?(?=\s+[A-Z][A-Z0-9_]*\s*[:=]|[;\r\n]|$))",
         "$1=<redacted>", true},
        {R"(\b(email|license(?:_key)?|refresh_token|access_token|api_key|authorization|cookie|password|passwd|secret|token|device_hash|deviceID|device_id|serial|bundleID|bundle_id|path|url|application|app|name|candidates)\s*[:=]\s*(?:"[^"]*"|'[^']*'|[^\s,;]+))",
         "$1=<redacted>", true},
    };
    std::vector<Rule> built;
    for (const Source& s : sources) {
      UErrorCode status = U_ZERO_ERROR;
      UParseError parseError;
      std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
          icu::UnicodeString::fromUTF8(s.pattern), s.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError,
          status));
      if (U_FAILURE(status)) continue;  // constant patterns; a failure here is a programming error caught in tests
      built.push_back(Rule{std::move(pattern), icu::UnicodeString::fromUTF8(s.replacement)});
    }
    return built;
  }();
  return table;
}

}  // namespace

std::string redact(std::string_view text) {
  icu::UnicodeString working =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  for (const Rule& rule : rules()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(rule.expression->matcher(working, status));
    if (U_FAILURE(status)) continue;
    icu::UnicodeString replaced = matcher->replaceAll(rule.replacement, status);
    if (U_SUCCESS(status)) working = replaced;
  }
  std::string out;
  working.toUTF8String(out);
  return out;
}

}  // namespace SupportBundleRedactor
}  // namespace corvane
