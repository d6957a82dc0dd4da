#include <gtest/gtest.h>

#include "core/appactions/DiscoveredAppActionsFile.h"

namespace corvane {
namespace {

const ShortcutSpec kExportShortcut{35, ModifierSet::command | ModifierSet::shift, "\u2318\u21E7P"};

DiscoveredAppActionsLibrary sampleLibrary() {
  DiscoveredApplicationActions editor{
      "com-example-editor",
      "Editor",
      "com.example.Editor",
      "/Applications/Editor.app",
      std::string("2.1"),
      "documents",
      Date::parseIso8601("2026-03-04T05:06:07Z"),
      {DiscoveredAppAction{"file-export", "Export\u2026", {"File"}, kExportShortcut, DiscoveredAppActionSource::scanned},
       DiscoveredAppAction{"manual-0f1e", "Mine", {}, ShortcutSpec{1, ModifierSet::control, "\u2303S",
                                                                   SystemDefinedShortcutKey::mute},
                           DiscoveredAppActionSource::manual}}};
  DiscoveredApplicationActions viewer{"viewer", "Viewer", "org.viewer", "/opt/Viewer.app", std::nullopt, "other",
                                      std::nullopt, {}};
  return DiscoveredAppActionsLibrary{1, {editor, viewer}};
}

TEST(DiscoveredAppActionsFile, WritesSortedPrettyEscapedAndReadsBackEqual) {
  const auto library = sampleLibrary();
  const std::string text = DiscoveredAppActionsFile::encode(library);
  EXPECT_NE(text.find(R"("path": "\/Applications\/Editor.app")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("lastScannedAt": "2026-03-04T05:06:07Z")"), std::string::npos);
  EXPECT_LT(text.find("\"applications\""), text.find("\"schemaVersion\""));
  EXPECT_NE(text.find('\n'), std::string::npos);
  EXPECT_EQ(DiscoveredAppActionsFile::decode(text), library);

  // The viewer has no version and was never scanned: neither key is written.
  const Json viewer = parseJson(text)["applications"][1];
  EXPECT_FALSE(viewer.contains("version"));
  EXPECT_FALSE(viewer.contains("lastScannedAt"));
  EXPECT_FALSE(parseJson(text)["applications"][0]["actions"][0]["shortcut"].contains("systemDefinedKey"));

  const DiscoveredAppActionsLibrary empty{};
  EXPECT_EQ(parseJson(DiscoveredAppActionsFile::encode(empty)), parseJson(R"({"applications":[],"schemaVersion":1})"));
  EXPECT_EQ(DiscoveredAppActionsFile::decode(DiscoveredAppActionsFile::encode(empty)), empty);
}

TEST(DiscoveredAppActionsFile, DatesAcceptOffsetsAndNullButNotFractionsOrMissingZone) {
  auto withStamp = [](const std::string& stampJson) {
    return R"({"schemaVersion":1,"applications":[{"id":"a","name":"A","bundleIdentifier":"a","path":"/a",)"
           R"("categoryID":"other","actions":[],"version":null,"lastScannedAt":)" +
           stampJson + "}]}";
  };
  auto offset = DiscoveredAppActionsFile::decode(withStamp(R"("2026-03-04T07:06:07+02:00")"));
  EXPECT_EQ(offset.applications[0].lastScannedAt, Date::parseIso8601("2026-03-04T05:06:07Z"));
  EXPECT_EQ(offset.applications[0].version, std::nullopt);
  EXPECT_EQ(DiscoveredAppActionsFile::decode(withStamp("null")).applications[0].lastScannedAt, std::nullopt);
  for (const char* bad : {R"("2026-03-04T05:06:07.5Z")", R"("2026-03-04T05:06:07")", "12345", R"("yesterday")"}) {
    EXPECT_THROW(DiscoveredAppActionsFile::decode(withStamp(bad)), DecodingError) << bad;
  }
}

TEST(DiscoveredAppActionsFile, ReadingIsStrict) {
  const Json good = parseJson(DiscoveredAppActionsFile::encode(sampleLibrary()));
  struct Case {
    const char* what;
    std::function<void(Json&)> spoil;
  };
  const std::vector<Case> cases = {
      {"unknown source", [](Json& j) { j["applications"][0]["actions"][0]["source"] = "imported"; }},
      {"missing menu path", [](Json& j) { j["applications"][0]["actions"][0].erase("menuPath"); }},
      {"missing category", [](Json& j) { j["applications"][1].erase("categoryID"); }},
      {"null name", [](Json& j) { j["applications"][1]["name"] = nullptr; }},
      {"path not a string", [](Json& j) { j["applications"][1]["path"] = 7; }},
      {"missing schema", [](Json& j) { j.erase("schemaVersion"); }},
      {"key code out of range", [](Json& j) { j["applications"][0]["actions"][0]["shortcut"]["keyCode"] = 70000; }},
  };
  for (const auto& c : cases) {
    Json j = good;
    c.spoil(j);
    EXPECT_THROW(DiscoveredAppActionsFile::decode(j.dump()), DecodingError) << c.what;
  }
  EXPECT_THROW(DiscoveredAppActionsFile::decode("{\"schemaVersion\":1,"), DecodingError);
  EXPECT_THROW(DiscoveredAppActionsFile::decode("[1e999]"), DecodingError);

  // Unknown keys are ignored; another schema version loads as written.
  Json extra = good;
  extra["schemaVersion"] = 2;
  extra["futureKey"] = true;
  EXPECT_EQ(DiscoveredAppActionsFile::decode(extra.dump()).schemaVersion, 2);
}

TEST(DiscoveredAppActionsFile, UnencodableDateFailsInsteadOfWritingAnUnreadableFile) {
  auto library = sampleLibrary();
  library.applications[0].lastScannedAt = Date{1e300};
  EXPECT_THROW(DiscoveredAppActionsFile::encode(library), EncodingError);
  library.applications[0].lastScannedAt = Date{std::numeric_limits<double>::quiet_NaN()};
  EXPECT_THROW(DiscoveredAppActionsFile::encode(library), EncodingError);
}

TEST(DiscoveredAppActionsLoad, UnusableFileIsKeptAsideAndLeavesAnEmptyLibrary) {
  const std::string good = DiscoveredAppActionsFile::encode(sampleLibrary());
  auto loaded = DiscoveredAppActionsLoadOutcome::fromContents(good);
  EXPECT_EQ(loaded.status, DiscoveredAppActionsLoadOutcome::Status::loaded);
  EXPECT_EQ(loaded.library, sampleLibrary());
  EXPECT_FALSE(loaded.keepAsideBeforeSave());

  auto missing = DiscoveredAppActionsLoadOutcome::missing();
  EXPECT_EQ(missing.library, DiscoveredAppActionsLibrary{});
  EXPECT_FALSE(missing.keepAsideBeforeSave());

  Json newer = parseJson(good);
  newer["schemaVersion"] = 2;
  Json oneBadEntry = parseJson(good);
  oneBadEntry["applications"][0]["actions"][1]["source"] = "typed";
  for (const std::string& contents : {newer.dump(), oneBadEntry.dump(), std::string("not json")}) {
    auto outcome = DiscoveredAppActionsLoadOutcome::fromContents(contents);
    EXPECT_EQ(outcome.status, DiscoveredAppActionsLoadOutcome::Status::unusable) << contents;
    EXPECT_TRUE(outcome.keepAsideBeforeSave());
    EXPECT_EQ(outcome.library, DiscoveredAppActionsLibrary{});
    EXPECT_FALSE(outcome.problem.empty());
  }
  EXPECT_TRUE(DiscoveredAppActionsLoadOutcome::readFailed("Permission denied").keepAsideBeforeSave());
}

TEST(DiscoveredAppActionsLoad, KeptAsideNameNeverOverwrites) {
  const Date now = *Date::parseIso8601("2026-12-16T03:52:31Z");
  std::set<std::string> taken;
  auto isTaken = [&](const std::string& name) { return taken.contains(name); };
  auto first = DiscoveredAppActionsFile::keptAsideFileName(DiscoveredAppActionsFile::fileName, now, isTaken);
  EXPECT_EQ(first, "DiscoveredAppActions.unreadable-20261216-035231Z.json");
  taken.insert(*first);
  EXPECT_EQ(DiscoveredAppActionsFile::keptAsideFileName("DiscoveredAppActions.json", now, isTaken),
            "DiscoveredAppActions.unreadable-20261216-035231Z-2.json");
  EXPECT_EQ(DiscoveredAppActionsFile::keptAsideFileName("library", now, isTaken),
            "library.unreadable-20261216-035231Z");
  EXPECT_EQ(DiscoveredAppActionsFile::keptAsideFileName("a.json", now, [](const std::string&) { return true; }),
            std::nullopt);
}

TEST(DiscoveredAppAction, ExactGroupingKeyNormalizesScannedMenuLocations) {
  const std::string us = "\x1F";
  DiscoveredAppAction a{"x", "  PDF\u2026", {"File", "Export  As"}, kExportShortcut, DiscoveredAppActionSource::scanned};
  EXPECT_EQ(a.exactGroupingKey(), "file" + us + "export as" + us + "pdf\u2026");
  DiscoveredAppAction accents{"y", "R\u00C9SUM\u00C9", {"\uFF26ile"}, kExportShortcut, DiscoveredAppActionSource::scanned};
  EXPECT_EQ(accents.exactGroupingKey(), "file" + us + "resume");
  a.source = DiscoveredAppActionSource::manual;
  EXPECT_EQ(a.exactGroupingKey(), std::nullopt);
  DiscoveredAppAction blank{"z", " \n ", {"File"}, kExportShortcut, DiscoveredAppActionSource::scanned};
  EXPECT_EQ(blank.exactGroupingKey(), std::nullopt);
}

}  // namespace
}  // namespace corvane
