#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "app/settingscontrols/SystemShortcutRecorder.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::settings {
namespace {

using platform::EventField;
namespace EventFlag = platform::EventFlag;
using platform::EventType;
using RecorderShown = SystemShortcutRecorderDisplay::Kind;

platform::LocalEvent recorderKey(EventType type, uint16_t keyCode, platform::EventFlags flags, std::string chars = "",
                                 std::optional<uint64_t> window = 7, bool repeat = false) {
  platform::LocalEvent e;
  e.event.setType(type);
  e.event.setIntegerField(EventField::keyboardEventKeycode, keyCode);
  e.event.setFlags(flags);
  e.charactersIgnoringModifiers = chars;
  e.characters = chars;
  e.windowNumber = window;
  e.isARepeat = repeat;
  return e;
}

platform::LocalEvent recorderSpecialKey(SystemDefinedShortcutKey key, bool down, platform::EventFlags flags) {
  platform::LocalEvent e;
  e.event.setType(EventType::systemDefined);
  e.event.setFlags(flags);
  e.event.setSystemDefined({8, rawValue(key) * 65536 + (down ? 0x0A00 : 0x0B00), -1, 0});
  return e;
}

struct RecorderModel : ::testing::Test {
  titles_test::ResourceLocalization localization;
  sim::SimulatedHost host;
  std::optional<uint64_t> window = 7;
  int firstResponderRequests = 0;
  int cleared = 0;
  std::vector<ShortcutSpec> recorded;
  std::shared_ptr<SystemShortcutRecorder> recorder = SystemShortcutRecorder::make(
      host.eventSystem(), host.symbolicHotKeys(), host.dispatch().mainQueue(),
      {[this] { return window; }, [this] { ++firstResponderRequests; }, [this] { ++cleared; }, [] {}});

  void SetUp() override {
    recorder->onShortcutRecorded = [this](const ShortcutSpec& s) { recorded.push_back(s); };
  }
  // Hands an event to the program's window through the local monitors; true when consumed.
  bool press(const platform::LocalEvent& e) { return !host.eventSystem().injectLocalEvent(e).has_value(); }
};

TEST_F(RecorderModel, RecordsKeysWithModifiersAndNames) {
  struct Case {
    uint16_t keyCode;
    platform::EventFlags flags;
    std::string chars;
    std::string display;
    ModifierSet modifiers;
  };
  const std::vector<Case> cases{
      {8, EventFlag::command, "c", "\u2318C", ModifierSet::command},
      {40, EventFlag::control | EventFlag::option | EventFlag::command, "k", "\u2318\u2325\u2303K",
       ModifierSet{ModifierSet::control, ModifierSet::option, ModifierSet::command}},
      {53, 0, "\x1B", "\u238B", ModifierSet()},
      {96, EventFlag::secondaryFn, "", "F5", ModifierSet()},
      {110, 0, "", "Key 110", ModifierSet()},
      {8, EventFlag::control, "\x03", "\u2303Key 8", ModifierSet::control},
  };
  for (const auto& c : cases) {
    recorder->startRecording();
    ASSERT_TRUE(recorder->isRecording());
    EXPECT_TRUE(press(recorderKey(EventType::keyDown, c.keyCode, c.flags, c.chars))) << "consumed";
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back(), ShortcutSpec(c.keyCode, c.modifiers, c.display)) << c.display;
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(recorder->isMonitoring());
  }
  EXPECT_EQ(recorder->display().kind, RecorderShown::text);
  // Not recording: the monitor is gone and the key passes.
  EXPECT_FALSE(press(recorderKey(EventType::keyDown, 8, EventFlag::command, "c")));
}

// Key names take the full Unicode upper case of the root locale: letters of other scripts and
// layouts too, "ß" as "SS", and never a locale's own rule (Turkish would give "i" a dot).
TEST_F(RecorderModel, KeyNamesAreUpperCasedByUnicodeRulesWhateverTheLocale) {
  const icu::Locale previous = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
  const std::pair<const char*, const char*> names[] = {
      {"å", "Å"}, {"ö", "Ö"}, {"é", "É"}, {"ß", "SS"}, {"ı", "I"},
      {"i", "I"},           {"a", "A"},           {"1", "1"},
  };
  for (const auto& [typed, shown] : names) EXPECT_EQ(SystemShortcutRecorder::keyDisplayName(0, typed), shown) << typed;
  // ⌘Ö on a Nordic or German layout is recorded and shown with its capital.
  recorder->startRecording();
  EXPECT_TRUE(press(recorderKey(EventType::keyDown, 41, EventFlag::command, "ö")));
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back(), ShortcutSpec(41, ModifierSet::command, "⌘Ö"));
  icu::Locale::setDefault(previous, status);
}

