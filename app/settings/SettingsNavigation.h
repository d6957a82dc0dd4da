#pragma once
// Which page the main settings window shows. One selection per process: it outlives the window
// (closing and reopening keeps it) but not the process, and starts at `buttons`.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Published.h"

namespace corvane {

enum class SettingsTab { buttons, wheel, chords, cursor, trackpad, device };

namespace SettingsTabs {
inline constexpr std::array<SettingsTab, 6> allCases{SettingsTab::buttons, SettingsTab::wheel,    SettingsTab::chords,
                                                     SettingsTab::cursor,  SettingsTab::trackpad, SettingsTab::device};
// The five tabs that have an item in the tab bar, in order (the settings page has none).
inline constexpr std::array<SettingsTab, 5> tabBarItems{SettingsTab::buttons, SettingsTab::wheel, SettingsTab::chords,
                                                        SettingsTab::cursor, SettingsTab::trackpad};
std::string_view rawValue(SettingsTab tab);
// Exactly the six raw values; anything else is none.
std::optional<SettingsTab> fromRawValue(std::string_view raw);
// The localization key of the tab's title.
std::string_view titleKey(SettingsTab tab);
// The live input feedback a page needs: buttons 3 (buttons and wheel), wheel 2, others 0.
uint8_t interfaceFeedbackScope(SettingsTab tab);
}  // namespace SettingsTabs

class MainSettingsNavigation final {
 public:
  // The process's one selection, made on first use.
  static MainSettingsNavigation& shared();

  Published<SettingsTab> selection{SettingsTab::buttons};
  void select(SettingsTab tab) { selection.set(tab); }
};

}  // namespace corvane
