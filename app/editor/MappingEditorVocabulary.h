#pragma once
// The mapping editor's own vocabulary: the kinds of action its sidebar offers, the small
// selections its panels bind to, and the system-operation choice with the action it stands for.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/config/CursorSnappingAction.h"
#include "core/config/MappingAction.h"
#include "core/config/SystemControlPayloads.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane::editor {

enum class MappingEditorContext { button, wheel };

enum class ActionKind {
  gesture, click, scroll, shortcut, appShortcut, windowManagement, systemControl, missionControl,
  musicControl, actionLoop, powerManagement, cursorSnapping, open, deviceControl, noAction,
};
inline constexpr std::array<ActionKind, 15> kAllActionKinds{
    ActionKind::gesture,         ActionKind::click,          ActionKind::scroll,         ActionKind::shortcut,
    ActionKind::appShortcut,     ActionKind::windowManagement, ActionKind::systemControl, ActionKind::missionControl,
    ActionKind::musicControl,    ActionKind::actionLoop,     ActionKind::powerManagement, ActionKind::cursorSnapping,
    ActionKind::open,            ActionKind::deviceControl,  ActionKind::noAction};

std::string_view actionKindRawValue(ActionKind kind);
// The kind whose raw value this is, exactly; none for any other text.
std::optional<ActionKind> actionKindFromRawValue(std::string_view raw);
// The symbol the sidebar draws when the kind has no image of its own.
std::string_view actionKindSymbolName(ActionKind kind);
// "action.kind." followed by the raw value.
std::string actionKindTitleKey(ActionKind kind);
// The resource image the sidebar draws for the kind ("ActionSidebarClick", …); none for a kind
// that always shows its symbol.
std::optional<std::string_view> actionKindSidebarImageName(ActionKind kind);

// A reorder of an editable list (a row moved up or down, or dragged over another row) slides
// the rows to their new places over 0.14 s, easing in and out.
inline constexpr double kListReorderSeconds = 0.14;
// The ease-in-out of that slide: the share of the way covered at `linear` (0 to 1) of its time.
double listReorderProgress(double linear);

enum class ActionLoopChildMode { add };
enum class OpenMode { application, file, url };
enum class ClickMethodSelection { single, doubleClick, tripleClick, clickLock };
enum class ScrollConfigurationPanel { unset, follow, wheelDirection };
enum class WindowSwitchAction { previousApplication, nextApplication, previousDesktop, nextDesktop };
enum class SystemOperationCategory { system, window, zoom, media, power };

// A window-management choice: a window operation, a switch, a zoom or canvas pan.
struct WindowManagementSelection {
  struct Window { SystemControlAction value; bool operator==(const Window&) const = default; };
  struct Switcher { WindowSwitchAction value; bool operator==(const Switcher&) const = default; };
  struct Zoom { ZoomAction value; bool operator==(const Zoom&) const = default; };
  struct CanvasPan { bool operator==(const CanvasPan&) const = default; };
  std::variant<Window, Switcher, Zoom, CanvasPan> value = Window{SystemControlAction::closeWindow};
  bool operator==(const WindowManagementSelection&) const = default;
};

// The loaded system operation by the category it belongs to.
struct SystemControlSelection {
  struct System { SystemControlAction value; bool operator==(const System&) const = default; };
  struct Power { SystemControlAction value; bool operator==(const Power&) const = default; };
  struct Media { MusicControlAction value; bool operator==(const Media&) const = default; };
  std::variant<System, Power, Media> value = System{SystemControlAction::spotlight};
  bool operator==(const SystemControlSelection&) const = default;
};

// The operation chosen in the system-operation panel. `system`, `window` and `power` carry the
// same payload; the case records the category the choice was made in.
struct SystemOperationSelection {
  struct None { bool operator==(const None&) const = default; };
  struct KeyboardShortcut { bool operator==(const KeyboardShortcut&) const = default; };
  struct Calculator { bool operator==(const Calculator&) const = default; };
  struct ApplicationWindows { bool operator==(const ApplicationWindows&) const = default; };
  struct System { SystemControlAction value; bool operator==(const System&) const = default; };
  struct Window { SystemControlAction value; bool operator==(const Window&) const = default; };
  struct WindowManagement { bool operator==(const WindowManagement&) const = default; };
  struct WindowDrag { bool operator==(const WindowDrag&) const = default; };
  struct WindowResize { bool operator==(const WindowResize&) const = default; };
  struct CanvasPan { bool operator==(const CanvasPan&) const = default; };
  struct WindowTiling { WindowLayout value; bool operator==(const WindowTiling&) const = default; };
  struct WindowArrangementChoice { WindowArrangement value; bool operator==(const WindowArrangementChoice&) const = default; };
  struct RadialWindow { WindowPanelCommand value; bool operator==(const RadialWindow&) const = default; };
  struct Zoom { ZoomAction value; bool operator==(const Zoom&) const = default; };
  struct Media { MusicControlAction value; bool operator==(const Media&) const = default; };
  struct Power { SystemControlAction value; bool operator==(const Power&) const = default; };
  struct Device { DeviceControlAction value; bool operator==(const Device&) const = default; };
  struct ApplicationSwitcher { ApplicationSwitcherAction value; bool operator==(const ApplicationSwitcher&) const = default; };
  struct Space { MissionControlAction value; bool operator==(const Space&) const = default; };

  using Value = std::variant<None, KeyboardShortcut, Calculator, ApplicationWindows, System, Window, WindowManagement,
                             WindowDrag, WindowResize, CanvasPan, WindowTiling, WindowArrangementChoice, RadialWindow,
                             Zoom, Media, Power, Device, ApplicationSwitcher, Space>;
  Value value = None{};

  SystemOperationSelection() = default;
  template <class C>
    requires std::is_constructible_v<Value, C&&>
  SystemOperationSelection(C&& c) : value(std::forward<C>(c)) {}

  template <class C>
  bool is() const { return std::holds_alternative<C>(value); }
  template <class C>
  const C* getIf() const { return std::get_if<C>(&value); }
  bool operator==(const SystemOperationSelection&) const = default;
};

// The action a system-operation choice stands for; none for `none`, `keyboardShortcut` (the
// recorded shortcut is the editor's) and radial window commands.
std::optional<MappingAction> systemOperationAction(const SystemOperationSelection& selection);

// The window and application operations the window category offers, and the power operations.
bool isWindowOperation(SystemControlAction action);
bool isPowerOperation(SystemControlAction action);

}  // namespace corvane::editor