// The field draws the keys' names where they fit; where only the glyphs fit it draws those and
// gives the names as its tip (a special key's tip ends in the key's title).
TEST(RecorderLabel, NamesWhereTheyFitGlyphsWithTheNamesAsTipElsewhere) {
  titles_test::ResourceLocalization localization;
  using Shown = SystemShortcutRecorderDisplay::Kind;
  const SystemShortcutRecorderDisplay text{Shown::text, "\u21E7 Shift + \u2303 Ctrl + K", std::nullopt, "", "\u21E7\u2303K"};
  const SystemShortcutRecorderDisplay special{Shown::specialKey, "\u2325 Alt + ", SystemDefinedShortcutKey::volumeUp, "",
                                              "\u2325"};
  const SystemShortcutRecorderDisplay plain{Shown::text, "C", std::nullopt, "", "C"};
  struct Case {
    SystemShortcutRecorderDisplay display;
    size_t room;  // bytes that fit
    SystemShortcutRecorderLabel label;
  };
  const std::vector<Case> cases{
      {text, 100, {"\u21E7 Shift + \u2303 Ctrl + K", ""}},
      {text, 10, {"\u21E7\u2303K", "\u21E7 Shift + \u2303 Ctrl + K"}},
      {special, 100, {"\u2325 Alt + ", ""}},
      {special, 3, {"\u2325", "\u2325 Alt + " + localizedString("shortcut.system.volumeUp")}},
      {plain, 0, {"C", ""}},
  };
  for (const Case& c : cases) {
    const auto label = systemShortcutRecorderLabel(c.display, [&](const std::string& t) { return t.size() <= c.room; });
    EXPECT_EQ(label, c.label) << c.display.text << " in " << c.room;
  }
}

TEST_F(RecorderModel, ModifiersAndRepeatsPreviewWithoutRecording) {
  recorder->startRecording();
  press(recorderKey(EventType::flagsChanged, 58, EventFlag::option));
  EXPECT_EQ(recorder->display().text, "\u2325 Alt");
  EXPECT_EQ(recorder->display().glyphText, "\u2325");
  EXPECT_EQ(recorder->display().accessibilityValue, "\u2325 Alt");
  press(recorderKey(EventType::keyDown, 0, EventFlag::shift, "a", 7, true));
  EXPECT_EQ(recorder->display().text, "\u21E7 Shift");
  EXPECT_EQ(recorder->display().accessibilityValue, "\u21E7 Shift");
  press(recorderKey(EventType::flagsChanged, 58, 0));
  EXPECT_EQ(recorder->display().kind, RecorderShown::empty);
  EXPECT_EQ(recorder->display().accessibilityValue, localizedString("shortcut.inputPlaceholder"));
  EXPECT_TRUE(recorded.empty());
  EXPECT_TRUE(recorder->isRecording());
  // A key for another window passes.
  EXPECT_FALSE(press(recorderKey(EventType::keyDown, 8, 0, "c", 9)));
}

TEST_F(RecorderModel, FunctionAloneAndFunctionWithAKey) {
  recorder->startRecording();
  press(recorderKey(EventType::flagsChanged, 63, EventFlag::secondaryFn));
  EXPECT_EQ(recorder->display().kind, RecorderShown::functionGlyph);
  EXPECT_TRUE(recorder->functionKeyPressIsPending());
  press(recorderKey(EventType::flagsChanged, 63, 0));
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], ShortcutSpec(63, ModifierSet(), "\U0001F310"));

  recorder->startRecording();
  press(recorderKey(EventType::flagsChanged, 63, EventFlag::secondaryFn));
  press(recorderKey(EventType::keyDown, 123, EventFlag::secondaryFn));
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[1], ShortcutSpec(123, ModifierSet(), "\u2190")) << "fn is never a recorded modifier";
}

TEST_F(RecorderModel, SpecialKeysRecordOnTheirKeyDownFromAnyWindow) {
  recorder->startRecording();
  EXPECT_FALSE(press(recorderSpecialKey(SystemDefinedShortcutKey::volumeUp, false, EventFlag::option)))
      << "a key-up is not handled";
  EXPECT_TRUE(press(recorderSpecialKey(SystemDefinedShortcutKey::volumeUp, true, EventFlag::option)));
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], ShortcutSpec(0, ModifierSet::option,
                                      "\u2325" + std::string(display(SystemDefinedShortcutKey::volumeUp)),
                                      SystemDefinedShortcutKey::volumeUp));
  EXPECT_EQ(recorder->display().kind, RecorderShown::specialKey);

  // Through the system-wide tap, which removes it from the stream.
  recorder->startRecording();
  auto hardware = recorderSpecialKey(SystemDefinedShortcutKey::playPause, true, 0).event;
  host.eventSystem().injectHardwareEvent(hardware);
  host.advance(0);
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[1].systemDefinedKey, SystemDefinedShortcutKey::playPause);
}

