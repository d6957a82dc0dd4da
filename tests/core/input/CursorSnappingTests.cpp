#include <gtest/gtest.h>

#include <string>

#include "core/foundation/Uuid.h"
#include "core/input/CursorSnapping.h"

namespace corvane {
namespace {

using SnapProfile = CursorSnappingSettings::Profile;

CursorSnappingData data(std::string_view text) { return CursorSnappingData(text.begin(), text.end()); }

TEST(CursorSnappingDestinations, ReadsTolerantly) {
  CursorSnappingDestinations d(
      data(R"({"default":"deleteButton","com.a":"deleteButton","":"cancelButton","com.b":"bogus"})"), "dock");
  EXPECT_EQ(d.values, (std::map<std::string, std::string>{{"default", "none"}, {"com.a", "deleteButton"}}));

  EXPECT_EQ(CursorSnappingDestinations(std::nullopt, "elsewhere").values.at("default"), "none");
  EXPECT_EQ(CursorSnappingDestinations(std::nullopt, "dock").values.at("default"), "dock");
  EXPECT_EQ(CursorSnappingDestinations(data("not json"), "dock").values.at("default"), "dock");
  EXPECT_EQ(CursorSnappingDestinations(data(R"(["dock"])"), "cancelButton").values,
            (std::map<std::string, std::string>{{"default", "cancelButton"}}));
  // sameAsDefault belongs to the settings only.
  EXPECT_FALSE(CursorSnappingDestinations(data(R"({"com.a":"sameAsDefault"})"), "none")
                   .configuredDestination("com.a"));
}

TEST(CursorSnappingDestinations, LookupEditAndEncode) {
  CursorSnappingDestinations d(std::nullopt, "cancelButton");
  d.setDestination("dock", "com.a");
  EXPECT_EQ(d.destination(""), "cancelButton");
  EXPECT_EQ(d.destination("com.a"), "dock");
  EXPECT_EQ(d.destination("com.b"), "cancelButton");
  EXPECT_EQ(d.configuredDestination("com.b"), std::nullopt);
  EXPECT_EQ(d.configuredDestination(""), "cancelButton");

  d.setDestination("deleteButton", "");
  EXPECT_EQ(d.destination("default"), "none");
  d.setDestination("whatever", "com.a");
  EXPECT_EQ(d.destination("com.a"), "none");

  d.removeDestination("default");
  d.removeDestination("");
  EXPECT_EQ(d.configuredDestination("default"), "none");
  d.removeDestination("com.a");
  EXPECT_EQ(d.configuredRuleIDs(), std::vector<std::string>{"default"});

  d.setDestination("saveOrConfirmButton", "com.c");
  auto data = d.encoded();
  ASSERT_TRUE(data);
  EXPECT_EQ(CursorSnappingDestinations(data, "dock"), d);
}

TEST(CursorSnappingSettings, ReadsStoredSettings) {
  CursorSnappingDestinations legacy(std::nullopt, "dock");
  CursorSnappingSettings s(
      data(R"({"default":{"destination":"sameAsDefault","moveInstantly":true,"returnAfterDismiss":false},)"
                  R"("com.a":{"destination":"sameAsDefault","moveInstantly":false,"returnAfterDismiss":true},)"
                  R"("":{"destination":"dock","moveInstantly":false,"returnAfterDismiss":false}})"),
      legacy, false, true, {"com.b", "", "default", "com.a"});
  EXPECT_EQ(s.profiles, (std::map<std::string, SnapProfile>{{"default", {"none", true, false}},
                                                        {"com.a", {"sameAsDefault", false, true}},
                                                        {"com.b", {"sameAsDefault", true, false}}}));
}

TEST(CursorSnappingSettings, CorruptDataMigratesLegacyValues) {
  // No stored data, or not one stored profile that decodes: the legacy values apply.
  CursorSnappingDestinations legacy(data(R"({"default":"cancelButton","A":"dock"})"), "none");
  for (const auto& stored : {std::optional<CursorSnappingData>(),
                             std::optional<CursorSnappingData>(data(R"({"default":{"destination":"dock"}})"))}) {
    CursorSnappingSettings s(stored, legacy, true, false, {"B", "A"});
    EXPECT_EQ(s.profiles, (std::map<std::string, SnapProfile>{{"default", {"cancelButton", true, false}},
                                                          {"A", {"dock", true, false}},
                                                          {"B", {"sameAsDefault", true, false}}}));
    EXPECT_EQ(s.resolvedProfile("B"), (SnapProfile{"cancelButton", true, false}));
  }
}

TEST(CursorSnappingSettings, Editing) {
  CursorSnappingSettings s(std::nullopt, CursorSnappingDestinations(std::nullopt, "dock"), false, true, {});
  EXPECT_EQ(s.profile("com.x"), (SnapProfile{"sameAsDefault", false, true}));
  s.setMoveInstantly(true, "com.x");
  EXPECT_EQ(s.profile("com.x"), (SnapProfile{"sameAsDefault", true, true}));
  EXPECT_EQ(s.resolvedProfile("com.x"), (SnapProfile{"dock", true, true}));

  s.setDestination("sameAsDefault", "");
  EXPECT_EQ(s.profile("default").destination, "none");
  s.setDestination("deleteButton", "com.x");
  EXPECT_EQ(s.profile("com.x").destination, "deleteButton");
  s.setReturnAfterDismiss(false, "");
  s.addApplication("com.y");
  EXPECT_EQ(s.profiles.at("com.y"), (SnapProfile{"sameAsDefault", false, false}));
  s.addApplication("default");
  s.addApplication("");
  EXPECT_EQ(s.profiles.size(), 3u);

  s.removeApplication("default");
  s.removeApplication("com.y");
  EXPECT_EQ(s.profiles.size(), 2u);

  auto data = s.encoded();
  ASSERT_TRUE(data);
  EXPECT_EQ(CursorSnappingSettings(data, CursorSnappingDestinations(), true, true, {}), s);
}

TEST(CursorSnappingSessionHistory, BeginDismissAndBound) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  CursorSnappingSessionHistory h;
  Uuid first = Uuid::random();
  EXPECT_TRUE(h.begin(first));
  EXPECT_FALSE(h.begin(first));
  h.dismiss(first);
  EXPECT_TRUE(h.begin(first));
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(h.begin(Uuid::random()));
  EXPECT_EQ(h.completed.size(), 64u);
  EXPECT_TRUE(h.begin(first));
}

TEST(CursorSnappingPolicy, TitlesAndMayMove) {
  struct Case {
    const char* title;
    bool save, del, cancel;
  };
  for (const auto& c : {Case{"  OK \n", true, false, false}, Case{"O.K.", false, false, false},
                        Case{"ANNULER", false, false, true}, Case{"Bestätigen", true, false, false},
                        Case{"Löschen", false, true, false}, Case{"キャンセル", false, false, true},
                        Case{"儲存", true, false, false}, Case{"save as", false, false, false}}) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(CursorSnappingPolicy::isSaveOrConfirmButton(c.title), c.save);
    EXPECT_EQ(CursorSnappingPolicy::isDeleteButton(c.title), c.del);
    EXPECT_EQ(CursorSnappingPolicy::isCancelButton(c.title), c.cancel);
  }
  EXPECT_TRUE(CursorSnappingPolicy::mayMove(true, true, false, 42, 42));
  EXPECT_FALSE(CursorSnappingPolicy::mayMove(true, true, false, 42, std::nullopt));
  EXPECT_FALSE(CursorSnappingPolicy::mayMove(true, true, true, 42, 42));
  EXPECT_FALSE(CursorSnappingPolicy::mayMove(true, true, false, 42, 43));
  EXPECT_FALSE(CursorSnappingPolicy::mayMove(true, false, false, 42, 42));
}

}  // namespace
}  // namespace corvane
