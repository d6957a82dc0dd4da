// The simulated small services: child processes answer from their script and never execute,
// the login item moves between its states, audio reads and writes can fail, and the
// permissions, session dictionary, hot keys, pasteboard, haptics and sounds answer what a test
// set.

#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/SimulatedHost.h"

namespace corvane::sim {
namespace {

using platform::AudioPropertyAddress;
using platform::AudioScope;
using platform::AudioSelector;
using platform::LoginItemStatus;
using platform::ProcessOutcome;
using platform::ProcessRequest;

ProcessOutcome exited(int status, std::string out = {}, std::string err = {}) {
  ProcessOutcome o;
  o.launched = true;
  o.terminationStatus = status;
  o.standardOutput = std::move(out);
  o.standardError = std::move(err);
  return o;
}

TEST(SimChildProcessesTest, ScriptedAnswersAndRecords) {
  SimulatedHost host;
  auto& processes = host.childProcesses();
  processes.script("/bin/launchctl", std::vector<std::string>{"bootout", "gui/501", "/Library/LaunchAgents/a.plist"},
                   exited(0));
  processes.script("/bin/launchctl", std::nullopt, exited(5, "", "Boot-out failed: 5: Input/output error"));
  processes.script("/usr/bin/sw_vers", std::nullopt, exited(0, "15.1\n"));

  struct Case {
    ProcessRequest request;
    bool launched;
    int status;
    std::string output;
  };
  const std::vector<Case> cases = {
      {{"/bin/launchctl", {"bootout", "gui/501", "/Library/LaunchAgents/a.plist"}, false}, true, 0, ""},
      {{"/bin/launchctl", {"bootout", "gui/501", "/Library/LaunchAgents/b.plist"}, false}, true, 5, ""},
      {{"/usr/bin/sw_vers", {"-productVersion"}, true}, true, 0, "15.1\n"},
      {{"/usr/bin/sw_vers", {"-productVersion"}, false}, true, 0, ""},  // output to the null device
      {{"/usr/bin/ditto", {"-c", "-k"}, false}, false, 0, ""},           // no such program here
  };
  for (const auto& c : cases) {
    const auto outcome = processes.run(c.request);
    EXPECT_EQ(outcome.launched, c.launched) << c.request.executable;
    EXPECT_EQ(outcome.terminationStatus, c.status) << c.request.executable;
    EXPECT_EQ(outcome.standardOutput, c.output) << c.request.executable;
  }
  EXPECT_TRUE(processes.run(cases[0].request).succeeded());
  EXPECT_FALSE(processes.run(cases[1].request).succeeded());
  EXPECT_FALSE(processes.run(cases[4].request).launchError.empty());

  const auto launched = processes.launch({"/usr/bin/pmset", {"displaysleepnow"}, false});
  EXPECT_FALSE(launched.launched);
  EXPECT_NE(launched.error.find("pmset"), std::string::npos);
  processes.scriptSuccess("/usr/bin/pmset");
  EXPECT_TRUE(processes.launch({"/usr/bin/pmset", {"displaysleepnow"}, false}).launched);

  const auto records = processes.records();
  ASSERT_EQ(records.size(), cases.size() + 3 + 2);
  EXPECT_EQ(records[1].request, cases[1].request);
  EXPECT_TRUE(records[1].waited);
  EXPECT_FALSE(records.back().waited);
}

TEST(SimLoginItemsTest, RegistrationMovesTheStatusOrThrows) {
  struct Case {
    const char* name;
    LoginItemStatus initial;
    bool needsApproval;
    std::optional<std::string> failure;
    bool throws;
    LoginItemStatus after;
  };
  const std::vector<Case> cases = {
      {"plain", LoginItemStatus::notRegistered, false, std::nullopt, false, LoginItemStatus::enabled},
      {"approval", LoginItemStatus::notRegistered, true, std::nullopt, false, LoginItemStatus::requiresApproval},
      {"again while waiting", LoginItemStatus::requiresApproval, true, std::nullopt, false,
       LoginItemStatus::requiresApproval},
      {"refused", LoginItemStatus::notRegistered, false, "Operation not permitted", true,
       LoginItemStatus::notRegistered},
      {"not found", LoginItemStatus::notFound, false, std::nullopt, true, LoginItemStatus::notFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimLoginItems item;
    item.setStatus(c.initial);
    item.setRegistrationNeedsApproval(c.needsApproval);
    item.setFailure(c.failure);
    if (c.throws)
      EXPECT_THROW(item.registerService(), platform::LoginItemError);
    else
      EXPECT_NO_THROW(item.registerService());
    EXPECT_EQ(item.status(), c.after);
    EXPECT_EQ(item.registerCount(), 1);
  }
  SimLoginItems item;
  item.registerService();
  item.unregisterService();
  EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
  item.setStatus(LoginItemStatus::enabled);
  item.setFailure("busy");
  EXPECT_THROW(item.unregisterService(), platform::LoginItemError);
  EXPECT_EQ(item.status(), LoginItemStatus::enabled);
}

TEST(SimAudioTest, DefaultDevicesPropertiesAndFailures) {
  SimulatedHost host;
  auto& audio = host.audio();
  const AudioPropertyAddress outVolume{AudioSelector::volumeScalar, AudioScope::output, 0};
  const AudioPropertyAddress inMute{AudioSelector::mute, AudioScope::input, 0};

  ASSERT_EQ(audio.defaultOutputDevice(), 2u);
  ASSERT_EQ(audio.defaultInputDevice(), 3u);
  EXPECT_EQ(audio.deviceName(2), "MacBook Pro Speakers");
  EXPECT_EQ(audio.inputStreamChannelCounts(3), std::vector<uint32_t>{1});
  EXPECT_EQ(audio.readVolume(2, outVolume), 0.5f);
  EXPECT_TRUE(audio.writeVolume(2, outVolume, 0.5625f));
  EXPECT_EQ(audio.readVolume(2, outVolume), 0.5625f);
  EXPECT_TRUE(audio.writeMute(3, inMute, 1));
  EXPECT_EQ(audio.readMute(3, inMute), 1u);
  // A selector read as the other kind, a missing element and an unknown device fail.
  EXPECT_FALSE(audio.readMute(2, outVolume));
  EXPECT_FALSE(audio.hasProperty(2, {AudioSelector::volumeScalar, AudioScope::output, 1}));
  EXPECT_FALSE(audio.readVolume(9, outVolume));
  EXPECT_FALSE(audio.isPropertySettable(9, outVolume));

  SimAudioDevice usb;
  usb.id = 7;
  usb.name = std::nullopt;
  usb.inputChannels = std::nullopt;
  usb.properties[{AudioSelector::volumeScalar, AudioScope::input, 1}] = {.value = 0.7, .settable = false,
                                                                        .readFails = false, .writeFails = false};
  usb.properties[{AudioSelector::volumeScalar, AudioScope::input, 2}] = {.value = 0.3, .settable = true,
                                                                        .readFails = true, .writeFails = true};
  audio.setDevice(usb);
  audio.setDefaultInputDevice(7);
  EXPECT_FALSE(audio.deviceName(7));
  EXPECT_FALSE(audio.inputStreamChannelCounts(7));
  const AudioPropertyAddress ch1{AudioSelector::volumeScalar, AudioScope::input, 1};
  const AudioPropertyAddress ch2{AudioSelector::volumeScalar, AudioScope::input, 2};
  EXPECT_EQ(audio.isPropertySettable(7, ch1), false);
  EXPECT_FALSE(audio.writeVolume(7, ch1, 0));
  EXPECT_FALSE(audio.readVolume(7, ch2));
  EXPECT_FALSE(audio.writeVolume(7, ch2, 0));
  audio.setDefaultOutputDevice(std::nullopt);
  EXPECT_FALSE(audio.defaultOutputDevice());

  const auto writes = audio.writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0], (SimAudio::Write{2, outVolume, 0.5625}));
  EXPECT_EQ(writes[1], (SimAudio::Write{3, inMute, 1}));
}

TEST(SimPermissionsTest, StatesAndPrompts) {
  SimulatedHost host;
  auto& permissions = host.permissions();
  EXPECT_TRUE(permissions.isProcessTrusted());
  EXPECT_EQ(permissions.checkListenEventAccess(), platform::HIDAccess::granted);

  permissions.setProcessTrusted(false);
  permissions.setListenEventAccess(platform::HIDAccess::unknown);
  EXPECT_FALSE(permissions.isProcessTrustedWithPrompt());  // the user does not answer
  EXPECT_FALSE(permissions.requestListenEventAccess());
  permissions.setPromptGrants(true);
  EXPECT_TRUE(permissions.isProcessTrustedWithPrompt());
  EXPECT_TRUE(permissions.requestListenEventAccess());
  EXPECT_EQ(permissions.checkListenEventAccess(), platform::HIDAccess::granted);
  // Once trusted, asking again shows no prompt.
  EXPECT_TRUE(permissions.isProcessTrustedWithPrompt());
  EXPECT_EQ(permissions.accessibilityPromptCount(), 2);
  EXPECT_EQ(permissions.listenEventRequestCount(), 2);
}

TEST(SimSessionAndHotKeysTest, DictionaryAndHotKeysAnswerWhatWasSet) {
  SimulatedHost host;
  auto& session = host.consoleSession();
  auto onConsole = [&]() -> std::optional<bool> {
    const auto value = session.currentSessionDictionary();
    const auto dictionary = value ? value->asDictionary() : std::nullopt;
    if (!dictionary) return std::nullopt;
    auto it = dictionary->find(platform::kSessionOnConsoleKey);
    if (it == dictionary->end()) return std::nullopt;
    return it->second.asBool();
  };
  EXPECT_EQ(onConsole(), true);
  session.setOnConsole(false);
  EXPECT_EQ(onConsole(), false);
  session.setDictionary(platform::DefaultsValue("not a dictionary"));
  EXPECT_EQ(onConsole(), std::nullopt);
  session.setDictionary(std::nullopt);
  EXPECT_FALSE(session.currentSessionDictionary());

  auto& hotKeys = host.symbolicHotKeys();
  EXPECT_EQ(hotKeys.isEnabled(36), true);
  EXPECT_EQ(hotKeys.value(36), (platform::SymbolicHotKeyValue{0xFFFF, 103, 0x800000}));
  EXPECT_EQ(hotKeys.isEnabled(187), false);
  EXPECT_FALSE(hotKeys.value(187));
  hotKeys.set(187, platform::SymbolicHotKeyValue{.character = 32, .keyCode = 49, .modifiers = 0x100000});
  EXPECT_EQ(hotKeys.value(187)->modifiers, 0x100000u);
  hotKeys.set(36, hotKeys.value(36), false);
  EXPECT_EQ(hotKeys.isEnabled(36), false);
  hotKeys.setUnavailable(true);
  EXPECT_FALSE(hotKeys.isEnabled(36));
  EXPECT_FALSE(hotKeys.value(187));
}

TEST(SimRecordedServicesTest, PasteboardHapticsAndSounds) {
  SimulatedHost host;
  auto& pasteboard = host.pasteboard();
  EXPECT_FALSE(pasteboard.string());
  pasteboard.clearContents();
  EXPECT_TRUE(pasteboard.setString("support@corvane.app"));
  EXPECT_EQ(pasteboard.string(), "support@corvane.app");
  pasteboard.clearContents();
  EXPECT_FALSE(pasteboard.string());
  EXPECT_EQ(pasteboard.clearCount(), 2);

  host.haptics().perform(platform::HapticPattern::alignment, platform::HapticPerformanceTime::now);
  ASSERT_EQ(host.haptics().performed().size(), 1u);
  EXPECT_EQ(host.haptics().performed()[0].pattern, platform::HapticPattern::alignment);
  host.systemSounds().beep();
  EXPECT_EQ(host.systemSounds().beepCount(), 1);
}

TEST(StandardKeyboardTest, FunctionFlagKeys) {
  const auto& keys = platform::standardFunctionFlagKeyCodes();
  for (uint16_t code : {123, 124, 125, 126, 122, 111, 113, 90, 115, 119, 116, 121, 117, 114})
    EXPECT_TRUE(keys.count(code)) << code;
  for (uint16_t code : {0, 2, 12, 36, 48, 49, 51, 53, 55, 56, 58, 59, 63})
    EXPECT_FALSE(keys.count(code)) << code;
  EXPECT_EQ(keys.size(), 30u);
  // The simulated keyboard sets the secondary-function flag on exactly those codes; the arrows
  // and the keypad's keys carry the keypad flag.
  for (uint16_t code = 0; code < 128; ++code) {
    const platform::EventFlags flags = EventSystem::standardKeyFlags(code);
    EXPECT_EQ((flags & platform::EventFlag::secondaryFn) != 0, keys.count(code) > 0) << code;
  }
  for (uint16_t code : {123, 126, 65, 82, 92}) {
    EXPECT_NE(EventSystem::standardKeyFlags(code) & platform::EventFlag::numericPad, 0u) << code;
  }
  EXPECT_EQ(EventSystem::standardKeyFlags(122) & platform::EventFlag::numericPad, 0u);
  EXPECT_EQ(EventSystem::standardKeyFlags(0), 0u);
}

}  // namespace
}  // namespace corvane::sim
