#pragma once
// The simulated small system services: haptics and alert sounds are recorded; the pasteboard
// keeps its text; symbolic hot keys, the session dictionary and the permissions answer what the
// test set. Defaults: a machine whose user sits at the console, with both permissions granted,
// Show Desktop (36) on F11 (with the function flag, as the system stores it), the Mission
// Control, Spotlight, dictation and Do Not Disturb keys absent until a test sets them, and no
// media keys delivered below the event taps until a test offers them.

#include <map>
#include <mutex>
#include <vector>

#include "platform/MediaKeys.h"
#include "platform/PermissionGrantRoute.h"
#include "platform/SystemServices.h"

namespace corvane::sim {

class SimHapticFeedback final : public platform::HapticFeedback {
 public:
  struct Performed {
    platform::HapticPattern pattern;
    platform::HapticPerformanceTime time;
    bool operator==(const Performed&) const = default;
  };
  void perform(platform::HapticPattern pattern, platform::HapticPerformanceTime time) override;
  std::vector<Performed> performed() const;

 private:
  mutable std::mutex lock;
  std::vector<Performed> performed_;
};

class SimSystemSounds final : public platform::SystemSounds {
 public:
  void beep() override;
  int beepCount() const;

 private:
  mutable std::mutex lock;
  int beeps_ = 0;
};

// Media keys below the event taps: none delivered unless a test offers them; what was delivered is
// recorded.
class SimMediaKeys final : public platform::MediaKeys {
 public:
  struct Posted {
    platform::EventFlags flags = 0;
    platform::SystemDefinedData data;
    bool operator==(const Posted&) const = default;
  };
  bool isAvailable() const override;
  bool post(platform::EventFlags flags, const platform::SystemDefinedData& data) override;
  void setAvailable(bool available);
  std::vector<Posted> posted() const;

 private:
  mutable std::mutex lock;
  bool available_ = false;
  std::vector<Posted> posted_;
};

class SimPasteboard final : public platform::Pasteboard {
 public:
  void clearContents() override;
  bool setString(const std::string& text) override;
  std::optional<std::string> string() const override;
  // How often the contents were cleared (the pasteboard's change count goes up with each).
  int clearCount() const;

 private:
  mutable std::mutex lock;
  std::optional<std::string> text_;
  int clears_ = 0;
};

class SimSymbolicHotKeys final : public platform::SymbolicHotKeys {
 public:
  SimSymbolicHotKeys();
  std::optional<bool> isEnabled(int32_t hotKey) const override;
  std::optional<platform::SymbolicHotKeyValue> value(int32_t hotKey) const override;

  // None removes the hot key (its value can no longer be read).
  void set(int32_t hotKey, std::optional<platform::SymbolicHotKeyValue> value, bool enabled = true);
  // The window server offers no hot-key query at all.
  void setUnavailable(bool unavailable);

 private:
  struct Entry {
    platform::SymbolicHotKeyValue value;
    bool enabled = true;
  };
  mutable std::mutex lock;
  std::map<int32_t, Entry> keys_;
  bool unavailable_ = false;
};

class SimConsoleSession final : public platform::ConsoleSession {
 public:
  SimConsoleSession();
  std::optional<platform::DefaultsValue> currentSessionDictionary() const override;

  // Sets the console key of the dictionary.
  void setOnConsole(bool onConsole);
  // Any dictionary (or none), for malformed answers.
  void setDictionary(std::optional<platform::DefaultsValue> dictionary);

 private:
  mutable std::mutex lock;
  std::optional<platform::DefaultsValue> dictionary_;
};

class SimPermissions final : public platform::Permissions, public platform::PermissionGrantGuide {
 public:
  bool isProcessTrusted() const override;
  bool isProcessTrustedWithPrompt() override;
  platform::HIDAccess checkListenEventAccess() const override;
  bool requestListenEventAccess() override;
  platform::PermissionGrantRoute grantRoute() const override;
  std::optional<std::string> missingInputDeviceFolder() const override;
  std::optional<std::string> missingUinputNode() const override;

  void setProcessTrusted(bool trusted);
  // Where the simulated system grants the permissions (default: its privacy settings panes).
  void setGrantRoute(platform::PermissionGrantRoute route);
  // Device nodes the simulated system lacks (default: none).
  void setMissingDeviceNodes(std::optional<std::string> inputFolder, std::optional<std::string> uinput);
  void setListenEventAccess(platform::HIDAccess access);
  // What the user answers to the next prompts: grant or not (default: the state stays).
  void setPromptGrants(bool grants);

  int accessibilityPromptCount() const;
  int listenEventRequestCount() const;

 private:
  mutable std::mutex lock;
  bool trusted_ = true;
  platform::HIDAccess access_ = platform::HIDAccess::granted;
  bool promptGrants_ = false;
  int accessibilityPrompts_ = 0;
  int listenRequests_ = 0;
  platform::PermissionGrantRoute route_ = platform::PermissionGrantRoute::privacySettings;
  std::optional<std::string> missingInputFolder_;
  std::optional<std::string> missingUinput_;
};

}  // namespace corvane::sim
