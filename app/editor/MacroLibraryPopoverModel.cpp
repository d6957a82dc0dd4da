#include "app/editor/MacroLibraryPopoverModel.h"

#include <algorithm>
#include <utility>

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "core/foundation/ReverseDNSPrefix.h"
#include "core/foundation/Text.h"

namespace corvane::editor {

// ----- one row -----

bool MacroLibraryRowState::beginRename() {
  if (isRenaming_ || !canRename) return false;
  isRenaming_ = true;
  return true;
}

std::optional<std::string> MacroLibraryRowState::endRename(bool commit, std::string_view typed) {
  if (!isRenaming_) return std::nullopt;
  isRenaming_ = false;
  std::string name = text::trimmed(typed);
  if (!commit || name.empty() || name == editableTitle) return std::nullopt;
  return name;
}

std::string MacroLibraryRowState::titleAfterRename(const std::optional<std::string>& reported) const {
  return reported && !isGroup ? *reported : title;
}

double MacroLibraryRowState::tintAlpha() const {
  if (isHovered && isSelected) return 0.16;
  if (isHovered) return 0.08;
  if (isSelected) return 0.11;
  return 0;
}

std::vector<MacroLibraryRowState::MoreItem> MacroLibraryRowState::moreMenu() const {
  std::vector<MoreItem> menu;
  if (canRename) menu = {MoreItem::rename, MoreItem::separator};
  menu.push_back(MoreItem::remove);
  return menu;
}

MacroLibraryRowState::HitZone MacroLibraryRowState::hitZone(double x, bool inTitle, bool inButtons) const {
  if (isGroup && x <= 12) return HitZone::disclosure;
  if (inTitle) return HitZone::title;
  if (inButtons && actionsVisible()) return HitZone::buttons;
  return HitZone::row;
}

// ----- the outline -----

std::string MacroLibraryPopoverModel::dragType() {
  return reverseDNSPrefix(ConfigStore::kApplicationIdentifier) + ".macro-library-item-id";
}

bool MacroLibraryPopoverModel::configure(std::vector<MacroLibraryGroup> groups, std::vector<MacroLibraryItem> items,
                                         std::optional<Uuid> selectedItemID) {
  const bool changed = groups != groups_ || items != items_;
  groups_ = std::move(groups);
  items_ = std::move(items);
  selectedItemID_ = selectedItemID;
  if (changed) reload();
  return changed;
}

void MacroLibraryPopoverModel::setSearchText(std::string_view text) {
  searchQuery_ = text::trimmed(text);
  reload();
}

bool MacroLibraryPopoverModel::contains(std::string_view text, std::string_view query) const {
  if (text.empty() || query.empty()) return false;
  const std::string locale = AppLanguages::locale(AppLanguage::system);
  const text::FoldOptions caseOnly{.caseInsensitive = true};
  return text::folded(text, caseOnly, locale).find(text::folded(query, caseOnly, locale)) != std::string::npos;
}

const MacroLibraryGroup* MacroLibraryPopoverModel::group(const Uuid& id) const {
  auto it = std::find_if(groups_.begin(), groups_.end(), [&](const MacroLibraryGroup& g) { return g.id == id; });
  return it == groups_.end() ? nullptr : &*it;
}

const MacroLibraryItem* MacroLibraryPopoverModel::item(const Uuid& id) const {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const MacroLibraryItem& i) { return i.id == id; });
  return it == items_.end() ? nullptr : &*it;
}

std::string MacroLibraryPopoverModel::groupDisplayName(const MacroLibraryGroup& g) const {
  return g.isDefault() ? localizedString("macro.group.myMacros") : g.name;
}

std::vector<MacroLibraryGroup> MacroLibraryPopoverModel::visibleGroups() const {
  if (searchQuery_.empty()) return groups_;
  std::vector<MacroLibraryGroup> visible;
  for (const auto& g : groups_) {
    const bool matches = contains(groupDisplayName(g), searchQuery_) ||
                         std::any_of(items_.begin(), items_.end(), [&](const MacroLibraryItem& i) {
                           return i.groupID == g.id && contains(i.name, searchQuery_);
                         });
    if (matches) visible.push_back(g);
  }
  return visible;
}

std::vector<MacroLibraryItem> MacroLibraryPopoverModel::visibleItems(const Uuid& groupID) const {
  const auto* g = group(groupID);
  const bool groupMatches = g && contains(groupDisplayName(*g), searchQuery_);
  std::vector<MacroLibraryItem> visible;
  for (const auto& i : items_) {
    if (i.groupID != groupID) continue;
    if (searchQuery_.empty() || groupMatches || contains(i.name, searchQuery_)) visible.push_back(i);
  }
  return visible;
}

void MacroLibraryPopoverModel::reload() {
  if (!didExpandInitialGroups_) {
    for (const auto& g : visibleGroups()) expandedGroupIDs_.insert(g.id);
    didExpandInitialGroups_ = true;
  }
  // While searching every visible group opens at each reload, and stays in the expanded set
  // as an expansion by hand would.
  if (!searchQuery_.empty()) {
    for (const auto& g : visibleGroups()) expandedGroupIDs_.insert(g.id);
  }
}

void MacroLibraryPopoverModel::setExpanded(const Uuid& groupID, bool expanded) {
  if (expanded) {
    expandedGroupIDs_.insert(groupID);
  } else {
    expandedGroupIDs_.erase(groupID);
  }
}

