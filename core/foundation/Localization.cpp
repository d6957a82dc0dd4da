#include "core/foundation/Localization.h"

#include "core/foundation/IcuLocale.h"

#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>

namespace corvane {
namespace {

struct Installed {
  std::mutex lock;
  LanguageSource source;
  std::filesystem::path folder;
};

Installed& installed() {
  static Installed state;
  return state;
}

LanguageSource currentSource() {
  std::scoped_lock guard(installed().lock);
  return installed().source;
}

// Parsed tables, re-read when the file changes on disk.
struct TableCache {
  std::mutex lock;
  struct Entry {
    std::filesystem::file_time_type modified;
    std::map<std::string, std::string, std::less<>> texts;
  };
  std::map<std::filesystem::path, Entry> entries;
};

TableCache& tableCache() {
  static TableCache cache;
  return cache;
}

// The text of a key in one table, or nothing when the table or key is missing.
std::optional<std::string> lookUp(const std::filesystem::path& table, std::string_view key) {
  std::error_code ec;
  auto modified = std::filesystem::last_write_time(table, ec);
  if (ec) return std::nullopt;
  TableCache& cache = tableCache();
  std::scoped_lock guard(cache.lock);
  auto it = cache.entries.find(table);
  if (it == cache.entries.end() || it->second.modified != modified) {
    TableCache::Entry entry{modified, {}};
    std::ifstream in(table, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
      Json json = Json::parse(buffer.str());
      if (json.is_object()) {
        for (const auto& [k, v] : json.items()) {
          if (v.is_string()) entry.texts.emplace(k, v.get<std::string>());
        }
      }
    } catch (const Json::exception&) {
      // A broken table reads as empty: the lookup falls back to English, the default or the key.
    }
    it = cache.entries.insert_or_assign(table, std::move(entry)).first;
  }
  auto text = it->second.texts.find(key);
  if (text == it->second.texts.end()) return std::nullopt;
  return text->second;
}

std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

namespace Localization {

void install(LanguageSource source, std::filesystem::path resourceFolder) {
  std::scoped_lock guard(installed().lock);
  installed().source = std::move(source);
  installed().folder = std::move(resourceFolder);
}

std::filesystem::path resourceFolder() {
  std::scoped_lock guard(installed().lock);
  return installed().folder;
}

}  // namespace Localization

ScopedLocalization::ScopedLocalization(LanguageSource source, std::filesystem::path resourceFolder) {
  std::scoped_lock guard(installed().lock);
  previousSource_ = std::move(installed().source);
  previousFolder_ = std::move(installed().folder);
  installed().source = std::move(source);
  installed().folder = std::move(resourceFolder);
}

ScopedLocalization::~ScopedLocalization() {
  std::scoped_lock guard(installed().lock);
  installed().source = std::move(previousSource_);
  installed().folder = std::move(previousFolder_);
}

namespace AppLanguages {

const std::vector<AppLanguage>& supportedLanguages() {
  static const std::vector<AppLanguage> languages = [] {
    std::vector<AppLanguage> list;
    for (AppLanguage l : allCases<AppLanguage>()) {
      if (l != AppLanguage::system) list.push_back(l);
    }
    std::stable_sort(list.begin(), list.end(), [](AppLanguage a, AppLanguage b) {
      return lowerAscii(std::string(rawValue(a))) < lowerAscii(std::string(rawValue(b)));
    });
    return list;
  }();
  return languages;
}

const std::vector<std::string>& supportedLocalizationCodes() {
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> list;
    for (AppLanguage l : supportedLanguages()) list.emplace_back(rawValue(l));
    return list;
  }();
  return codes;
}

AppLanguage current() {
  LanguageSource source = currentSource();
  if (!source.storedLanguage) return AppLanguage::system;
  auto stored = source.storedLanguage();
  if (!stored) return AppLanguage::system;
  return enumFromRaw<AppLanguage>(*stored).value_or(AppLanguage::system);
}

std::optional<std::string> bestLocalization(const std::vector<std::string>& preferred) {
  const auto& codes = supportedLocalizationCodes();
  for (const std::string& tag : preferred) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status)) continue;
    icu::Locale likely = locale;
    likely.addLikelySubtags(status);
    std::string language = locale.getLanguage();
    std::string script = U_SUCCESS(status) ? likely.getScript() : locale.getScript();
    if (language == "zh") {
      if (script == "Hant") return std::string("zh-Hant");
      return std::string("zh-Hans");
    }
    for (const std::string& code : codes) {
      if (code == language) return code;
    }
  }
  return std::nullopt;
}

