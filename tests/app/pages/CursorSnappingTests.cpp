#include <gtest/gtest.h>

#include "app/pages/CursorSnappingSection.h"
#include "platform/UserDefaults.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::pages_test {
namespace {

using pages::CursorSnappingSection;

class CursorSnappingTest : public ::testing::Test {
 protected:
  platform::UserDefaults& defaults() { return host_.defaults().standard(); }
  std::unique_ptr<CursorSnappingSection> section() {
    auto info = [this](const std::filesystem::path& p) -> std::optional<std::map<std::string, std::string>> {
      auto it = bundles_.find(p.string());
      if (it == bundles_.end()) return std::nullopt;
      return it->second;
    };
    return std::make_unique<CursorSnappingSection>(defaults(), info, [this] { ++beeps_; });
  }
  std::string storedSettings() {
    auto data = defaults().data(CursorDefaultsKeys::snapSettingsByApplication);
    return data ? std::string(data->bytes.begin(), data->bytes.end()) : "";
  }
  std::vector<std::string> ruleIDs(const CursorSnappingSection& s) {
    std::vector<std::string> out;
    for (const auto& r : s.applicationRules()) out.push_back(r.bundleIdentifier);
    return out;
  }

  titles_test::ResourceLocalization localization_;
  sim::SimulatedHost host_;
  std::map<std::string, std::map<std::string, std::string>> bundles_{
      {"/Applications/Writer.app", {{"CFBundleIdentifier", "com.example.Writer"}, {"CFBundleName", "writer"}}},
      {"/Applications/Writer2.APP", {{"CFBundleIdentifier", "COM.EXAMPLE.WRITER"}, {"CFBundleDisplayName", "Writer"}}},
      {"/Applications/Atlas.app", {{"CFBundleIdentifier", "com.example.atlas"}}},
      {"/Applications/NoID.app", {{"CFBundleName", "No ID"}}},
      {"/Applications/Garbled.app", {{"CFBundleIdentifier", "com.example.\xFF"}}},
      {"/tmp/notes.txt", {{"CFBundleIdentifier", "com.example.notes"}}}};
  int beeps_ = 0;
};

TEST_F(CursorSnappingTest, AddingApplicationsSortsSelectsAndReplacesByIdentifierInAnyCase) {
  auto s = section();
  s->addApplication("/Applications/Writer.app");
  s->setMoveInstantly(true);  // stores a full profile for the rule
  s->addApplication("/Applications/Atlas.app");
  EXPECT_EQ(ruleIDs(*s), (std::vector<std::string>{"com.example.atlas", "com.example.Writer"}));
  EXPECT_EQ(s->applicationRules()[0].name, "Atlas");  // the file name without its extension
  EXPECT_EQ(s->snapRule(), "com.example.atlas");
  EXPECT_EQ(s->currentProfile().destination, "sameAsDefault");

  s->addApplication("/Applications/Writer2.APP");
  EXPECT_EQ(ruleIDs(*s), (std::vector<std::string>{"com.example.atlas", "COM.EXAMPLE.WRITER"}));
  EXPECT_EQ(s->snapRule(), "COM.EXAMPLE.WRITER");
  EXPECT_EQ(s->snapSettings().profiles.count("com.example.Writer"), 0u);
  EXPECT_EQ(defaults().string(CursorDefaultsKeys::snapRule), "COM.EXAMPLE.WRITER");
  EXPECT_EQ(loadCursorSnapApplications(defaults()), s->applicationRules());

  // Not an application, a bundle without an identifier or with one that is not UTF-8 (which
  // could never be stored with the other rules): a beep and nothing else.
  s->addApplication("/tmp/notes.txt");
  s->addApplication("/Applications/NoID.app");
  s->addApplication("/Applications/Missing.app");
  s->addApplication("/Applications/Garbled.app");
  EXPECT_EQ(beeps_, 4);
  EXPECT_EQ(s->applicationRules().size(), 2u);
  s->setMoveInstantly(false);
  EXPECT_EQ(s->saveError(), std::nullopt) << "later saves still work";
}

// The list is in the order a localised comparison that ignores case gives: accented letters
// beside their base letters (not after "z", as their bytes would have them), numbers as text.
TEST_F(CursorSnappingTest, ApplicationsAreListedByALocalisedCaseInsensitiveOrder) {
  bundles_["/Applications/Zed.app"] = {{"CFBundleIdentifier", "com.example.zed"}};
  bundles_["/Applications/Emile.app"] = {{"CFBundleIdentifier", "com.example.emile"}, {"CFBundleName", "Émile"}};
  bundles_["/Applications/Item10.app"] = {{"CFBundleIdentifier", "com.example.item10"}, {"CFBundleName", "Item 10"}};
  bundles_["/Applications/Item2.app"] = {{"CFBundleIdentifier", "com.example.item2"}, {"CFBundleName", "item 2"}};
  auto s = section();
  for (const char* app : {"/Applications/Zed.app", "/Applications/Emile.app", "/Applications/Item2.app",
                          "/Applications/Atlas.app", "/Applications/Item10.app"}) {
    s->addApplication(app);
  }
  EXPECT_EQ(ruleIDs(*s), (std::vector<std::string>{"com.example.atlas", "com.example.emile", "com.example.item10",
                                                   "com.example.item2", "com.example.zed"}));
}

TEST_F(CursorSnappingTest, MenusOfTheDefaultAndAnApplicationRule) {
  auto s = section();
  auto ids = [](const std::vector<pages::CursorMenuOption>& options) {
    std::vector<std::string> out;
    for (const auto& o : options) out.push_back((o.separatorBefore ? "|" : "") + o.id);
    return out;
  };
  EXPECT_FALSE(s->allowsSameAsDefault());
  EXPECT_FALSE(s->canDeleteRule());
  EXPECT_EQ(ids(CursorSnappingSection::destinationOptions(false)),
            (std::vector<std::string>{"none", "|defaultButton", "saveOrConfirmButton", "cancelButton", "|closeButton",
                                      "minimizeButton", "fullscreenButton"}));
  EXPECT_EQ(ids(CursorSnappingSection::destinationOptions(true)),
            (std::vector<std::string>{"sameAsDefault", "none", "|defaultButton", "saveOrConfirmButton", "cancelButton",
                                      "deleteButton", "|closeButton", "minimizeButton", "fullscreenButton"}));
  s->addApplication("/Applications/Writer.app");
  const auto options = s->applicationOptions(nullptr, nullptr);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].title, "Default");
  EXPECT_EQ(options[0].symbol, "square.grid.2x2");
  EXPECT_EQ(options[1].title, "writer.app");
}

