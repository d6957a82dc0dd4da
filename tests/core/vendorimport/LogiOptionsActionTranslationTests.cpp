#include <gtest/gtest.h>

#include "core/config/CursorSnappingAction.h"
#include "core/vendorimport/LogiOptionsActionTranslation.h"

namespace corvane {
namespace {

using namespace LogiOptionsImport;
using Reason = LogiOptionsImportIssue::Reason;

struct Translation {
  std::optional<MappingAction> action;
  std::vector<LogiOptionsImportIssue> issues;
};

Translation translate(const std::string& cardJSON, size_t issuesBefore = 0) {
  Translation t;
  for (size_t i = 0; i < issuesBefore; ++i) recordIssue(t.issues, std::nullopt, "PROFILE", Reason::invalidParameters);
  t.action = translateAction(Json::parse(cardJSON), std::string("dev|p"), "dev_c83", t.issues);
  t.issues.erase(t.issues.begin(), t.issues.begin() + static_cast<std::ptrdiff_t>(issuesBefore));
  return t;
}

Translation macro(const std::string& type, const std::string& parameters = "") {
  return translate(R"({"attribute":"MACRO_PLAYBACK","macro":{"type":")" + type + "\"" +
                   (parameters.empty() ? "" : "," + parameters) + "}}");
}

void expectIssue(const Translation& t, Reason reason, std::optional<std::string> detail) {
  EXPECT_FALSE(t.action.has_value());
  ASSERT_EQ(t.issues.size(), 1u);
  EXPECT_EQ(t.issues[0].reason, reason);
  EXPECT_EQ(t.issues[0].detail, detail);
  EXPECT_EQ(t.issues[0].profileID, "dev|p");
  EXPECT_EQ(t.issues[0].input, "dev_c83");
}

MappingAction shortcut(uint16_t keyCode, ModifierSet modifiers, const std::string& name) {
  return MappingAction::keyboardShortcut(ShortcutSpec(keyCode, modifiers, modifiers.symbols() + name));
}

TEST(LogiOptionsKeyTableTest, HasTheTranscribedEntries) {
  const auto& table = keyTable();
  EXPECT_EQ(table.size(), 102u);
  const std::vector<std::tuple<int64_t, uint16_t, std::string>> samples{
      {4, 0, "A"},         {5, 11, "B"},          {29, 6, "Z"},       {30, 18, "1"},      {38, 25, "9"},
      {39, 29, "0"},       {40, 36, "\u21A9"},    {44, 49, "Space"},  {49, 42, "\\"},     {57, 57, "\u21EA"},
      {58, 122, "F1"},     {69, 111, "F12"},      {73, 114, "Insert"}, {82, 126, "\u2191"}, {89, 83, "Keypad 1"},
      {95, 89, "Keypad 7"}, {96, 91, "Keypad 8"}, {98, 82, "Keypad 0"}, {100, 10, "ISO \\"}, {103, 81, "Keypad ="},
      {104, 105, "F13"},   {111, 90, "F20"},
  };
  for (const auto& [usage, code, name] : samples) {
    ASSERT_TRUE(table.contains(usage)) << usage;
    EXPECT_EQ(table.at(usage).keyCode, code) << usage;
    EXPECT_EQ(table.at(usage).name, name) << usage;
  }
  for (int64_t missing : {0, 1, 2, 3, 50, 70, 71, 72, 101, 102, 112, 200}) EXPECT_FALSE(table.contains(missing));
}

TEST(LogiOptionsActionTranslationTest, WheelModeShiftNeedsNoMacro) {
  const auto byID = translate(R"({"id":"card_global_presets_mode_shift"})");
  const auto byAttribute = translate(R"({"attribute":"WHEEL_MODE_SHIFT"})");
  for (const auto& t : {byID, byAttribute}) {
    EXPECT_EQ(t.action, MappingAction::deviceControl(DeviceControlAction::switchWheelMode));
    EXPECT_TRUE(t.issues.empty());
  }
}

TEST(LogiOptionsActionTranslationTest, CardWithoutMacroOrTypeReportsItsAttribute) {
  expectIssue(translate(R"({"attribute":"MACRO_PLAYBACK"})"), Reason::unsupportedAction, "MACRO_PLAYBACK");
  expectIssue(translate(R"({"attribute":"MACRO_PLAYBACK","macro":{"type":7}})"), Reason::unsupportedAction,
              "MACRO_PLAYBACK");
  expectIssue(translate(R"({"attribute":"SOMETHING_ELSE","macro":[]})"), Reason::unsupportedAction, std::nullopt);
}

TEST(LogiOptionsActionTranslationTest, Keystrokes) {
  EXPECT_EQ(macro("KEYSTROKE", R"("keystroke":{"code":4,"modifiers":[227,225]})").action,
            shortcut(0, {ModifierSet::command, ModifierSet::shift}, "A"));
  EXPECT_EQ(macro("KEYSTROKE", R"("keystroke":{"code":4.0,"modifiers":[224,228]})").action,
            shortcut(0, ModifierSet::control, "A"));
  EXPECT_EQ(macro("KEYSTROKE", R"("keystroke":{"code":58,"modifiers":[]})").action, shortcut(122, {}, "F1"));
  EXPECT_EQ(macro("KEYSTROKE", R"("keystroke":{"code":44})").action, shortcut(49, {}, "Space"));
  for (const std::string bad : {R"("keystroke":{"code":4.5})", R"("keystroke":{"code":true})",
                                R"("keystroke":{"code":"4"})", R"("keystroke":{"code":50})",
                                R"("keystroke":{"code":4,"modifiers":[224,224,224,224,224,224,224,224,224]})",
                                R"("keystroke":{"code":4,"modifiers":[232]})",
                                R"("keystroke":{"code":4,"modifiers":224})", R"("keystroke":[4])", ""}) {
    SCOPED_TRACE(bad);
    expectIssue(macro("KEYSTROKE", bad), Reason::invalidParameters, "KEYSTROKE");
  }
}

TEST(LogiOptionsActionTranslationTest, MouseButtons) {
  EXPECT_EQ(macro("MOUSE", R"("mouse":{"action":"BUTTON","hidUsage":30})").action,
            MappingAction::mouse(MouseOutputAction::button30Click));
  EXPECT_EQ(macro("MOUSE", R"("mouse":{"action":"BUTTON","hidUsage":1})").action,
            MappingAction::mouse(MouseOutputAction::leftClick));
  EXPECT_EQ(macro("MOUSE", R"("mouse":{"action":"BUTTON","hidUsage":4})").action,
            MappingAction::mouse(MouseOutputAction::button4Click));
  EXPECT_EQ(macro("MOUSE", R"("mouse":{"action":"OSX_GESTURE_BACK"})").action,
            MappingAction::systemControl(SystemControlAction::back));
  expectIssue(macro("MOUSE", R"("mouse":{"action":"BUTTON","hidUsage":0})"), Reason::invalidParameters, "BUTTON");
  expectIssue(macro("MOUSE", R"("mouse":{"action":"BUTTON","hidUsage":31})"), Reason::invalidParameters, "BUTTON");
  expectIssue(macro("MOUSE", R"("mouse":{"action":"SCROLL"})"), Reason::unsupportedAction, "MOUSE");
  expectIssue(macro("MOUSE", R"("mouse":5)"), Reason::unsupportedAction, "MOUSE");
}

TEST(LogiOptionsActionTranslationTest, MediaAudioQuickLaunchAndSystem) {
  EXPECT_EQ(macro("MEDIA", R"("media":{"usage":"NEXT_TRACK"})").action,
            MappingAction::musicControl(MusicControlAction::next));
  EXPECT_EQ(macro("AUDIO", R"("audio":{"action":"MUTE_MICROPHONE"})").action,
            MappingAction::musicControl(MusicControlAction::microphoneMute));
  EXPECT_EQ(macro("QUICK_LAUNCH", R"("quickLaunch":{"action":"CALCULATOR"})").action,
            MappingAction::openApplication("com.apple.calculator", std::nullopt));
  EXPECT_EQ(macro("SYSTEM", R"("system":{"action":"LANGUAGE_SWITCH"})").action,
            MappingAction::systemControl(SystemControlAction::switchInputMethod));
  EXPECT_EQ(macro("SYSTEM", R"("system":{"action":"BRIGHTNESS_DOWN"})").action,
            MappingAction::keyboardShortcut(ShortcutSpec(0, {}, std::string(display(SystemDefinedShortcutKey::brightnessDown)),
                                                         SystemDefinedShortcutKey::brightnessDown)));
  EXPECT_EQ(macro("DO_NOTHING").action, MappingAction::noAction());
  expectIssue(macro("MEDIA", R"("media":{"usage":"play_pause"})"), Reason::unsupportedAction, "MEDIA");
  expectIssue(macro("SYSTEM", R"("system":{"action":3})"), Reason::unsupportedAction, "SYSTEM");
  expectIssue(macro("TEXT_BLOCK"), Reason::unsupportedAction, "TEXT_BLOCK");
  expectIssue(macro("SOMETHING_NEW"), Reason::unsupportedAction, std::nullopt);
}

TEST(LogiOptionsActionTranslationTest, TimingIsReportedFirstAndDropped) {
  const auto t = translate(
      R"({"attribute":"MACRO_PLAYBACK","macro":{"type":"MEDIA","media":{"usage":"MUTE"},"repeat_period":50}})", 3);
  EXPECT_EQ(t.action, MappingAction::musicControl(MusicControlAction::mute));
  ASSERT_EQ(t.issues.size(), 1u);
  EXPECT_EQ(t.issues[0].id, "issue-3");
  EXPECT_EQ(t.issues[0].reason, Reason::unsupportedTuning);
  EXPECT_EQ(t.issues[0].detail, "MACRO_TIMING");

  const auto failed = translate(R"({"macro":{"type":"NOPE","init_period":null}})");
  ASSERT_EQ(failed.issues.size(), 2u);
  EXPECT_EQ(failed.issues[0].reason, Reason::unsupportedTuning);
  EXPECT_EQ(failed.issues[1].reason, Reason::unsupportedAction);
}

TEST(LogiOptionsActionTranslationTest, ScreenCaptureAndAdvancedClick) {
  EXPECT_EQ(macro("SCREEN_CAPTURE",
                  R"("screenCapture":{"areatocapture":"CAPTURE_SCREEN","destinationfolder":"CAPTURE_CLIPBOARD"})")
                .action,
            shortcut(20, {ModifierSet::command, ModifierSet::shift, ModifierSet::control}, "3"));
  expectIssue(macro("SCREEN_CAPTURE",
                    R"("screenCapture":{"areatocapture":"CAPTURE_AREA","destinationfolder":"CAPTURE_FILE"})"),
              Reason::unsupportedAction, "SCREEN_CAPTURE");

  EXPECT_EQ(macro("ADVANCED_CLICK", R"("advancedclick":{"clickType":"SINGLE_CLICK","isWinEnabled":true})").action,
            MappingAction::mouseClick(
                MouseClickSpec{MouseOutputAction::leftClick, MouseClickMethod::single, ModifierSet::command, std::nullopt}));
  EXPECT_EQ(macro("ADVANCED_CLICK", R"("advancedclick":{"clickType":"DOUBLE_CLICK","isShiftEnabled":false})").action,
            MappingAction::mouseClick(
                MouseClickSpec{MouseOutputAction::leftClick, MouseClickMethod::doubleClick, {}, std::nullopt}));
  expectIssue(macro("ADVANCED_CLICK", R"("advancedclick":{"clickType":"SINGLE_CLICK","isShiftEnabled":1})"),
              Reason::invalidParameters, "ADVANCED_CLICK");
  expectIssue(macro("ADVANCED_CLICK", R"("advancedclick":{})"), Reason::invalidParameters, "ADVANCED_CLICK");
  expectIssue(macro("ADVANCED_CLICK", R"("advancedclick":{"clickType":"QUADRUPLE_CLICK"})"), Reason::unsupportedAction,
              std::nullopt);
  expectIssue(macro("ADVANCED_CLICK", R"("advancedclick":{"clickType":"KEYSTROKE"})"), Reason::unsupportedAction,
              "KEYSTROKE");
}

TEST(LogiOptionsActionTranslationTest, WebPagesKeepTheAddressAsWritten) {
  EXPECT_EQ(macro("OPEN_WEB_PAGE", R"("open_web_page":{"url":"HTTPS://Example.com/a?b=c"})").action,
            MappingAction::openURL("HTTPS://Example.com/a?b=c"));
  for (const std::string bad :
       {"ftp://example.com", "https://", "http:///path", "https://user@example.com", "https://u:p@example.com",
        "https://exa mple.com", " https://example.com", "https://example.com/\t", "https://example.com/\u00e9",
        "https://example.com/\x7f", "javascript:alert(1)"}) {
    SCOPED_TRACE(bad);
    expectIssue(macro("OPEN_WEB_PAGE", R"("open_web_page":{"url":)" + Json(bad).dump() + "}"),
                Reason::invalidParameters, "OPEN_WEB_PAGE");
  }
  const std::string longAddress = "https://example.com/" + std::string(4096, 'a');
  expectIssue(macro("OPEN_WEB_PAGE", R"("open_web_page":{"url":")" + longAddress + "\"}"), Reason::invalidParameters,
              "OPEN_WEB_PAGE");
  expectIssue(macro("OPEN_WEB_PAGE"), Reason::invalidParameters, "OPEN_WEB_PAGE");
}

TEST(LogiOptionsActionTranslationTest, CustomGesturesGiveOnlyTheirPresets) {
  const auto card = [](const std::string& id) { return Json{{"id", id}}; };
  EXPECT_EQ(customGestureAction("CUSTOM_ZOOM_ROTATE", "up", card("inner_card_zr_zoom_in")),
            MappingAction::zoom(ZoomAction::pinchZoomIn));
  EXPECT_EQ(customGestureAction("CUSTOM_ZOOM_ROTATE", "left", card("inner_card_zr_zoom_in")), std::nullopt);
  EXPECT_EQ(customGestureAction("CUSTOM_APPLICATION_NAVIGATION", "left", card("inner_card_an_left_application")),
            MappingAction::applicationSwitcher(ApplicationSwitcherAction::previousApplication));
  EXPECT_EQ(customGestureAction("CUSTOM_PAN_EXCEL", "click", card("inner_card_pan_do_nothing")),
            MappingAction::noAction());
  EXPECT_EQ(customGestureAction("CUSTOM_PAN_EXCEL", "click", card("inner_card_pan_smart_zoom")), std::nullopt);
  const auto pan = customGestureAction("CUSTOM_PAN", "down", card("inner_card_pan_down"));
  ASSERT_TRUE(pan && pan->is<MappingAction::ConfiguredScroll>());
  const ScrollSpec& spec = pan->getIf<MappingAction::ConfiguredScroll>()->value;
  EXPECT_EQ(spec.direction, ScrollDirection::autoDirection);
  EXPECT_EQ(spec.acceleration, 0.3125);
  EXPECT_EQ(spec.speed, 4.02);
  EXPECT_EQ(spec.sensitivity, 0.0);
  EXPECT_EQ(customGestureAction("CUSTOM_PAN", "diagonal", card("inner_card_pan_down")), std::nullopt);
  EXPECT_EQ(customGestureAction("CUSTOM_HORIZONTAL_SCROLL", "left", card("x")), std::nullopt);
  EXPECT_EQ(customGestureAction("CUSTOM_PAN", "down", Json{{"id", 5}}), std::nullopt);
}

}  // namespace
}  // namespace corvane
