#pragma once
// What a mapping does: the one vocabulary of actions shared by button, extended-control and
// trackpad mappings, chord rules and action loops. Stored as a one-key JSON object naming the
// case, whose value is the payload object.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/config/ActionSequence.h"
#include "core/config/AppShortcutAction.h"
#include "core/config/CursorSnappingAction.h"
#include "core/config/MouseClickSpec.h"
#include "core/config/OpenTarget.h"
#include "core/config/ScrollSpec.h"
#include "core/config/ShortcutSpec.h"
#include "core/config/SystemControlPayloads.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane {

struct MappingAction;

// The actions an action loop cycles through; holds only loop entries.
class ActionLoopSpec {
 public:
  // Loops decoded inside loops are dropped, but a crafted file could still nest them deep
  // enough to exhaust the stack while decoding; beyond this depth decoding fails.
  static constexpr int kMaxDecodingDepth = 32;

  ActionLoopSpec() = default;
  // Keeps only the loop entries, in order.
  explicit ActionLoopSpec(std::vector<MappingAction> actions);

  const std::vector<MappingAction>& actions() const { return storedActions_; }
  void setActions(std::vector<MappingAction> actions);

  static ActionLoopSpec fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const ActionLoopSpec& other) const;

 private:
  std::vector<MappingAction> storedActions_;
};

struct MappingAction {
  struct KeyboardShortcut {
    ShortcutSpec value;
    bool operator==(const KeyboardShortcut&) const = default;
  };
  struct ActionSequence {
    std::vector<ActionSequenceStep> value;
    bool operator==(const ActionSequence&) const = default;
  };
  struct RepeatedActionSequence {
    ActionSequenceSpec value;
    bool operator==(const RepeatedActionSequence&) const = default;
  };
  struct AppShortcut {
    AppShortcutAction value;
    bool operator==(const AppShortcut&) const = default;
  };
  struct System {
    SystemAction value;
    bool operator==(const System&) const = default;
  };
  struct SystemControl {
    SystemControlAction value;
    bool operator==(const SystemControl&) const = default;
  };
  struct Zoom {
    ZoomAction value;
    bool operator==(const Zoom&) const = default;
  };
  struct MissionControl {
    MissionControlAction value;
    bool operator==(const MissionControl&) const = default;
  };
  struct MusicControl {
    MusicControlAction value;
    bool operator==(const MusicControl&) const = default;
  };
  struct ApplicationSwitcher {
    ApplicationSwitcherAction value;
    bool operator==(const ApplicationSwitcher&) const = default;
  };
  struct SwitchToApplication {
    std::string bundleIdentifier;
    std::optional<std::string> path;
    std::string name;
    bool operator==(const SwitchToApplication&) const = default;
  };
  struct CursorSnapping {
    CursorSnappingAction value;
    bool operator==(const CursorSnapping&) const = default;
  };
  struct DeviceControl {
    DeviceControlAction value;
    bool operator==(const DeviceControl&) const = default;
  };
  struct OpenApplication {
    std::string bundleIdentifier;
    std::optional<std::string> path;
    bool operator==(const OpenApplication&) const = default;
  };
  struct OpenURL {
    std::string value;
    bool operator==(const OpenURL&) const = default;
  };
  struct OpenFile {
    Data bookmark;
    std::string displayName;
    bool operator==(const OpenFile&) const = default;
  };
  struct OpenTargets {
    std::vector<OpenTarget> value;
    bool operator==(const OpenTargets&) const = default;
  };
  struct Mouse {
    MouseOutputAction value;
    bool operator==(const Mouse&) const = default;
  };
  struct MouseClick {
    MouseClickSpec value;
    bool operator==(const MouseClick&) const = default;
  };
  struct Scroll {
    ScrollDirection value;
    bool operator==(const Scroll&) const = default;
  };
  struct ConfiguredScroll {
    ScrollSpec value;
    bool operator==(const ConfiguredScroll&) const = default;
  };
  struct ActionLoop {
    ActionLoopSpec value;
    bool operator==(const ActionLoop&) const = default;
  };
  struct CanvasPan {
    bool operator==(const CanvasPan&) const = default;
  };
  struct WindowManagement {
    bool operator==(const WindowManagement&) const = default;
  };
  struct WindowDrag {
    bool operator==(const WindowDrag&) const = default;
  };
  struct WindowResize {
    bool operator==(const WindowResize&) const = default;
  };
  struct WindowTiling {
    WindowLayout value;
    bool operator==(const WindowTiling&) const = default;
  };
  struct WindowArrangementAction {
    WindowArrangement value;
    bool operator==(const WindowArrangementAction&) const = default;
  };
  struct NoAction {
    bool operator==(const NoAction&) const = default;
  };

  // In declaration order: the order of the case keys and of the case positions.
  using Value = std::variant<KeyboardShortcut, ActionSequence, RepeatedActionSequence, AppShortcut, System,
                             SystemControl, Zoom, MissionControl, MusicControl, ApplicationSwitcher,
                             SwitchToApplication, CursorSnapping, DeviceControl, OpenApplication, OpenURL, OpenFile,
                             OpenTargets, Mouse, MouseClick, Scroll, ConfiguredScroll, ActionLoop, CanvasPan,
                             WindowManagement, WindowDrag, WindowResize, WindowTiling, WindowArrangementAction,
                             NoAction>;
  static constexpr std::array<std::string_view, 29> kCaseNames{
      "keyboardShortcut", "actionSequence",      "repeatedActionSequence", "appShortcut",     "system",
      "systemControl",    "zoom",                "missionControl",         "musicControl",    "applicationSwitcher",
      "switchToApplication", "cursorSnapping",   "deviceControl",          "openApplication", "openURL",
      "openFile",         "openTargets",         "mouse",                  "mouseClick",      "scroll",
      "configuredScroll", "actionLoop",          "canvasPan",              "windowManagement", "windowDrag",
      "windowResize",     "windowTiling",        "windowArrangement",      "noAction"};

