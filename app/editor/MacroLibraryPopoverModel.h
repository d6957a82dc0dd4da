#pragma once
// The macro library popover without a view: the two-level outline of groups and their macros,
// the search that narrows it, which groups stay expanded, picking a macro, the context menu,
// renaming in place, and moving macros between groups by drag and drop. The popover never
// edits the library: every request leaves through its owner's callbacks, and the owner hands
// the new library back through configure().
//
// MacroLibraryRowState is one row's own state: hover, selection, renaming in place, its tint
// and which of its marks and buttons show.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/MacroLibrary.h"

namespace corvane::editor {

struct MacroLibraryNode {
  enum class Kind { group, macro };
  Kind kind = Kind::group;
  Uuid id;
  bool operator==(const MacroLibraryNode&) const = default;
};

// One row of the outline: a group or a macro.
class MacroLibraryRowState {
 public:
  std::string title;          // shown while not renaming
  std::string editableTitle;  // offered for editing and compared when committing
  bool isGroup = false;
  bool isSelected = false;
  bool isHovered = false;
  bool supportsActions = false;
  bool canRename = false;  // the row has a rename callback (never the default group)

  bool isRenaming() const { return isRenaming_; }
  // False when already renaming or when the row cannot be renamed.
  bool beginRename();
  // Ends renaming; answers the trimmed name to report when committing a non-empty name that
  // differs from editableTitle. Nothing while not renaming.
  std::optional<std::string> endRename(bool commit, std::string_view typed);
  // What the title shows after renaming committed `name`: a macro row shows the new name at
  // once, a group row its title until the outline rebuilds it.
  std::string titleAfterRename(const std::optional<std::string>& reported) const;

  // The row's tint: label colour at this alpha.
  double tintAlpha() const;
  bool actionsVisible() const { return isHovered && supportsActions && !isRenaming_; }
  bool dragHandleVisible() const { return !isGroup && isHovered && !isRenaming_; }
  int titleHeight() const { return isRenaming_ ? 22 : 16; }
  // Title text colour: label colour at this alpha.
  double titleAlpha() const { return isGroup ? 0.5 : 0.85; }

  enum class MoreItem { rename, separator, remove };
  std::vector<MoreItem> moreMenu() const;

  // Where a press at x (row coordinates) goes: a group row leaves its first 12 points to the
  // outline's disclosure triangle.
  enum class HitZone { disclosure, title, buttons, row };
  HitZone hitZone(double x, bool inTitle, bool inButtons) const;

 private:
  bool isRenaming_ = false;
};

class MacroLibraryPopoverModel {
 public:
  struct Callbacks {
    std::function<void()> onDismiss;
    std::function<void()> onNewMacro;
    std::function<void(const MacroLibraryItem&)> onSelectMacro;
    std::function<void()> onCreateGroup;
    std::function<void(const Uuid&, const std::string&)> onRenameGroup;
    std::function<void(const Uuid&)> onDuplicateGroup;
    std::function<void(const Uuid&)> onDeleteGroup;
    std::function<void(const Uuid&, const std::string&)> onRenameMacro;
    std::function<void(const Uuid& macro, const Uuid& group)> onMoveMacro;
    std::function<void(const Uuid&)> onDuplicateMacro;
    std::function<void(const Uuid&)> onDeleteMacro;
  };

  // The one pasteboard type a dragged macro travels under (its id as text).
  static std::string dragType();

  Callbacks callbacks;

  // The owner's copy of the library and the macro the editor has loaded. Answers whether the
  // outline must be rebuilt (the lists changed); otherwise only the highlight is refreshed.
  bool configure(std::vector<MacroLibraryGroup> groups, std::vector<MacroLibraryItem> items,
                 std::optional<Uuid> selectedItemID);
  const std::vector<MacroLibraryGroup>& groups() const { return groups_; }
  const std::vector<MacroLibraryItem>& items() const { return items_; }
  const std::optional<Uuid>& selectedItemID() const { return selectedItemID_; }

  // Search: the field's text, trimmed; every edit reloads.
  void setSearchText(std::string_view text);
  const std::string& searchQuery() const { return searchQuery_; }
  std::string groupDisplayName(const MacroLibraryGroup& group) const;
  std::vector<MacroLibraryGroup> visibleGroups() const;
  std::vector<MacroLibraryItem> visibleItems(const Uuid& groupID) const;

  // Rebuilding the outline: the first time every visible group starts expanded; while a search
  // is active every visible group is expanded at each reload.
  void reload();
  bool isExpanded(const Uuid& groupID) const { return expandedGroupIDs_.contains(groupID); }
  void setExpanded(const Uuid& groupID, bool expanded);

  // The outline's rows in order: each visible group, then its visible macros when expanded.
  struct Row {
    MacroLibraryNode node;
    MacroLibraryRowState state;
  };
  std::vector<Row> rows() const;
  std::optional<Row> row(const MacroLibraryNode& node) const;

  // Header buttons: a new macro closes the popover, a new group leaves it open.
  void createMacro();
  void createGroup();
  // A row was chosen (mouse or keyboard). Only a known macro is picked.
  void choose(const MacroLibraryNode& node);
  // A row committed a new name.
  void rename(const MacroLibraryNode& node, const std::string& name);
  void duplicate(const MacroLibraryNode& node);
  void remove(const MacroLibraryNode& node);
  bool canRename(const MacroLibraryNode& node) const;

  enum class MenuItem { rename, duplicate, separator, remove };
  // The context menu of a clicked row: empty for no row and for the default group.
  std::vector<MenuItem> contextMenu(const std::optional<MacroLibraryNode>& clicked) const;
  // A double click through the outline starts renaming only between 12 points from the row's
  // left edge and 41 points from its right edge.
  static bool doubleClickStartsRename(double x, double rowLeft, double rowRight);

  // Drag and drop. `fromThisList` says whether the drag started in this very outline; `payload`
  // is the text under dragType(), if any. Validation answers the group node the drop is shown
  // on, or none when it is refused.
  std::optional<Uuid> targetGroupID(const std::optional<MacroLibraryNode>& proposed) const;
  std::optional<MacroLibraryNode> validateDrop(bool fromThisList, const std::optional<std::string>& payload,
                                               const std::optional<MacroLibraryNode>& proposed) const;
  // True only when a handler took the move.
  bool acceptDrop(bool fromThisList, const std::optional<std::string>& payload,
                  const std::optional<MacroLibraryNode>& proposed);

 private:
  bool contains(std::string_view text, std::string_view query) const;
  const MacroLibraryGroup* group(const Uuid& id) const;
  const MacroLibraryItem* item(const Uuid& id) const;
  std::optional<Uuid> draggedMacro(bool fromThisList, const std::optional<std::string>& payload) const;

  std::vector<MacroLibraryGroup> groups_;
  std::vector<MacroLibraryItem> items_;
  std::optional<Uuid> selectedItemID_;
  std::string searchQuery_;
  bool didExpandInitialGroups_ = false;
  std::set<Uuid> expandedGroupIDs_;
};

}  // namespace corvane::editor