std::string resolvedLocalizationCode(AppLanguage language) {
  if (language != AppLanguage::system) return std::string(rawValue(language));
  LanguageSource source = currentSource();
  std::vector<std::string> preferred = source.preferredLanguages ? source.preferredLanguages() : std::vector<std::string>{};
  return bestLocalization(preferred).value_or("en");
}

std::string locale(AppLanguage language) {
  switch (language) {
    case AppLanguage::system: {
      LanguageSource source = currentSource();
      return source.currentLocale ? source.currentLocale() : std::string("en_US");
    }
    case AppLanguage::portuguese:
      return "pt-PT";
    case AppLanguage::traditionalChinese:
      return "zh-Hant-TW";
    case AppLanguage::german:
    case AppLanguage::english:
    case AppLanguage::spanish:
    case AppLanguage::french:
    case AppLanguage::italian:
    case AppLanguage::japanese:
    case AppLanguage::korean:
    case AppLanguage::simplifiedChinese:
      return std::string(rawValue(language));
  }
  return "en";
}

std::optional<std::string> chosenLocale(std::string_view storedLanguage) {
  const auto language = enumFromRaw<AppLanguage>(storedLanguage);
  if (!language || *language == AppLanguage::system) return std::nullopt;
  return locale(*language);
}

}  // namespace AppLanguages

std::string localizedString(std::string_view key, AppLanguage language, std::optional<std::string_view> defaultValue) {
  std::filesystem::path folder = Localization::resourceFolder();
  if (!folder.empty()) {
    std::string code = AppLanguages::resolvedLocalizationCode(language);
    for (const std::string& c : {code, std::string("en")}) {
      auto text = lookUp(folder / (c + ".lproj") / "Localizable.json", key);
      if (text && *text != key) return *text;
    }
  }
  if (defaultValue) return std::string(*defaultValue);
  return std::string(key);
}

std::string localizedString(std::string_view key, std::optional<std::string_view> defaultValue) {
  return localizedString(key, AppLanguages::current(), defaultValue);
}

std::string localizedPluralString(std::string_view key, int64_t count, AppLanguage language) {
  std::filesystem::path folder = Localization::resourceFolder();
  if (!folder.empty()) {
    const std::string code = AppLanguages::resolvedLocalizationCode(language);
    for (const std::string& c : {code, std::string("en")}) {
      const auto table = folder / (c + ".lproj") / "Localizable.json";
      // The category under the rules of the table's own language, so that a fallback to
      // English is chosen by English rules.
      UErrorCode status = U_ZERO_ERROR;
      std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icuLocale(c), status));
      if (U_SUCCESS(status) && rules) {
        std::string category;
        rules->select(static_cast<double>(count)).toUTF8String(category);
        if (category != "other") {
          const std::string variant = std::string(key) + "." + category;
          if (auto text = lookUp(table, variant); text && *text != variant) return *text;
        }
      }
      if (auto text = lookUp(table, key); text && *text != key) return *text;
    }
  }
  return std::string(key);
}

std::string localizedPluralString(std::string_view key, int64_t count) {
  return localizedPluralString(key, count, AppLanguages::current());
}