  Value value = NoAction{};

  MappingAction() = default;
  template <class C>
    requires std::is_constructible_v<Value, C&&>
  MappingAction(C&& c) : value(std::forward<C>(c)) {}

  // Builders named after the cases.
  static MappingAction keyboardShortcut(ShortcutSpec s) { return KeyboardShortcut{std::move(s)}; }
  static MappingAction actionSequence(std::vector<ActionSequenceStep> s) { return ActionSequence{std::move(s)}; }
  static MappingAction repeatedActionSequence(ActionSequenceSpec s) { return RepeatedActionSequence{std::move(s)}; }
  static MappingAction appShortcut(AppShortcutAction a) { return AppShortcut{std::move(a)}; }
  static MappingAction system(SystemAction a) { return System{a}; }
  static MappingAction systemControl(SystemControlAction a) { return SystemControl{a}; }
  static MappingAction zoom(ZoomAction a) { return Zoom{a}; }
  static MappingAction missionControl(MissionControlAction a) { return MissionControl{a}; }
  static MappingAction musicControl(MusicControlAction a) { return MusicControl{a}; }
  static MappingAction applicationSwitcher(ApplicationSwitcherAction a) { return ApplicationSwitcher{a}; }
  static MappingAction switchToApplication(std::string bundleIdentifier, std::optional<std::string> path,
                                           std::string name) {
    return SwitchToApplication{std::move(bundleIdentifier), std::move(path), std::move(name)};
  }
  static MappingAction cursorSnapping(CursorSnappingAction a) { return CursorSnapping{a}; }
  static MappingAction deviceControl(DeviceControlAction a) { return DeviceControl{a}; }
  static MappingAction openApplication(std::string bundleIdentifier, std::optional<std::string> path) {
    return OpenApplication{std::move(bundleIdentifier), std::move(path)};
  }
  static MappingAction openURL(std::string url) { return OpenURL{std::move(url)}; }
  static MappingAction openFile(Data bookmark, std::string displayName) {
    return OpenFile{std::move(bookmark), std::move(displayName)};
  }
  static MappingAction openTargets(std::vector<OpenTarget> t) { return OpenTargets{std::move(t)}; }
  static MappingAction mouse(MouseOutputAction a) { return Mouse{a}; }
  static MappingAction mouseClick(MouseClickSpec c) { return MouseClick{std::move(c)}; }
  static MappingAction scroll(ScrollDirection d) { return Scroll{d}; }
  static MappingAction configuredScroll(ScrollSpec s) { return ConfiguredScroll{s}; }
  static MappingAction actionLoop(ActionLoopSpec s) { return ActionLoop{std::move(s)}; }
  static MappingAction canvasPan() { return CanvasPan{}; }
  static MappingAction windowManagement() { return WindowManagement{}; }
  static MappingAction windowDrag() { return WindowDrag{}; }
  static MappingAction windowResize() { return WindowResize{}; }
  static MappingAction windowTiling(WindowLayout l) { return WindowTiling{l}; }
  static MappingAction windowArrangement(WindowArrangement a) { return WindowArrangementAction{a}; }
  static MappingAction noAction() { return NoAction{}; }

  template <class C>
  bool is() const {
    return std::holds_alternative<C>(value);
  }
  template <class C>
  const C* getIf() const {
    return std::get_if<C>(&value);
  }
  // The case position, 0 to 28.
  size_t casePosition() const { return value.index(); }
  std::string_view caseName() const { return kCaseNames[value.index()]; }

  // A short untranslated text naming the action; the settings' fallback summary.
  std::string title() const;
  // Whether the action may stand in an action loop.
  bool isActionLoopEntry() const;
  bool isNativeWindowGesture() const { return is<WindowDrag>() || is<WindowResize>(); }
  bool containsScreenZoomIn() const;
  bool containsDisplayBrightnessAdjustment() const;
  bool containsDPIAdjustment() const;
  // Actions no longer offered become noAction (inside a loop they are dropped).
  MappingAction removingRetiredActions() const;

  static MappingAction fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const MappingAction&) const = default;
};

// The plain click of a 1-based mouse button: 1...30, none otherwise.
std::optional<MouseOutputAction> clickActionForMouseButton(int64_t button);

// The text of one sequence step in a title ("⌘C", "0.5s", "↓ Mouse 4").
std::string sequenceStepText(const ActionSequenceStep& step);

// The position of one mapping in each of its loops; a runtime value, never stored.
struct ActionLoopCursor {
  std::vector<MappingAction> actions;
  int64_t nextIndex = 0;

  std::optional<MappingAction> nextAction(const ActionLoopSpec& spec);
  bool operator==(const ActionLoopCursor&) const = default;
};

struct ActionLoopState {
  std::map<Uuid, ActionLoopCursor> cursors;

  std::optional<MappingAction> nextAction(const ActionLoopSpec& spec, const Uuid& mappingID);
  bool operator==(const ActionLoopState&) const = default;
};

}  // namespace corvane
