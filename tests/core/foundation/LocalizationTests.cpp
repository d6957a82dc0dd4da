#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/foundation/Localization.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("corvane-l10n-" + Uuid::random().uuidString());
    write("en", R"({"button.number":"Button %d","only.en":"English","same":"same","empty":""})");
    write("ja", R"({"only.en":"日本語"})");
    write("de", R"({"broken")");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(const std::string& code, const std::string& json) {
    fs::create_directories(folder_ / (code + ".lproj"));
    std::ofstream(folder_ / (code + ".lproj") / "Localizable.json") << json;
  }
  LanguageSource source(std::optional<std::string> stored, std::vector<std::string> preferred = {}) {
    return LanguageSource{[stored] { return stored; }, [preferred] { return preferred; },
                          [] { return std::string("en_US"); }};
  }

  fs::path folder_;
};

TEST_F(LocalizationTest, LookupFallsBackToEnglishThenDefaultThenKey) {
  ScopedLocalization scoped(source("ja"), folder_);
  EXPECT_EQ(AppLanguages::current(), AppLanguage::japanese);
  EXPECT_EQ(localizedString("only.en"), "日本語");
  EXPECT_EQ(localizedString("button.number"), "Button %d");
  EXPECT_EQ(localizedString("missing", "Default"), "Default");
  EXPECT_EQ(localizedString("missing"), "missing");
  EXPECT_EQ(localizedString("same", "Fallback"), "Fallback");  // a text equal to its key counts as missing
  EXPECT_EQ(localizedString("empty", "Fallback"), "");
  EXPECT_EQ(localizedString("only.en", AppLanguage::german), "English");  // broken table
  EXPECT_EQ(localizedString("only.en", AppLanguage::korean), "English");  // missing folder
}

// The plural form follows the rules of the table's language: French counts 0 as "one", English
// does not; a language without a form of its own falls back to its general text, and one without
// the key at all to English under English rules.
TEST_F(LocalizationTest, PluralFormsFollowTheTablesLanguage) {
  write("en", R"({"n.done":"%d things","n.done.one":"%d thing"})");
  write("fr", R"({"n.done":"%d choses","n.done.one":"%d chose"})");
  write("ja", R"({"n.done":"%d 件"})");
  struct Case {
    AppLanguage language;
    int64_t count;
    const char* expected;
  };
  const Case cases[] = {
      {AppLanguage::english, 1, "%d thing"},  {AppLanguage::english, 0, "%d things"},
      {AppLanguage::english, 2, "%d things"}, {AppLanguage::french, 0, "%d chose"},
      {AppLanguage::french, 1, "%d chose"},   {AppLanguage::french, 2, "%d choses"},
      {AppLanguage::japanese, 1, "%d 件"},    {AppLanguage::korean, 1, "%d thing"},
      {AppLanguage::korean, 3, "%d things"},
  };
  ScopedLocalization scoped(source("en"), folder_);
  for (const Case& c : cases) {
    EXPECT_EQ(localizedPluralString("n.done", c.count, c.language), c.expected)
        << rawValue(c.language) << " " << c.count;
  }
  EXPECT_EQ(localizedPluralString("n.missing", 1, AppLanguage::english), "n.missing");
}

TEST_F(LocalizationTest, StoredLanguageAndSystemResolution) {
  for (std::optional<std::string> stored : {std::optional<std::string>("JA"), std::optional<std::string>("Japanese"),
                                            std::optional<std::string>(""), std::optional<std::string>()}) {
    ScopedLocalization scoped(source(stored), folder_);
    EXPECT_EQ(AppLanguages::current(), AppLanguage::system);
  }
  struct Case {
    std::vector<std::string> preferred;
    std::string code;
  };
  for (const Case& c : {Case{{"fr-CA"}, "fr"}, Case{{"zh-TW"}, "zh-Hant"}, Case{{"zh-CN"}, "zh-Hans"},
                        Case{{"nl-NL", "pt-BR"}, "pt"}, Case{{"nl"}, "en"}, Case{{}, "en"}}) {
    ScopedLocalization scoped(source(std::nullopt, c.preferred), folder_);
    EXPECT_EQ(AppLanguages::resolvedLocalizationCode(AppLanguage::system), c.code);
  }
  EXPECT_EQ(AppLanguages::supportedLocalizationCodes(),
            (std::vector<std::string>{"de", "en", "es", "fr", "it", "ja", "ko", "pt", "zh-Hans", "zh-Hant"}));
  EXPECT_EQ(AppLanguages::locale(AppLanguage::portuguese), "pt-PT");
  EXPECT_EQ(AppLanguages::locale(AppLanguage::traditionalChinese), "zh-Hant-TW");
  EXPECT_EQ(AppLanguages::locale(AppLanguage::german), "de");
}

TEST(LocalizedNumbers, FormatsInTheLanguageLocale) {
  EXPECT_EQ(formatNumber(12.0, "en", 2, std::nullopt, false), "12");
  EXPECT_EQ(formatNumber(0.75, "de", 2, std::nullopt, false), "0,75");
  EXPECT_EQ(formatNumber(3, "en", 0, std::nullopt, true), "+3");
  EXPECT_EQ(formatNumber(0, "en", 0, std::nullopt, true), "0");
  EXPECT_EQ(formatNumber(-3, "en", 0, std::nullopt, true), "-3");
  EXPECT_EQ(formatNumber(1234.5678, "en", 4, 3, false), "1,230");
}

TEST(FormatLocalized, SinglePassCocoaPlaceholders) {
  struct Case {
    const char* text;
    std::vector<TextArgument> args;
    const char* expected;
  };
  const Case cases[] = {
      {"Button %d", {int64_t{4}}, "Button 4"},
      {"%@ has %ld items", {std::string("Mouse"), int64_t{3}}, "Mouse has 3 items"},
      {"%2$@ before %1$@", {std::string("a"), std::string("b")}, "b before a"},
      {"100%% sure", {}, "100% sure"},
      {"missing %@ and %d", {std::string("x")}, "missing x and %d"},
      {"wrong kind %d", {std::string("x")}, "wrong kind %d"},
      {"no re-expansion %@", {std::string("%d %@")}, "no re-expansion %d %@"},
      {"odd %q end", {}, "odd %q end"},
      {"trailing %", {}, "trailing %"},
      {"%lld", {int64_t{-9000000000}}, "-9000000000"},
      // An index beyond the arguments stays visible, however long (2^64 + 1 would wrap to 1).
      {"%18446744073709551617$@ %1$@", {std::string("a")}, "%18446744073709551617$@ a"},
      {"%99999999999999999999999999$d", {int64_t{1}}, "%99999999999999999999999999$d"},
      {"%2$@", {std::string("a")}, "%2$@"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatLocalized(c.text, c.args), c.expected) << c.text;
}

}  // namespace
}  // namespace corvane