TEST_F(RecorderModel, EndingWithoutAKeyKeepsTheValueAndWindowlessViewsNeverRecord) {
  ShortcutSpec stored(8, ModifierSet::command, "\u2318C");
  recorder->update(stored, std::nullopt);
  recorder->mouseDown();
  EXPECT_EQ(firstResponderRequests, 1);
  recorder->mouseDown();
  EXPECT_EQ(firstResponderRequests, 1) << "a click while recording does nothing";
  recorder->windowDidResignKey();
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_FALSE(recorder->isMonitoring());
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(recorder->display().text, "\u2318 Super + C");
  EXPECT_EQ(recorder->display().glyphText, "\u2318C");
  EXPECT_EQ(recorder->display().accessibilityValue, "\u2318 Super + C") << "read out with the keys' names";
  EXPECT_TRUE(recorded.empty());

  window.reset();
  recorder->startRecording();
  EXPECT_FALSE(recorder->isRecording());
}

TEST_F(RecorderModel, EachAutofocusRequestStartsRecordingOnce) {
  auto id = Uuid::fromCounter(1);
  recorder->update(std::nullopt, id);
  EXPECT_FALSE(recorder->isRecording()) << "on the next turn of the main queue";
  host.advance(0);
  EXPECT_TRUE(recorder->isRecording());
  recorder->resignFirstResponder();
  recorder->update(std::nullopt, id);
  host.advance(0);
  EXPECT_FALSE(recorder->isRecording());
  window.reset();
  recorder->update(std::nullopt, Uuid::fromCounter(2));
  host.advance(0);
  EXPECT_FALSE(recorder->isRecording());
  window = 7;
  recorder->viewDidMoveToWindow();
  EXPECT_TRUE(recorder->isRecording()) << "the pending request is served once in a window";
}

TEST_F(RecorderModel, RecognisedSystemShortcutsShowAsTheirSpecialKey) {
  host.symbolicHotKeys().set(187, platform::SymbolicHotKeyValue{0xFFFF, 49, 0x100000});
  ShortcutSpec spotlight(49, ModifierSet::command, "\u2318Space");
  recorder->update(spotlight, std::nullopt);
  EXPECT_EQ(recorder->display().kind, RecorderShown::specialKey);
  EXPECT_EQ(recorder->display().key, SystemDefinedShortcutKey::spotlight);
  EXPECT_EQ(recorder->display().text, "\u2318 Super + ");
  EXPECT_EQ(recorder->display().glyphText, "\u2318");
  EXPECT_EQ(recorder->display().accessibilityValue, "\u2318 Super + " + localizedString("systemControl.spotlight"));
  EXPECT_EQ(systemShortcutDisplayTitle(spotlight, host.symbolicHotKeys()),
            "\u2318 Super + " + localizedString("systemControl.spotlight"));
  ShortcutSpec withFn(49, ModifierSet{ModifierSet::command, ModifierSet::function}, "\u2318Space");
  EXPECT_EQ(recognizedSystemShortcutKey(49, withFn.modifiers, host.symbolicHotKeys()), std::nullopt);
  host.symbolicHotKeys().setUnavailable(true);
  EXPECT_EQ(systemShortcutDisplayForm(spotlight, host.symbolicHotKeys()).kind, SystemShortcutDisplayForm::Kind::plain);
}

TEST(ShortcutDisplayForm, FunctionSpecialAndPlainTitles) {
  titles_test::ResourceLocalization localization;
  sim::SimulatedHost host;
  host.symbolicHotKeys().set(108, std::nullopt);
  const auto& keys = host.symbolicHotKeys();
  std::string shortcut = localizedString("action.shortcut");
  EXPECT_EQ(systemShortcutDisplayTitle(ShortcutSpec(8, ModifierSet::command, "\u2318C"), keys), shortcut + " \u2318 Super + C");
  EXPECT_EQ(systemShortcutDisplayTitle(ShortcutSpec(8, ModifierSet::command, ""), keys), shortcut);
  ShortcutSpec fn(63, ModifierSet(), "\U0001F310");
  EXPECT_EQ(systemShortcutDisplayForm(fn, keys).kind, SystemShortcutDisplayForm::Kind::function);
  EXPECT_EQ(systemShortcutDisplayTitle(fn, keys), shortcut + " " + localizedString("wheel.modifier.function"));
  EXPECT_EQ(systemShortcutDisplayForm(ShortcutSpec(63, ModifierSet::command, "\u2318fn"), keys).kind,
            SystemShortcutDisplayForm::Kind::plain);
  ShortcutSpec volume(0, ModifierSet(), "", SystemDefinedShortcutKey::volumeUp);
  EXPECT_EQ(systemShortcutDisplayTitle(volume, keys), localizedString("shortcut.system.volumeUp"));
  EXPECT_EQ(systemShortcutDisplayTitle(ShortcutSpec(0, ModifierSet(), "", SystemDefinedShortcutKey::fastForward), keys),
            systemShortcutDisplayTitle(ShortcutSpec(0, ModifierSet(), "", SystemDefinedShortcutKey::nextTrack), keys));
}

}  // namespace
}  // namespace corvane::settings
