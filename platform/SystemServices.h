#pragma once
// Small system services that the program only touches at a few points: haptic feedback, the
// system alert sound, the general pasteboard, the window server's symbolic hot keys, the login
// session's dictionary, and the Accessibility and Input Monitoring permissions. Also the one
// fixed probe of the keyboard (which key codes carry the secondary-function flag).

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/DefaultsValue.h"

namespace corvane::platform {

// Raw values as the system's.
enum class HapticPattern : int { generic = 0, alignment = 1, levelChange = 2 };
enum class HapticPerformanceTime : int { byDefault = 0, now = 1, drawCompleted = 2 };

class HapticFeedback {
 public:
  virtual ~HapticFeedback() = default;
  // Plays a pattern on the default feedback performer (a trackpad that has none stays silent).
  virtual void perform(HapticPattern pattern, HapticPerformanceTime time) = 0;
};

class SystemSounds {
 public:
  virtual ~SystemSounds() = default;
  // The user's alert sound.
  virtual void beep() = 0;
};

// The general pasteboard, plain text only.
class Pasteboard {
 public:
  virtual ~Pasteboard() = default;
  virtual void clearContents() = 0;
  // False when the text could not be placed.
  virtual bool setString(const std::string& text) = 0;
  virtual std::optional<std::string> string() const = 0;
};

struct SymbolicHotKeyValue {
  uint16_t character = 0xFFFF;
  uint16_t keyCode = 0xFFFF;
  uint32_t modifiers = 0;  // event-flag bits: shift 0x20000, control 0x40000, option 0x80000, command 0x100000, function 0x800000

  bool operator==(const SymbolicHotKeyValue&) const = default;
};

// System-wide shortcuts by number (36 Show Desktop, 108 Mission Control, …).
class SymbolicHotKeys {
 public:
  virtual ~SymbolicHotKeys() = default;
  // None when the window server offers no such query.
  virtual std::optional<bool> isEnabled(int32_t hotKey) const = 0;
  // None when the value cannot be read.
  virtual std::optional<SymbolicHotKeyValue> value(int32_t hotKey) const = 0;
};

// The key of the session dictionary that tells whether the session owns the console.
inline constexpr const char* kSessionOnConsoleKey = "kCGSSessionOnConsoleKey";

class ConsoleSession {
 public:
  virtual ~ConsoleSession() = default;
  // The current login session's dictionary; none when the window server has none. Its shape is
  // the system's: callers check every kind.
  virtual std::optional<DefaultsValue> currentSessionDictionary() const = 0;
};

// Raw values as the system's listen-event access check.
enum class HIDAccess : int { granted = 0, denied = 1, unknown = 2 };

class Permissions {
 public:
  virtual ~Permissions() = default;
  // Accessibility: whether the process is trusted.
  virtual bool isProcessTrusted() const = 0;
  // The same, showing the system's prompt when it is not.
  virtual bool isProcessTrustedWithPrompt() = 0;
  // Input Monitoring (listen-event access).
  virtual HIDAccess checkListenEventAccess() const = 0;
  // Asks the user for it; true when granted.
  virtual bool requestListenEventAccess() = 0;
};

// The virtual key codes for which the system sets the secondary-function flag (0x800000) on a
// plain key event of a standard keyboard: F1–F20, Help, Home, End, Page Up, Page Down, Forward
// Delete and the four arrows. What a simulated system answers to the probe of building one key
// event per code.
const std::set<uint16_t>& standardFunctionFlagKeyCodes();

}  // namespace corvane::platform
