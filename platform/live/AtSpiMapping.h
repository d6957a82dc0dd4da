#pragma once
// What the accessibility bus says, in the program's Accessibility vocabulary: roles and
// subroles, states, and menu items' key bindings as the menu-item command attributes. Pure
// functions over values already read from the bus (no Qt, no bus), so every rule is testable.
//
// Everything here comes from other processes: a role or state number may be out of range and a
// key binding may be any text; unknown input maps to "unknown" or to nothing, never to a guess.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::live::atspi {

// The role numbers of the accessibility bus that the program tells apart.
enum Role : uint32_t {
  kRoleAlert = 2,
  kRoleCheckBox = 7,
  kRoleCheckMenuItem = 8,
  kRoleComboBox = 11,
  kRoleDialog = 16,
  kRoleFileChooser = 19,
  kRoleFiller = 20,
  kRoleFrame = 23,
  kRoleIcon = 26,
  kRoleImage = 27,
  kRoleInternalFrame = 28,
  kRoleLabel = 29,
  kRoleLayeredPane = 30,
  kRoleList = 31,
  kRoleListItem = 32,
  kRoleMenu = 33,
  kRoleMenuBar = 34,
  kRoleMenuItem = 35,
  kRolePageTab = 37,
  kRolePageTabList = 38,
  kRolePanel = 39,
  kRolePasswordText = 40,
  kRolePopupMenu = 41,
  kRoleProgressBar = 42,
  kRolePushButton = 43,
  kRoleRadioButton = 44,
  kRoleRadioMenuItem = 45,
  kRoleRootPane = 46,
  kRoleScrollBar = 48,
  kRoleScrollPane = 49,
  kRoleSeparator = 50,
  kRoleSlider = 51,
  kRoleSpinButton = 52,
  kRoleSplitPane = 53,
  kRoleStatusBar = 54,
  kRoleTable = 55,
  kRoleTearoffMenuItem = 59,
  kRoleText = 61,
  kRoleToggleButton = 62,
  kRoleToolBar = 63,
  kRoleToolTip = 64,
  kRoleTree = 65,
  kRoleTreeTable = 66,
  kRoleViewport = 68,
  kRoleWindow = 69,
  kRoleApplication = 75,
  kRoleEntry = 79,
  kRoleDocumentFrame = 82,
  kRoleHeading = 83,
  kRoleSection = 85,
  kRoleForm = 87,
  kRoleLink = 88,
  kRoleDocumentWeb = 95,
  kRoleListBox = 98,
  kRoleGrouping = 99,
  kRoleTitleBar = 104,
  kRoleStatic = 116,
};

// State numbers (bit n of the state set).
enum State : uint32_t {
  kStateActive = 1,
  kStateDefunct = 6,
  kStateEnabled = 8,
  kStateFocused = 12,
  kStateIconified = 15,
  kStateModal = 16,
  kStateMultiLine = 17,
  kStateSelected = 23,
  kStateSensitive = 24,
  kStateShowing = 25,
  kStateVisible = 30,
  kStateIsDefault = 39,
};

// A state set: two 32-bit words as the bus sends them.
struct States {
  uint32_t low = 0, high = 0;
  bool has(uint32_t state) const {
    if (state < 32) return (low >> state) & 1u;
    if (state < 64) return (high >> (state - 32)) & 1u;
    return false;
  }
  bool enabled() const { return has(kStateEnabled) || has(kStateSensitive); }
  bool operator==(const States&) const = default;
};

struct AXRoles {
  std::string role;
  std::optional<std::string> subrole;
  bool operator==(const AXRoles&) const = default;
};

// Where an element sits, as far as its reader knows, for the roles that depend on it.
struct RoleContext {
  bool inMenuBar = false;  // listed among a menu bar's children
  bool multiLine = false;  // the state set says multi-line (text only)
};

AXRoles axRoles(uint32_t role, RoleContext context = {});

// Window-like roles: frames, dialogs and windows, the top level of an application's tree.
bool isWindowRole(uint32_t role);
// Roles that are pressed as buttons (the default-button search looks at these).
bool isButtonRole(uint32_t role);

// A menu item's keyboard equivalent as the menu-item command attributes: the character (upper
// case), or a virtual key or menu glyph for named keys, and the modifier bits (shift 1,
// option 2, control 4, "no command" 8). The Super (logo) key is the command key; Control stays
// control, so the shortcut the program posts is the one the application listens for.
struct MenuKeyEquivalent {
  std::optional<std::string> character;
  std::optional<int64_t> virtualKey;
  std::optional<int64_t> glyph;
  uint32_t modifiers = 0;
  bool operator==(const MenuKeyEquivalent&) const = default;
};

// Reads a key binding as toolkits publish it: "Ctrl+Shift+S" (Qt), "<Control><Shift>s" (GTK),
// or GTK's "mnemonic;path;accelerator" triple, whose accelerator part is taken. None for an
// empty binding, a sequence of several chords, a key the program cannot name, or text longer
// than a binding can be.
std::optional<MenuKeyEquivalent> parseKeyBinding(std::string_view binding);

// Cuts text read from the bus to at most `limit` bytes without splitting a UTF-8 sequence.
std::string boundedText(std::string_view text, size_t limit);

}  // namespace corvane::live::atspi
