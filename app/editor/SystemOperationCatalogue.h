#pragma once
// The system-operation kind's catalogue: the category each choice belongs to, its title and
// icon, and the ordered entries of each category's pop-up before any filtering.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor/MappingEditorVocabulary.h"

namespace corvane::editor {

// One row of a category pop-up: an entry (value set) or a separator (no value). Entries and
// separators whose submenuTitle is set go into the submenu of that title.
struct SystemOperationMenuOption {
  std::optional<SystemOperationSelection> value;
  std::string title;
  std::string symbolName;  // the icon; for layouts the fallback symbol of the layout glyph
  std::optional<WindowPanelCommand> layoutGlyph;  // drawn instead of the symbol when set
  std::string submenuTitle;
  std::string selectionTitle;  // the title shown once chosen, for entries inside a submenu

  bool isSeparator() const { return !value.has_value(); }
  bool operator==(const SystemOperationMenuOption&) const = default;
};

// The five rows of the system-operation panel, in order.
struct SystemOperationCategoryRow {
  SystemOperationCategory category;
  std::string_view symbolName;
  std::string_view titleKey;
};
inline constexpr std::array<SystemOperationCategoryRow, 5> kSystemOperationCategoryRows{{
    {SystemOperationCategory::system, "square.grid.2x2", "systemOperation.category.system"},
    {SystemOperationCategory::window, "macwindow.on.rectangle", "systemOperation.category.window"},
    {SystemOperationCategory::zoom, "text.magnifyingglass", "systemOperation.category.zoom"},
    {SystemOperationCategory::media, "music.note", "systemOperation.category.media"},
    {SystemOperationCategory::power, "power", "systemOperation.category.power"},
}};

// The category whose pop-up shows the choice; none for `none`.
std::optional<SystemOperationCategory> systemOperationCategory(const SystemOperationSelection& selection);

// The template image of the resources that pictures canvas pan (a closed, grabbing hand).
inline constexpr const char* kCanvasPanFistImageName = "CanvasPanFist";

std::string systemOperationTitle(const SystemOperationSelection& selection);
// The symbol of the choice's icon; empty for `none`.
std::string systemOperationSymbolName(const SystemOperationSelection& selection);
SystemOperationMenuOption systemOperationOption(const SystemOperationSelection& selection);

std::vector<SystemOperationMenuOption> buildSystemOperationMenuOptions(SystemOperationCategory category,
                                                                       bool includesSmartZoom,
                                                                       bool includesDPIAdjustmentActions);

// An editor's complete, unfiltered category lists, kept for the interface-language setting and
// the two flags they were built with: one list costs a text lookup and an image per entry, and
// the pop-ups ask for theirs on every refresh of the panel.
struct SystemOperationMenuOptionsCache {
  std::optional<std::string> languageMode;
  bool includesSmartZoom = false;
  bool includesDPIAdjustmentActions = false;
  std::map<SystemOperationCategory, std::vector<SystemOperationMenuOption>> options;

  // The category's list as built for these values: the kept one, else one built now and kept.
  // Another language setting or flag drops every kept list first.
  const std::vector<SystemOperationMenuOption>& categoryOptions(SystemOperationCategory category,
                                                                const std::string& languageMode,
                                                                bool includesSmartZoom,
                                                                bool includesDPIAdjustmentActions);
};

}  // namespace corvane::editor
