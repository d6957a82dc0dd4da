#pragma once
// The interface language, text lookup in the "Localizable" tables, number formatting in the
// language's locale, and the one safe way of putting arguments into a looked-up text.
//
// The stored language ("settings.language") and the user's preferred languages come from a
// LanguageSource that the program installs once at start-up (tests install their own, scoped);
// the tables come from the resource folder installed the same way: one "<code>.lproj" folder
// per language holding "Localizable.json", a flat JSON object of key -> text.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/foundation/Json.h"

namespace corvane {

enum class AppLanguage {
  system, german, english, spanish, french, italian, japanese, korean, portuguese, simplifiedChinese,
  traditionalChinese,
};

template <>
struct EnumTraits<AppLanguage> {
  static constexpr std::string_view typeName = "AppLanguage";
  static constexpr std::array table{
      std::pair{AppLanguage::system, std::string_view("system")},
      std::pair{AppLanguage::german, std::string_view("de")},
      std::pair{AppLanguage::english, std::string_view("en")},
      std::pair{AppLanguage::spanish, std::string_view("es")},
      std::pair{AppLanguage::french, std::string_view("fr")},
      std::pair{AppLanguage::italian, std::string_view("it")},
      std::pair{AppLanguage::japanese, std::string_view("ja")},
      std::pair{AppLanguage::korean, std::string_view("ko")},
      std::pair{AppLanguage::portuguese, std::string_view("pt")},
      std::pair{AppLanguage::simplifiedChinese, std::string_view("zh-Hans")},
      std::pair{AppLanguage::traditionalChinese, std::string_view("zh-Hant")},
  };
};

// Where the lookup learns the stored language and the user's preferences.
struct LanguageSource {
  // The raw string stored under "settings.language", if any.
  std::function<std::optional<std::string>()> storedLanguage;
  // The user's preferred languages, most preferred first (BCP 47, e.g. "fr-CA").
  std::function<std::vector<std::string>()> preferredLanguages;
  // The user's current locale identifier (e.g. "en_US").
  std::function<std::string()> currentLocale;
};

namespace Localization {
// Installs the process-wide language source and resource folder; the program calls this once.
void install(LanguageSource source, std::filesystem::path resourceFolder);
// The installed resource folder (empty until installed).
std::filesystem::path resourceFolder();
}  // namespace Localization

// Replaces the installed source and resource folder for its lifetime (tests).
class ScopedLocalization {
 public:
  ScopedLocalization(LanguageSource source, std::filesystem::path resourceFolder);
  ~ScopedLocalization();
  ScopedLocalization(const ScopedLocalization&) = delete;
  ScopedLocalization& operator=(const ScopedLocalization&) = delete;

 private:
  LanguageSource previousSource_;
  std::filesystem::path previousFolder_;
};

namespace AppLanguages {
// Every language but `system`, by raw value.
const std::vector<AppLanguage>& supportedLanguages();
const std::vector<std::string>& supportedLocalizationCodes();
// The stored language, read afresh; `system` when absent or not exactly a raw value.
AppLanguage current();
// The table folder name of a language; `system` picks the best supported code for the
// preferred languages, "en" when none fits.
std::string resolvedLocalizationCode(AppLanguage language);
// The locale identifier a language formats numbers in.
std::string locale(AppLanguage language);
// The locale of the language stored in the settings when one is chosen; none for the system's
// (the platform's own) or a value no language has.
std::optional<std::string> chosenLocale(std::string_view storedLanguage);
// The best supported code for a list of preferred languages, or nothing.
std::optional<std::string> bestLocalization(const std::vector<std::string>& preferred);
}  // namespace AppLanguages

// The text of `key` in `language`, then in English, then `defaultValue`, then the key itself.
// A translation equal to its key counts as missing.
std::string localizedString(std::string_view key, AppLanguage language,
                            std::optional<std::string_view> defaultValue = std::nullopt);
// Shorthand for the current language.
std::string localizedString(std::string_view key, std::optional<std::string_view> defaultValue = std::nullopt);

// The text of `key` for a count of `count`, to be filled by formatLocalized: the table's plural
// form "<key>.<category>" when it has one for the count's category under the language's plural
// rules ("zero", "one", "two", "few", "many"), else "<key>" itself, which holds the general
// ("other") form; the English table likewise when the language's has neither.
std::string localizedPluralString(std::string_view key, int64_t count, AppLanguage language);
std::string localizedPluralString(std::string_view key, int64_t count);

// A decimal number in the current language's locale.
std::string localizedNumberString(double value, int maximumFractionDigits,
                                  std::optional<int> maximumSignificantDigits = std::nullopt,
                                  bool showsPlusSign = false);
// The same in a given locale (used by the above and by tests); without grouping, "1234" rather
// than "1,234".
std::string formatNumber(double value, const std::string& localeID, int maximumFractionDigits,
                         std::optional<int> maximumSignificantDigits, bool showsPlusSign, bool grouped = true);

// One argument of a looked-up text: "%@" takes text, "%d", "%ld", "%lld" and "%i" take integers.
using TextArgument = std::variant<std::string, int64_t>;
// Single-pass substitution of Cocoa-style placeholders ("%@", "%d", "%ld", "%lld", "%i", "%1$@",
// "%2$d", "%%"). A placeholder whose argument is missing or of the wrong kind stays visible as
// written; arguments are never interpreted as templates.
std::string formatLocalized(std::string_view templateText, const std::vector<TextArgument>& arguments);
// The same with the integers written as `numberLocale` writes numbers (its digits, no grouping):
// "Button ٤ Click" for an Arabic locale.
std::string formatLocalized(std::string_view templateText, const std::vector<TextArgument>& arguments,
                            const std::string& numberLocale);

}  // namespace corvane