std::optional<MacroLibraryPopoverModel::Row> MacroLibraryPopoverModel::row(const MacroLibraryNode& node) const {
  Row r{node, {}};
  auto& s = r.state;
  if (node.kind == MacroLibraryNode::Kind::macro) {
    const auto* i = item(node.id);
    if (!i) return std::nullopt;
    s.title = s.editableTitle = i->name;
    s.isSelected = selectedItemID_ == i->id;
    s.supportsActions = true;
    s.canRename = true;
    return r;
  }
  const auto* g = group(node.id);
  if (!g) return std::nullopt;
  const auto count = std::count_if(items_.begin(), items_.end(), [&](const MacroLibraryItem& i) {
    return i.groupID == g->id;
  });
  s.title = formatLocalized(localizedString("macro.group.countFormat"),
                            {groupDisplayName(*g), static_cast<int64_t>(count)});
  s.editableTitle = g->name;
  s.isGroup = true;
  s.supportsActions = !g->isDefault();
  s.canRename = !g->isDefault();
  return r;
}

std::vector<MacroLibraryPopoverModel::Row> MacroLibraryPopoverModel::rows() const {
  std::vector<Row> rows;
  for (const auto& g : visibleGroups()) {
    rows.push_back(*row({MacroLibraryNode::Kind::group, g.id}));
    if (isExpanded(g.id)) {
      for (const auto& i : visibleItems(g.id)) rows.push_back(*row({MacroLibraryNode::Kind::macro, i.id}));
    }
  }
  return rows;
}

void MacroLibraryPopoverModel::createMacro() {
  if (callbacks.onNewMacro) callbacks.onNewMacro();
  if (callbacks.onDismiss) callbacks.onDismiss();
}

void MacroLibraryPopoverModel::createGroup() {
  if (callbacks.onCreateGroup) callbacks.onCreateGroup();
}

void MacroLibraryPopoverModel::choose(const MacroLibraryNode& node) {
  if (node.kind != MacroLibraryNode::Kind::macro) return;
  const auto* i = item(node.id);
  if (!i) return;
  const MacroLibraryItem picked = *i;
  selectedItemID_ = picked.id;
  if (callbacks.onSelectMacro) callbacks.onSelectMacro(picked);
}

bool MacroLibraryPopoverModel::canRename(const MacroLibraryNode& node) const {
  const auto r = row(node);
  return r && r->state.canRename;
}

void MacroLibraryPopoverModel::rename(const MacroLibraryNode& node, const std::string& name) {
  if (!canRename(node)) return;
  if (node.kind == MacroLibraryNode::Kind::macro) {
    if (callbacks.onRenameMacro) callbacks.onRenameMacro(node.id, name);
  } else if (callbacks.onRenameGroup) {
    callbacks.onRenameGroup(node.id, name);
  }
}

void MacroLibraryPopoverModel::duplicate(const MacroLibraryNode& node) {
  if (node.kind == MacroLibraryNode::Kind::macro) {
    if (callbacks.onDuplicateMacro) callbacks.onDuplicateMacro(node.id);
  } else if (callbacks.onDuplicateGroup) {
    callbacks.onDuplicateGroup(node.id);
  }
}

void MacroLibraryPopoverModel::remove(const MacroLibraryNode& node) {
  if (node.kind == MacroLibraryNode::Kind::macro) {
    if (callbacks.onDeleteMacro) callbacks.onDeleteMacro(node.id);
  } else if (node.id != MacroLibraryGroup::defaultID() && callbacks.onDeleteGroup) {
    callbacks.onDeleteGroup(node.id);
  }
}

std::vector<MacroLibraryPopoverModel::MenuItem> MacroLibraryPopoverModel::contextMenu(
    const std::optional<MacroLibraryNode>& clicked) const {
  if (!clicked || !row(*clicked)) return {};
  if (clicked->kind == MacroLibraryNode::Kind::group && clicked->id == MacroLibraryGroup::defaultID()) return {};
  return {MenuItem::rename, MenuItem::duplicate, MenuItem::separator, MenuItem::remove};
}

bool MacroLibraryPopoverModel::doubleClickStartsRename(double x, double rowLeft, double rowRight) {
  return x > rowLeft + 12 && x < rowRight - 41;
}

std::optional<Uuid> MacroLibraryPopoverModel::targetGroupID(const std::optional<MacroLibraryNode>& proposed) const {
  if (!proposed) return std::nullopt;
  if (proposed->kind == MacroLibraryNode::Kind::group) return proposed->id;
  const auto* i = item(proposed->id);
  if (!i) return std::nullopt;
  return i->groupID;
}

std::optional<Uuid> MacroLibraryPopoverModel::draggedMacro(bool fromThisList,
                                                           const std::optional<std::string>& payload) const {
  // Only this list's own drags: a text dragged in from elsewhere never moves anything.
  if (!fromThisList || !payload) return std::nullopt;
  return Uuid::parse(*payload);
}

std::optional<MacroLibraryNode> MacroLibraryPopoverModel::validateDrop(
    bool fromThisList, const std::optional<std::string>& payload,
    const std::optional<MacroLibraryNode>& proposed) const {
  const auto macro = draggedMacro(fromThisList, payload);
  const auto target = targetGroupID(proposed);
  if (!macro || !target) return std::nullopt;
  const auto* i = item(*macro);
  if (i && i->groupID == *target) return std::nullopt;
  return MacroLibraryNode{MacroLibraryNode::Kind::group, *target};
}

bool MacroLibraryPopoverModel::acceptDrop(bool fromThisList, const std::optional<std::string>& payload,
                                          const std::optional<MacroLibraryNode>& proposed) {
  const auto macro = draggedMacro(fromThisList, payload);
  const auto target = targetGroupID(proposed);
  if (!macro || !target) return false;
  const auto* i = item(*macro);
  if (i && i->groupID == *target) return false;
  expandedGroupIDs_.insert(*target);
  // The drop is taken only when someone moves the macro.
  if (!callbacks.onMoveMacro) return false;
  callbacks.onMoveMacro(*macro, *target);
  return true;
}

}  // namespace corvane::editor