TEST_F(CursorSnappingTest, DeletingClearingAndAStaleRule) {
  auto s = section();
  s->addApplication("/Applications/Writer.app");
  s->addApplication("/Applications/Atlas.app");
  s->deleteRule();
  EXPECT_EQ(s->snapRule(), "default");
  EXPECT_EQ(ruleIDs(*s), std::vector<std::string>{"com.example.Writer"});
  EXPECT_EQ(s->snapSettings().profiles.count("com.example.atlas"), 0u);
  s->clearApplications();
  EXPECT_TRUE(s->applicationRules().empty());
  EXPECT_TRUE(loadCursorSnapApplications(defaults()).empty());
  EXPECT_FALSE(s->canClearApplications());
  // A stored rule naming an application no longer listed falls back when the page appears.
  defaults().set(CursorDefaultsKeys::snapRule, platform::DefaultsValue("com.example.gone"));
  auto again = section();
  again->appeared();
  EXPECT_EQ(again->snapRule(), "default");
  EXPECT_FALSE(storedSettings().empty());
}

// A document that cannot be encoded never costs the stored rules.
TEST_F(CursorSnappingTest, AnEncodingFailureKeepsTheStoredSettingsAndSaysSo) {
  auto s = section();
  s->addApplication("/Applications/Writer.app");
  s->setDestination("closeButton");
  const std::string before = storedSettings();
  ASSERT_NE(before.find("com.example.Writer"), std::string::npos);
  // An identifier that is not UTF-8 cannot be written as a JSON key.
  s->setSnapRule("com.example.\xFF");
  s->setMoveInstantly(true);
  EXPECT_EQ(storedSettings(), before);
  EXPECT_EQ(s->saveError(), "cursor.snapSettings.saveFailed");
  EXPECT_EQ(loadCursorSnappingSettings(defaults()).profile("com.example.Writer").destination, "closeButton");
}

}  // namespace
}  // namespace corvane::pages_test
