#include "platform/live/AtSpiMapping.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace corvane::live::atspi {

AXRoles axRoles(uint32_t role, RoleContext context) {
  switch (role) {
    case kRoleFrame:
    case kRoleWindow: return {"AXWindow", "AXStandardWindow"};
    case kRoleDialog:
    case kRoleAlert:
    case kRoleFileChooser: return {"AXWindow", "AXDialog"};
    case kRolePushButton: return {"AXButton", std::nullopt};
    case kRoleToggleButton: return {"AXCheckBox", "AXToggle"};
    case kRoleCheckBox: return {"AXCheckBox", std::nullopt};
    case kRoleRadioButton: return {"AXRadioButton", std::nullopt};
    case kRoleMenuBar: return {"AXMenuBar", std::nullopt};
    case kRolePopupMenu: return {"AXMenu", std::nullopt};
    // GTK lists a menu bar's menus as "menu", Qt as "menu item"; both are menu-bar items there.
    case kRoleMenu:
    case kRoleMenuItem:
    case kRoleCheckMenuItem:
    case kRoleRadioMenuItem:
    case kRoleTearoffMenuItem:
      return {context.inMenuBar ? "AXMenuBarItem" : "AXMenuItem", std::nullopt};
    case kRolePageTab: return {"AXRadioButton", "AXTabButton"};
    case kRolePageTabList: return {"AXTabGroup", std::nullopt};
    case kRoleEntry: return {"AXTextField", std::nullopt};
    case kRolePasswordText: return {"AXTextField", "AXSecureTextField"};
    case kRoleText: return {context.multiLine ? "AXTextArea" : "AXTextField", std::nullopt};
    case kRoleLabel:
    case kRoleStatic: return {"AXStaticText", std::nullopt};
    case kRoleHeading: return {"AXHeading", std::nullopt};
    case kRolePanel:
    case kRoleFiller:
    case kRoleGrouping:
    case kRoleSection:
    case kRoleForm:
    case kRoleRootPane:
    case kRoleLayeredPane:
    case kRoleInternalFrame:
    case kRoleViewport:
    case kRoleStatusBar: return {"AXGroup", std::nullopt};
    case kRoleSplitPane: return {"AXSplitGroup", std::nullopt};
    case kRoleScrollPane: return {"AXScrollArea", std::nullopt};
    case kRoleScrollBar: return {"AXScrollBar", std::nullopt};
    case kRoleToolBar: return {"AXToolbar", std::nullopt};
    case kRoleTitleBar: return {"AXTitleBar", std::nullopt};
    case kRoleComboBox: return {"AXComboBox", std::nullopt};
    case kRoleSlider: return {"AXSlider", std::nullopt};
    case kRoleSpinButton: return {"AXIncrementor", std::nullopt};
    case kRoleProgressBar: return {"AXProgressIndicator", std::nullopt};
    case kRoleLink: return {"AXLink", std::nullopt};
    case kRoleList:
    case kRoleListBox: return {"AXList", std::nullopt};
    case kRoleListItem: return {"AXCell", std::nullopt};
    case kRoleTable: return {"AXTable", std::nullopt};
    case kRoleTree:
    case kRoleTreeTable: return {"AXOutline", std::nullopt};
    case kRoleImage:
    case kRoleIcon: return {"AXImage", std::nullopt};
    case kRoleDocumentFrame:
    case kRoleDocumentWeb: return {"AXWebArea", std::nullopt};
    case kRoleToolTip: return {"AXHelpTag", std::nullopt};
    case kRoleApplication: return {"AXApplication", std::nullopt};
    case kRoleSeparator: return {"AXSplitter", std::nullopt};
    default: return {"AXUnknown", std::nullopt};
  }
}

bool isWindowRole(uint32_t role) {
  return role == kRoleFrame || role == kRoleWindow || role == kRoleDialog || role == kRoleAlert ||
         role == kRoleFileChooser;
}

bool isButtonRole(uint32_t role) { return role == kRolePushButton; }

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Named keys in both toolkits' spellings, lower case: a menu glyph, a virtual key, or a
// character.
struct NamedKey {
  std::string_view name;
  int64_t glyph;
  int64_t virtualKey;
  std::string_view character;
};
constexpr NamedKey glyphKey(std::string_view name, int64_t glyph) { return {name, glyph, -1, {}}; }
constexpr NamedKey virtualKey(std::string_view name, int64_t key) { return {name, -1, key, {}}; }
constexpr NamedKey characterKey(std::string_view name, std::string_view c) { return {name, -1, -1, c}; }
constexpr NamedKey kNamedKeys[] = {
    glyphKey("tab", 2),          glyphKey("return", 13),      glyphKey("enter", 4),       glyphKey("kp_enter", 4),
    glyphKey("del", 10),         glyphKey("delete", 10),      glyphKey("backspace", 23),  glyphKey("esc", 27),
    glyphKey("escape", 27),      glyphKey("pgup", 98),        glyphKey("page_up", 98),    glyphKey("pageup", 98),
    glyphKey("prior", 98),       glyphKey("pgdown", 107),     glyphKey("page_down", 107), glyphKey("pagedown", 107),
    glyphKey("next", 107),       glyphKey("left", 100),       glyphKey("right", 101),     glyphKey("up", 104),
    glyphKey("down", 106),       virtualKey("home", 115),     virtualKey("end", 119),     virtualKey("ins", 114),
    virtualKey("insert", 114),   characterKey("space", " "),  characterKey("plus", "+"),  characterKey("minus", "-"),
    characterKey("equal", "="),  characterKey("comma", ","),  characterKey("period", "."), characterKey("slash", "/"),
    characterKey("backslash", "\\"), characterKey("semicolon", ";"), characterKey("apostrophe", "'"),
    characterKey("grave", "`"),  characterKey("bracketleft", "["), characterKey("bracketright", "]"),
};