std::string formatNumber(double value, const std::string& localeID, int maximumFractionDigits,
                         std::optional<int> maximumSignificantDigits, bool showsPlusSign, bool grouped) {
  using namespace icu::number;
  UErrorCode status = U_ZERO_ERROR;
  LocalizedNumberFormatter formatter = NumberFormatter::withLocale(icuLocale(localeID));
  if (!grouped) formatter = formatter.grouping(UNUM_GROUPING_OFF);
  if (maximumSignificantDigits) {
    formatter = formatter.precision(Precision::minMaxSignificantDigits(1, std::max(1, *maximumSignificantDigits)));
  } else {
    formatter = formatter.precision(Precision::minMaxFraction(0, std::max(0, maximumFractionDigits)));
  }
  std::string out;
  FormattedNumber formatted = formatter.formatDouble(value, status);
  icu::UnicodeString text = formatted.toString(status);
  if (U_FAILURE(status)) {
    std::ostringstream plain;
    plain << value;
    out = plain.str();
  } else {
    text.toUTF8String(out);
  }
  if (showsPlusSign && value > 0) out = "+" + out;
  return out;
}

std::string localizedNumberString(double value, int maximumFractionDigits, std::optional<int> maximumSignificantDigits,
                                  bool showsPlusSign) {
  return formatNumber(value, AppLanguages::locale(AppLanguages::current()), maximumFractionDigits,
                      maximumSignificantDigits, showsPlusSign);
}

namespace {

std::string filledPlaceholders(std::string_view t, const std::vector<TextArgument>& arguments, const std::string* numberLocale) {
  std::string out;
  size_t nextSequential = 0;
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < t.size() && t[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    // %[n$](@|d|i|ld|lld)
    size_t j = i + 1;
    std::optional<size_t> position;
    size_t digitsStart = j;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
    if (j > digitsStart && j < t.size() && t[j] == '$') {
      // Saturates just past the arguments, so a long index cannot wrap onto a real one.
      size_t n = 0;
      for (size_t k = digitsStart; k < j; ++k) {
        n = std::min(n * 10 + static_cast<size_t>(t[k] - '0'), arguments.size() + 1);
      }
      position = n;
      ++j;
    } else {
      j = digitsStart;
    }
    enum class Kind { text, integer, none } kind = Kind::none;
    if (j < t.size() && t[j] == '@') {
      kind = Kind::text;
      ++j;
    } else {
      size_t k = j;
      while (k < t.size() && t[k] == 'l' && k - j < 2) ++k;
      if (k < t.size() && (t[k] == 'd' || t[k] == 'i')) {
        kind = Kind::integer;
        j = k + 1;
      }
    }
    if (kind == Kind::none) {
      out += '%';
      ++i;
      continue;
    }
    std::string_view placeholder = t.substr(i, j - i);
    size_t index = position ? (*position == 0 ? arguments.size() : *position - 1) : nextSequential++;
    bool replaced = false;
    if (index < arguments.size()) {
      const TextArgument& argument = arguments[index];
      if (kind == Kind::text && std::holds_alternative<std::string>(argument)) {
        out += std::get<std::string>(argument);
        replaced = true;
      } else if (kind == Kind::integer && std::holds_alternative<int64_t>(argument)) {
        const int64_t n = std::get<int64_t>(argument);
        out += numberLocale ? formatNumber(double(n), *numberLocale, 0, std::nullopt, false, false) : std::to_string(n);
        replaced = true;
      }
    }
    if (!replaced) out += placeholder;
    i = j;
  }
  return out;
}

}  // namespace

std::string formatLocalized(std::string_view t, const std::vector<TextArgument>& arguments) {
  return filledPlaceholders(t, arguments, nullptr);
}

std::string formatLocalized(std::string_view t, const std::vector<TextArgument>& arguments,
                            const std::string& numberLocale) {
  return filledPlaceholders(t, arguments, &numberLocale);
}

}  // namespace corvane
