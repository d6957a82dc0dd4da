#include <gtest/gtest.h>

#include "core/vendorimport/LogiOptionsDocumentDecoder.h"
#include "tests/core/vendorimport/VendorImportTestSupport.h"

namespace corvane {
namespace {

using namespace LogiOptionsImport;
using Reason = LogiOptionsImportIssue::Reason;
using corvane::testing::readFixture;

LogiOptionsImportError decodeError(const std::string& document, std::optional<std::string> catalog = std::nullopt) {
  try {
    decode(document, catalog ? std::optional<std::string_view>(*catalog) : std::nullopt, {});
  } catch (const LogiOptionsImportException& e) {
    return e.error();
  }
  ADD_FAILURE() << "decoded without error";
  return LogiOptionsImportError::invalidFormat;
}

std::string document(Json body) {
  if (!body.contains("schema_version")) body["schema_version"] = 26;
  if (!body.contains("profile_keys")) body["profile_keys"] = Json::array();
  return body.dump();
}

Json assignment(const std::string& slot, Json card) { return Json{{"slotId", slot}, {"card", std::move(card)}}; }
Json mediaCard() { return Json{{"attribute", "MACRO_PLAYBACK"}, {"macro", {{"type", "MEDIA"}, {"media", {{"usage", "MUTE"}}}}}}; }

TEST(LogiOptionsDocumentDecoderTest, RealisticDocumentDecodesIntoProfilesAndIssues) {
  ScopedUuidSource ids(ScopedUuidSource::sequential());
  const auto report = decode(readFixture("settings-document.json"), readFixture("devices.json"), {});
  EXPECT_EQ(report.schemaVersion, 26);

  ASSERT_EQ(report.profiles.size(), 4u);
  const auto& anywhere = report.profiles[0];
  EXPECT_EQ(anywhere.id, "mx-anywhere-3-2b025|global");
  EXPECT_EQ(anywhere.deviceName, "MX Anywhere 3");
  EXPECT_TRUE(anywhere.isGlobal);
  EXPECT_EQ(anywhere.applicationBundleID, std::nullopt);
  ASSERT_EQ(anywhere.mappings.size(), 1u);
  EXPECT_EQ(anywhere.mappings[0].action, MappingAction::musicControl(MusicControlAction::play));

  const auto& master = report.profiles[1];
  EXPECT_EQ(master.id, "mx-master-3s-2b034|global");
  EXPECT_EQ(master.sourceProfileID, "global");
  EXPECT_EQ(master.deviceID, "mx-master-3s-2b034");
  ASSERT_EQ(master.mappings.size(), 10u);
  EXPECT_EQ(master.mappings[0].trigger, MouseTrigger(3, {}));
  EXPECT_EQ(master.mappings[0].action,
            MappingAction::keyboardShortcut(ShortcutSpec(8, ModifierSet::command, ModifierSet::command.symbols() + "C")));
  EXPECT_EQ(master.mappings[1].action, MappingAction::systemControl(SystemControlAction::launchpad));
  EXPECT_EQ(master.mappings[5].trigger, MouseTrigger(4, {}, std::nullopt, ButtonPressKind::dragDown));
  EXPECT_EQ(master.mappings[6].trigger, MouseTrigger(5, {}));
  EXPECT_EQ(master.mappings[6].action, MappingAction::systemControl(SystemControlAction::revealDesktop));
  EXPECT_EQ(master.mappings[7].trigger, MouseTrigger(17, {}));
  EXPECT_EQ(master.mappings[8].trigger, MouseTrigger(31, {}));
  EXPECT_EQ(master.mappings[9].action, MappingAction::scroll(ScrollDirection::right));

  const auto& safari = report.profiles[2];
  EXPECT_EQ(safari.id, "mx-master-3s-2b034|safari");
  EXPECT_FALSE(safari.isGlobal);
  EXPECT_TRUE(safari.isEnabled);
  EXPECT_EQ(safari.applicationBundleID, "com.apple.Safari");
  EXPECT_EQ(safari.applicationName, "Safari");
  ASSERT_EQ(safari.mappings.size(), 2u);
  EXPECT_EQ(safari.mappings[0].action, MappingAction::openURL("https://example.com/docs"));

  const auto& mystery = report.profiles[3];
  EXPECT_EQ(mystery.applicationBundleID, std::nullopt);
  EXPECT_EQ(mystery.applicationName, "Mystery App");
  EXPECT_FALSE(mystery.isEnabled);
  EXPECT_EQ(mystery.mappings.size(), 1u);

  const std::vector<LogiOptionsImportIssue> expected{
      {"issue-0", std::nullopt, "radial-menu-virtual-device-1_c1", Reason::unsupportedInput, "VIRTUAL_DEVICE"},
      {"issue-1", std::nullopt, "UNKNOWN_INPUT", Reason::unsupportedInput, std::nullopt},
      {"issue-2", "mx-master-3s-2b034|global", "mx-master-3s-2b034_mouse_settings", Reason::unsupportedSettings,
       "MOUSE_SETTINGS"},
      {"issue-3", "mx-master-3s-2b034|global", "mx-master-3s-2b034_c80", Reason::unsupportedInput, "PRIMARY_BUTTON"},
      {"issue-4", "mx-master-3s-2b034|global", "mx-master-3s-2b034_c208", Reason::unsupportedAction,
       "OPEN_FILE_FOLDER"},
      {"issue-5", "mx-master-3s-2b034|safari", "mx-master-3s-2b034_c83", Reason::unsupportedTuning, "MACRO_TIMING"},
      {"issue-6", "mx-master-3s-2b034|mystery", "APPLICATION", Reason::unknownApplication, std::nullopt},
      {"issue-7", "mx-master-3s-2b034|mystery", "mx-master-3s-2b034_c86", Reason::invalidParameters, "KEYSTROKE"},
  };
  EXPECT_EQ(report.issues, expected);
}

TEST(LogiOptionsDocumentDecoderTest, ShapeVersionAndLimitErrors) {
  EXPECT_NO_THROW(decode(document({{"schema_version", 26.0}}), std::nullopt, {}));
  EXPECT_EQ(decodeError(document({{"schema_version", 25}})), LogiOptionsImportError::unsupportedVersion);
  EXPECT_EQ(decodeError(document({{"schema_version", 27}})), LogiOptionsImportError::unsupportedVersion);
  EXPECT_EQ(decodeError(document({{"schema_version", "26"}})), LogiOptionsImportError::invalidFormat);
  EXPECT_EQ(decodeError(R"({"profile_keys":[]})"), LogiOptionsImportError::invalidFormat);
  EXPECT_EQ(decodeError("[26]"), LogiOptionsImportError::invalidFormat);
  EXPECT_EQ(decodeError(R"({"schema_version":26,"profile_keys":[)"), LogiOptionsImportError::invalidFormat);
  EXPECT_EQ(decodeError(""), LogiOptionsImportError::invalidFormat);
  EXPECT_EQ(decodeError(R"({"schema_version":1e999})"), LogiOptionsImportError::invalidFormat);

  Json keys = Json::array();
  for (int i = 0; i < 256; ++i) keys.push_back("k" + std::to_string(i));
  EXPECT_EQ(decode(document({{"profile_keys", keys}}), std::nullopt, {}).issues.size(), 256u);
  keys.push_back("one-more");
  EXPECT_EQ(decodeError(document({{"profile_keys", keys}})), LogiOptionsImportError::tooLarge);
  EXPECT_EQ(decodeError(document({{"profile_keys", std::vector<int>(257, 1)}})), LogiOptionsImportError::tooLarge);
  EXPECT_EQ(decodeError(document({{"profile_keys", {1, 2, 3}}})), LogiOptionsImportError::invalidFormat);
  const auto empty = decode(document({}), std::nullopt, {});
  EXPECT_TRUE(empty.profiles.empty());
  EXPECT_TRUE(empty.issues.empty());

  EXPECT_EQ(decodeError(document({}), "not json"), LogiOptionsImportError::invalidFormat);
  EXPECT_EQ(decodeError(document({}), "[]"), LogiOptionsImportError::invalidFormat);
  EXPECT_EQ(decodeError(std::string(kMaxDocumentBytes + 1, ' ')), LogiOptionsImportError::tooLarge);
}

TEST(LogiOptionsDocumentDecoderTest, ValueAndDepthLimitsHoldWhileParsing) {
  // 32 levels below the top-level object are allowed, 33 are not.
  auto nested = [](int depth) {
    return std::string(R"({"schema_version":26,"profile_keys":[],"x":)") + std::string(depth, '[') +
           std::string(depth, ']') + "}";
  };
  EXPECT_NO_THROW(decode(nested(32), std::nullopt, {}));
  EXPECT_EQ(decodeError(nested(33)), LogiOptionsImportError::tooLarge);
  // Nesting far beyond any stack, in a document that never ends, stops at the limit.
  EXPECT_EQ(decodeError(std::string(1'000'000, '[')), LogiOptionsImportError::tooLarge);

  auto values = [](int count) {  // the top-level object, two members and an array of count - 4 numbers
    std::string text = R"({"schema_version":26,"profile_keys":[],"x":[)";
    for (int i = 0; i < count - 5; ++i) text += "0,";
    return text + "0]}";
  };
  EXPECT_NO_THROW(decode(values(100'000), std::nullopt, {}));
  EXPECT_EQ(decodeError(values(100'001)), LogiOptionsImportError::tooLarge);
}

TEST(LogiOptionsDocumentDecoderTest, UnreadableProfilesBecomeIssues) {
  const auto report = decode(document({{"profile_keys", {"profile-missing", "short", "profile-bad", "profile-abc", "xxxxxxxxdef"}},
                                       {"short", {{"assignments", Json::array()}}},
                                       {"profile-bad", {{"id", "bad"}, {"assignments", {1}}}},
                                       {"profile-abc", {{"assignments", {assignment("mx-master-3s-2b034_c82", mediaCard())}}}},
                                       {"xxxxxxxxdef", {{"activeForApplication", 1}, {"assignments", {assignment("mx-master-3s-2b034_c82", mediaCard())}}}}}),
                             std::nullopt, {});
  ASSERT_EQ(report.issues.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(report.issues[i].input, "PROFILE");
    EXPECT_EQ(report.issues[i].reason, Reason::invalidParameters);
    EXPECT_EQ(report.issues[i].detail, std::nullopt);
  }
  ASSERT_EQ(report.profiles.size(), 2u);
  EXPECT_EQ(report.profiles[0].id, "mx-master-3s-2b034|abc");
  EXPECT_EQ(report.profiles[0].deviceName, "MX Master 3S");
  EXPECT_EQ(report.profiles[1].id, "mx-master-3s-2b034|def");
  EXPECT_FALSE(report.profiles[1].isEnabled);
  EXPECT_EQ(report.issues[3].reason, Reason::unknownApplication);  // abc has no application
  EXPECT_EQ(report.issues[4].detail, "ACTIVE_FOR_APPLICATION");
  EXPECT_EQ(report.issues[5].reason, Reason::unknownApplication);
}

TEST(LogiOptionsDocumentDecoderTest, DevicesApplicationsAndDuplicates) {
  const Json globalAssignments = {assignment("dev_x_c82", mediaCard()), assignment("dev_c83", mediaCard()),
                                  assignment("dev_c82", Json::array())};
  const std::string catalog =
      R"({"devices":[{"slotPrefix":"dev","displayName":"Short"},{"slotPrefix":"dev_x","displayName":"Long"}]})";
  const auto report = decode(
      document({{"profile_keys", {"profile-g", "profile-g", "profile-app"}},
                {"profile-g", {{"id", "g"}, {"name", "PROFILE_NAME_DEFAULT"}, {"assignments", globalAssignments}}},
                {"profile-app",
                 {{"id", "app"}, {"name", "PROFILE_NAME_DEFAULT"}, {"baseProfileId", nullptr}, {"applicationId", "a1"},
                  {"assignments", {assignment("dev_c82", mediaCard())}}}},
                {"applications", {{"applications", {{{"applicationId", "a1"}, {"bundleId", "nodot"}, {"name", "App"}}}}}}}),
      catalog, {{"a1", "com.example.app"}});
  ASSERT_EQ(report.profiles.size(), 3u);
  EXPECT_EQ(report.profiles[0].id, "dev|g");
  EXPECT_EQ(report.profiles[0].mappings[0].trigger.sourceButton, 4);
  EXPECT_EQ(report.profiles[1].id, "dev_x|g");
  EXPECT_EQ(report.profiles[1].deviceName, "Long");
  EXPECT_EQ(report.profiles[1].mappings[0].trigger.sourceButton, 3);
  EXPECT_EQ(report.profiles[2].id, "dev|app");
  EXPECT_FALSE(report.profiles[2].isGlobal);  // a base profile key, even null, makes it no default
  EXPECT_EQ(report.profiles[2].applicationBundleID, "com.example.app");
  ASSERT_EQ(report.issues.size(), 4u);
  EXPECT_EQ(report.issues[0].reason, Reason::invalidParameters);  // card not an object
  EXPECT_EQ(report.issues[0].profileID, "dev|g");
  EXPECT_EQ(report.issues[2].reason, Reason::duplicateTrigger);  // the second reading of profile-g
  EXPECT_EQ(report.issues[2].input, "PROFILE");
  EXPECT_EQ(report.issues[3].reason, Reason::duplicateTrigger);
}

TEST(LogiOptionsDocumentDecoderTest, SlotResolution) {
  const std::vector<Device> devices{{"dev_x", "Long", false}, {"dev", "Short", false}};
  EXPECT_EQ(resolveSlot("dev_x_c82", devices), (ResolvedSlot{"dev_x", "Long", false, "_c82"}));
  EXPECT_EQ(resolveSlot("dev_c82", devices), (ResolvedSlot{"dev", "Short", false, "_c82"}));
  EXPECT_EQ(resolveSlot("mx-master-3s-2b034_c82", {}), (ResolvedSlot{"mx-master-3s-2b034", "MX Master 3S", false, "_c82"}));
  EXPECT_EQ(resolveSlot("radial-menu-virtual-device-4_c82", {}),
            (ResolvedSlot{"radial-menu-virtual-device-4", "radial-menu-virtual-device-4", true, "_c82"}));
  EXPECT_EQ(resolveSlot("mouse_thumb_wheel_adapter", {}), (ResolvedSlot{"mouse", "mouse", false, "_thumb_wheel_adapter"}));
  EXPECT_EQ(resolveSlot("_c82", {}), std::nullopt);
  EXPECT_EQ(resolveSlot("letters", {}), std::nullopt);
}

TEST(LogiOptionsDocumentDecoderTest, AssignmentLimits) {
  auto profile = [](int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back(Json::object());
    return Json{{"assignments", list}};
  };
  EXPECT_NO_THROW(decode(document({{"profile_keys", {"profile-a"}}, {"profile-a", profile(2048)}}), std::nullopt, {}));
  EXPECT_EQ(decodeError(document({{"profile_keys", {"profile-a"}}, {"profile-a", profile(2049)}})),
            LogiOptionsImportError::tooLarge);
  // A key named twice is read twice, so one profile of 2,000 assignments read ten times makes
  // 20,000; unreadable profiles do not count.
  Json body{{"profile_keys", std::vector<std::string>(10, "profile-a")}, {"profile-a", profile(2000)}};
  body["profile_keys"].push_back("profile-missing");
  EXPECT_NO_THROW(decode(document(body), std::nullopt, {}));
  body["profile_keys"].push_back("profile-x");
  body["profile-x"] = profile(1);
  EXPECT_EQ(decodeError(document(body)), LogiOptionsImportError::tooLarge);
}

}  // namespace
}  // namespace corvane
