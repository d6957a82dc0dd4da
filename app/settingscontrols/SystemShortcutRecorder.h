#pragma once
// The field in which the user presses the shortcut a mapping sends: it records an ordinary key
// with modifiers, fn on its own, or a special key (volume, media, brightness, …) into its
// owner's binding. While recording it listens to the view's own key events, the application's
// local event monitor and a system-wide tap that removes what it records. This class holds all
// of its state and decisions; the view only forwards events and draws `display()`.
//
// Also here: the rule that recognises a recorded plain shortcut as one of the special keys
// the window server's symbolic hot keys stand for, and the form in which a stored shortcut is
// shown read-only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/config/ShortcutSpec.h"
#include "core/titles/ModifierNaming.h"
#include "core/foundation/Uuid.h"
#include "platform/Dispatch.h"
#include "platform/EventSystem.h"
#include "platform/SystemServices.h"

namespace corvane::settings {

// The special key whose symbolic hot key equals the shortcut (Mission Control, Dictation,
// Spotlight, Do Not Disturb, in that order); none with fn among the modifiers or when no hot
// key can be read.
std::optional<SystemDefinedShortcutKey> recognizedSystemShortcutKey(uint16_t keyCode, ModifierSet modifiers,
                                                                    const platform::SymbolicHotKeys& hotKeys);

// What the field shows.
struct SystemShortcutRecorderDisplay {
  enum class Kind { empty, text, functionGlyph, specialKey };
  Kind kind = Kind::empty;
  // text: the whole text; specialKey: the modifiers before the key (ending in " + "). Each
  // modifier with its glyph and PC name ("⇧ Shift + ⌃ Ctrl + K").
  std::string text;
  std::optional<SystemDefinedShortcutKey> key;
  std::string accessibilityValue;
  // `text` with the modifiers' glyphs alone ("⇧⌃K"), for a field too narrow for the names.
  std::string glyphText;
  bool operator==(const SystemShortcutRecorderDisplay&) const = default;
};

// What the field draws of a display: `text` when `fits` says it has room for it, else
// `glyphText` with the names as the tip. A special key's text comes before its key.
struct SystemShortcutRecorderLabel {
  std::string text;
  std::string toolTip;  // empty when the names are drawn
  bool operator==(const SystemShortcutRecorderLabel&) const = default;
};
SystemShortcutRecorderLabel systemShortcutRecorderLabel(const SystemShortcutRecorderDisplay& display,
                                                        const std::function<bool(const std::string&)>& fits);

class SystemShortcutRecorder : public std::enable_shared_from_this<SystemShortcutRecorder> {
 public:
  // What the recorder needs of its view.
  struct View {
    // The window-system id of the view's window; none while the view has no window.
    std::function<std::optional<uint64_t>()> windowNumber;
    std::function<void()> becomeFirstResponder;
    // Leaves the window without a first responder.
    std::function<void()> clearFirstResponder;
    std::function<void()> displayChanged;
  };

  static std::shared_ptr<SystemShortcutRecorder> make(platform::EventSystem& events,
                                                      const platform::SymbolicHotKeys& hotKeys,
                                                      platform::DispatchQueue& mainQueue, View view);
  ~SystemShortcutRecorder();
  SystemShortcutRecorder(const SystemShortcutRecorder&) = delete;
  SystemShortcutRecorder& operator=(const SystemShortcutRecorder&) = delete;

  // Called once per finished recording; the owner writes its binding from it.
  std::function<void(const ShortcutSpec&)> onShortcutRecorded;

  // A new render: shows the value; a new autofocus request starts recording once in a window.
  void update(const std::optional<ShortcutSpec>& shortcut, const std::optional<Uuid>& autofocusRequestID);
  void viewDidMoveToWindow();
  // The view leaves its window, resigns first responder or its window stops being key: a
  // recording ends without a change.
  void viewWillLeaveWindow();
  void resignFirstResponder();
  void windowDidResignKey();
  void mouseDown() { startRecording(); }
  void startRecording();

  // The view's own key events while it is first responder; each reports whether it handled.
  bool handleKeyDown(const platform::LocalEvent& event);
  bool handleFlagsChanged(const platform::LocalEvent& event);
  bool handleSystemDefinedEvent(const platform::LocalEvent& event);

  bool isRecording() const { return isRecording_; }
  bool functionKeyPressIsPending() const { return functionKeyPressIsPending_; }
  bool isMonitoring() const { return localMonitor_ != nullptr || eventTap_ != nullptr; }
  const std::optional<ShortcutSpec>& displayedShortcut() const { return displayedShortcut_; }
  const SystemShortcutRecorderDisplay& display() const { return display_; }

  // A key's name by virtual key code: the named keys, else its characters (ignoring
  // modifiers) in upper case, else "Key " and the code.
  static std::string keyDisplayName(uint16_t keyCode, const std::string& charactersIgnoringModifiers);

 private:
  SystemShortcutRecorder(platform::EventSystem& events, const platform::SymbolicHotKeys& hotKeys,
                         platform::DispatchQueue& mainQueue, View view);

  void showShortcut(const std::optional<ShortcutSpec>& shortcut);
  void showFunctionGlyph();
  void previewModifiers(platform::EventFlags flags);
  void stopMonitoring();
  void endRecording();
  void finish(const ShortcutSpec& shortcut);
  void setDisplay(SystemShortcutRecorderDisplay display);
  std::optional<platform::LocalEvent> monitorEvent(const platform::LocalEvent& event);
  std::string placeholder() const;

  platform::EventSystem& events_;
  const platform::SymbolicHotKeys& hotKeys_;
  platform::DispatchQueue& mainQueue_;
  View view_;
  std::optional<ShortcutSpec> displayedShortcut_;
  bool isRecording_ = false;
  bool functionKeyPressIsPending_ = false;
  std::optional<Uuid> handledAutofocusRequestID_;
  bool hasPendingAutofocus_ = false;
  std::unique_ptr<platform::LocalEventMonitor> localMonitor_;
  std::shared_ptr<platform::EventTap> eventTap_;
  SystemShortcutRecorderDisplay display_;
};

// The read-only form of a stored shortcut: fn, a special key (stored or recognised) or plain.
struct SystemShortcutDisplayForm {
  enum class Kind { function, specialKey, plain };
  Kind kind = Kind::plain;
  std::optional<SystemDefinedShortcutKey> key;
  bool operator==(const SystemShortcutDisplayForm&) const = default;
};
SystemShortcutDisplayForm systemShortcutDisplayForm(const ShortcutSpec& shortcut,
                                                    const platform::SymbolicHotKeys& hotKeys);
// The one-line title (also the display's accessibility label).
std::string systemShortcutDisplayTitle(const ShortcutSpec& shortcut, const platform::SymbolicHotKeys& hotKeys,
                                      ModifierNaming naming = ModifierNaming::names);

}  // namespace corvane::settings
