// What the accessibility bus says, read into the program's vocabulary: key bindings from other
// processes (any text), roles in and out of range.
#ifdef CORVANE_HAS_LIVE
#include <gtest/gtest.h>

#include "platform/live/AtSpiMapping.h"

namespace corvane::live::atspi {
namespace {

struct BindingCase {
  const char* binding;
  std::optional<MenuKeyEquivalent> expected;
};

MenuKeyEquivalent character(const char* c, uint32_t modifiers) { return {c, std::nullopt, std::nullopt, modifiers}; }
MenuKeyEquivalent glyph(int64_t g, uint32_t modifiers) { return {std::nullopt, std::nullopt, g, modifiers}; }

// Modifier bits: shift 1, option 2, control 4, no command 8.
TEST(AtSpiMapping, KeyBindingsOfBothToolkitsAndWhatIsRefused) {
  const BindingCase cases[] = {
      {"Ctrl+S", character("S", 4 | 8)},
      {"Ctrl+Shift+s", character("S", 1 | 4 | 8)},
      {"Alt+F4", glyph(114, 2 | 8)},
      {"Meta+Q", character("Q", 0)},
      {"Ctrl++", character("+", 4 | 8)},
      {"F5", glyph(115, 8)},
      {"Ctrl+Del", glyph(10, 4 | 8)},
      {"<Control>o", character("O", 4 | 8)},
      {"<Primary><Shift>z", character("Z", 1 | 4 | 8)},
      {"<Super>space", character(" ", 0)},
      {"<Control>Page_Up", glyph(98, 4 | 8)},
      {"<Alt>Home", MenuKeyEquivalent{std::nullopt, 115, std::nullopt, 2 | 8}},
      // GTK's mnemonic;path;accelerator: the accelerator.
      {"o;<Alt>f:o;<Control>o", character("O", 4 | 8)},
      {"n;<Alt>f:n;", std::nullopt},
      // Refused: nothing, chords, unknown keys and modifiers, malformed text, overlong text.
      {"", std::nullopt},
      {"Ctrl+K, Ctrl+D", std::nullopt},
      {"Ctrl+Launch0", std::nullopt},
      {"Hyperspace+S", std::nullopt},
      {"<Control", std::nullopt},
      {"<Control>", std::nullopt},
      {"F13", std::nullopt},
      {"F0", std::nullopt},
      {"Ctrl+\xC3\xA9", std::nullopt},
      {"a;b;c;d", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseKeyBinding(c.binding), c.expected) << c.binding;
  EXPECT_EQ(parseKeyBinding(std::string(300, 'x')), std::nullopt);
}

TEST(AtSpiMapping, RolesWithTheirContextAndNumbersOutOfRange) {
  EXPECT_EQ(axRoles(kRolePushButton), (AXRoles{"AXButton", std::nullopt}));
  EXPECT_EQ(axRoles(kRolePageTab), (AXRoles{"AXRadioButton", "AXTabButton"}));
  EXPECT_EQ(axRoles(kRolePageTabList), (AXRoles{"AXTabGroup", std::nullopt}));
  EXPECT_EQ(axRoles(kRoleMenuItem), (AXRoles{"AXMenuItem", std::nullopt}));
  EXPECT_EQ(axRoles(kRoleMenuItem, {.inMenuBar = true}), (AXRoles{"AXMenuBarItem", std::nullopt}));
  EXPECT_EQ(axRoles(kRoleMenu, {.inMenuBar = true}), (AXRoles{"AXMenuBarItem", std::nullopt}));
  EXPECT_EQ(axRoles(kRoleText, {.multiLine = true}).role, "AXTextArea");
  EXPECT_EQ(axRoles(kRolePasswordText), (AXRoles{"AXTextField", "AXSecureTextField"}));
  EXPECT_EQ(axRoles(kRoleDialog), (AXRoles{"AXWindow", "AXDialog"}));
  for (uint32_t role : {0u, 500u, 0xFFFFFFFFu}) EXPECT_EQ(axRoles(role).role, "AXUnknown") << role;
}

TEST(AtSpiMapping, StateBitsAndBoundedText) {
  States s{1u << kStateFocused, 1u << (kStateIsDefault - 32)};
  EXPECT_TRUE(s.has(kStateFocused));
  EXPECT_TRUE(s.has(kStateIsDefault));
  EXPECT_FALSE(s.enabled());
  EXPECT_FALSE(s.has(64));
  EXPECT_FALSE(s.has(0xFFFFFFFFu));
  // A cut never splits a UTF-8 sequence.
  EXPECT_EQ(boundedText("ab\xC3\xA9", 3), "ab");
  EXPECT_EQ(boundedText("ab\xC3\xA9", 4), "ab\xC3\xA9");
  EXPECT_EQ(boundedText("abc", 1), "a");
}

}  // namespace
}  // namespace corvane::live::atspi
#endif  // CORVANE_HAS_LIVE