// The key part of a binding ("s", "F5", "Delete", "+"): none when the program cannot name it.
std::optional<MenuKeyEquivalent> keyFor(std::string_view key) {
  if (key.empty()) return std::nullopt;
  MenuKeyEquivalent out;
  const std::string name = lowered(key);
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int number = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
      number = number * 10 + (name[i] - '0');
    }
    if (number < 1 || number > 12) return std::nullopt;
    out.glyph = 110 + number;
    return out;
  }
  for (const auto& named : kNamedKeys) {
    if (named.name != name) continue;
    if (named.glyph >= 0) out.glyph = named.glyph;
    if (named.virtualKey >= 0) out.virtualKey = named.virtualKey;
    if (!named.character.empty()) out.character = std::string(named.character);
    return out;
  }
  // One printable ASCII character; letters upper case.
  if (key.size() == 1 && std::isgraph(static_cast<unsigned char>(key[0]))) {
    out.character = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
    return out;
  }
  return std::nullopt;
}

enum class Modifier { none, shift, control, option, command };

Modifier modifierNamed(std::string_view text) {
  const std::string name = lowered(text);
  if (name == "shift") return Modifier::shift;
  if (name == "ctrl" || name == "control" || name == "primary") return Modifier::control;
  if (name == "alt" || name == "mod1" || name == "option") return Modifier::option;
  if (name == "meta" || name == "super" || name == "hyper" || name == "mod4") return Modifier::command;
  return Modifier::none;
}

// One chord: modifiers in "<Control>" or "Ctrl+" form, then the key.
std::optional<MenuKeyEquivalent> parseChord(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  bool shift = false, control = false, option = false, command = false;
  auto apply = [&](Modifier m) {
    switch (m) {
      case Modifier::shift: shift = true; return true;
      case Modifier::control: control = true; return true;
      case Modifier::option: option = true; return true;
      case Modifier::command: command = true; return true;
      case Modifier::none: return false;
    }
    return false;
  };
  if (text.front() == '<') {
    while (!text.empty() && text.front() == '<') {
      const auto close = text.find('>');
      if (close == std::string_view::npos) return std::nullopt;
      if (!apply(modifierNamed(text.substr(1, close - 1)))) return std::nullopt;
      text.remove_prefix(close + 1);
    }
  } else {
    // "Ctrl++" names the plus key: a '+' right after a separator is the key.
    while (true) {
      const auto plus = text.find('+');
      if (plus == std::string_view::npos || plus + 1 >= text.size() || plus == 0) break;
      if (!apply(modifierNamed(text.substr(0, plus)))) return std::nullopt;
      text.remove_prefix(plus + 1);
    }
  }
  if (text.find_first_of("<>") != std::string_view::npos && text.size() > 1) return std::nullopt;
  auto key = keyFor(text);
  if (!key) return std::nullopt;
  if (shift) key->modifiers |= 1;
  if (option) key->modifiers |= 2;
  if (control) key->modifiers |= 4;
  if (!command) key->modifiers |= 8;
  return key;
}

}  // namespace

std::optional<MenuKeyEquivalent> parseKeyBinding(std::string_view binding) {
  if (binding.empty() || binding.size() > 256) return std::nullopt;
  std::vector<std::string_view> parts;
  // GTK's "mnemonic;path;accelerator": the accelerator; a lone ";" is the semicolon key.
  if (binding.find(';') != std::string_view::npos && binding.size() > 1) {
    size_t start = 0;
    while (true) {
      const auto semi = binding.find(';', start);
      parts.push_back(binding.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
      if (semi == std::string_view::npos) break;
      start = semi + 1;
    }
    if (parts.size() != 3) return std::nullopt;
    binding = parts[2];
  }
  // Several chords ("Ctrl+K, Ctrl+D") cannot be one shortcut.
  if (binding.find(", ") != std::string_view::npos) return std::nullopt;
  return parseChord(binding);
}

std::string boundedText(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  size_t end = limit;
  // Step back over continuation bytes so that no sequence is cut in two.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace corvane::live::atspi
