#include "app/editor/MacroLibraryEditor.h"

#include <algorithm>
#include <utility>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"

namespace corvane::editor {

MacroLibraryEditor::MacroLibraryEditor(MappingEditorModel& model, std::vector<MacroLibraryGroup> groups,
                                       std::vector<MacroLibraryItem> items, SaveMacroLibrary save,
                                       SequenceHooks hooks)
    : model_(model),
      groups_(std::move(groups)),
      items_(std::move(items)),
      save_(std::move(save)),
      hooks_(std::move(hooks)) {}

MacroLibraryEditor::SaveMacroLibrary MacroLibraryEditor::storeSaver(ConfigStore& store) {
  return [&store](const std::vector<MacroLibraryGroup>& groups, const std::vector<MacroLibraryItem>& items) {
    CorvaneConfiguration configuration = store.configuration();
    configuration.replaceMacroLibrary(groups, items);
    return store.saveReportingSuccess(std::move(configuration));
  };
}

ActionSequenceSpec MacroLibraryEditor::draftSequenceSpec() const {
  const auto& d = model_.draft();
  return ActionSequenceSpec::make(d.sequenceMacroName, sequence_step_list::draftActions(d.sequenceSteps),
                                  d.sequenceRepeatCount, d.sequenceExecutionMode);
}

ActionSequenceSpec MacroLibraryEditor::librarySequenceSpec() const {
  const auto& d = model_.draft();
  return ActionSequenceSpec::make(std::nullopt, sequence_step_list::draftActions(d.sequenceSteps),
                                  d.sequenceRepeatCount, d.sequenceExecutionMode);
}

const MacroLibraryItem* MacroLibraryEditor::selectedItem() const {
  if (!selectedID_) return nullptr;
  auto it = std::find_if(items_.begin(), items_.end(), [&](const MacroLibraryItem& i) { return i.id == *selectedID_; });
  return it == items_.end() ? nullptr : &*it;
}

bool MacroLibraryEditor::isModified() const { return baseline_ && *baseline_ != librarySequenceSpec(); }

std::string MacroLibraryEditor::selectedMacroTitle() const {
  if (const auto& name = model_.draft().sequenceMacroName) return *name;
  if (const auto* item = selectedItem()) return item->name;
  return localizedString("macro.unnamed");
}

std::string MacroLibraryEditor::selectedMacroDisplayTitle() const {
  std::string title = selectedMacroTitle();
  if (isModified()) title += " \u00B7 " + localizedString("macro.modified");
  return title;
}

std::string MacroLibraryEditor::saveTitleKey() const {
  if (!selectedItem()) return "macro.saveToLibrary";
  return isModified() || lastSaveFailed_ ? "macro.update" : "macro.saved";
}

bool MacroLibraryEditor::canSave() const { return !selectedItem() || isModified() || lastSaveFailed_; }

bool MacroLibraryEditor::refreshPopover(MacroLibraryPopoverModel& popover) const {
  return popover.configure(groups_, items_, selectedID_);
}

std::vector<MacroLibraryMenuItem> MacroLibraryEditor::compactMenuItems() const {
  std::vector<MacroLibraryMenuItem> menu{{localizedString("macro.new"), std::nullopt}};
  for (const auto& item : items_) menu.push_back({item.name, item.id});
  return menu;
}

void MacroLibraryEditor::chooseCompactMenuItem(const MacroLibraryMenuItem& item) {
  if (!item.macroID) {
    startNewMacro();
    return;
  }
  auto found = std::find_if(items_.begin(), items_.end(), [&](const MacroLibraryItem& i) { return i.id == *item.macroID; });
  // Copied: loading may replace the library's vector.
  if (found != items_.end()) selectItem(MacroLibraryItem(*found));
}

void MacroLibraryEditor::connectPopover(MacroLibraryPopoverModel& popover,
                                        std::function<void(bool outlineChanged)> changed) {
  auto& c = popover.callbacks;
  // Each request runs, then the popover gets the library back; the popover outlives neither.
  auto then = [this, &popover, changed](auto operation) {
    return [this, &popover, changed, operation](auto&&... args) {
      operation(args...);
      const bool outlineChanged = refreshPopover(popover);
      if (changed) changed(outlineChanged);
    };
  };
  c.onNewMacro = then([this] { startNewMacro(); });
  c.onSelectMacro = then([this](const MacroLibraryItem& item) { selectItem(item); });
  c.onCreateGroup = then([this] { createGroup(); });
  c.onRenameGroup = then([this](const Uuid& id, const std::string& name) { renameGroup(id, name); });
  c.onDuplicateGroup = then([this](const Uuid& id) { duplicateGroup(id); });
  c.onDeleteGroup = then([this](const Uuid& id) { deleteGroup(id); });
  c.onRenameMacro = then([this](const Uuid& id, const std::string& name) { renameItem(id, name); });
  c.onMoveMacro = then([this](const Uuid& id, const Uuid& group) { moveItem(id, group); });
  c.onDuplicateMacro = then([this](const Uuid& id) { duplicateItem(id); });
  c.onDeleteMacro = then([this](const Uuid& id) { deleteItem(id); });
  refreshPopover(popover);
}

std::string MacroLibraryEditor::copyName(const std::string& name) {
  return text::trimmed(formatLocalized(localizedString("macro.copyNameFormat"), {name}));
}

void MacroLibraryEditor::stopRecording() {
  if (hooks_.stopRecording) hooks_.stopRecording();
}

void MacroLibraryEditor::abandonNaming() {
  if (!isEditingName_) return;
  savesNewMacroAfterNaming_ = false;
  nameEditingDraft_.clear();
  isEditingName_ = false;
}

void MacroLibraryEditor::resetStepEditing() {
  if (hooks_.resetStepEditing) hooks_.resetStepEditing();
}

void MacroLibraryEditor::replaceSteps(std::vector<ActionSequenceStep> steps) {
  // Steps that enter the draft get fresh identities.
  model_.edit([&](MappingEditorDraft& d) { d.sequenceSteps = sequence_step_list::draftSteps(steps); });
}

void MacroLibraryEditor::save() {
  const bool written = save_ && save_(groups_, items_);
  lastSaveFailed_ = !written;
  // The working copy keeps the change either way; the failure is said, never hidden.
  if (!written) model_.showErrorText("macro.saveFailed");
}

std::vector<MacroLibraryItem>::iterator MacroLibraryEditor::findItem(const Uuid& id) {
  return std::find_if(items_.begin(), items_.end(), [&](const MacroLibraryItem& i) { return i.id == id; });
}

std::vector<MacroLibraryGroup>::iterator MacroLibraryEditor::findGroup(const Uuid& id) {
  return std::find_if(groups_.begin(), groups_.end(), [&](const MacroLibraryGroup& g) { return g.id == id; });
}

void MacroLibraryEditor::startNewMacro() {
  stopRecording();
  selectedID_.reset();
  baseline_.reset();
  model_.edit([](MappingEditorDraft& d) { d.sequenceMacroName.reset(); });
  abandonNaming();
  replaceSteps({});
  model_.edit([](MappingEditorDraft& d) {
    d.sequenceRepeatCount = 1;
    d.sequenceExecutionMode = ActionSequenceExecutionMode::count;
  });
  resetStepEditing();
}

void MacroLibraryEditor::selectItem(const MacroLibraryItem& item) {
  stopRecording();
  selectedID_ = item.id;
  baseline_ = item.sequence;
  model_.edit([&](MappingEditorDraft& d) { d.sequenceMacroName = item.name; });
  abandonNaming();
  replaceSteps(item.sequence.steps);
  model_.edit([&](MappingEditorDraft& d) {
    d.sequenceRepeatCount = item.sequence.repeatCount;
    d.sequenceExecutionMode = item.sequence.executionMode;
  });
  resetStepEditing();
}

void MacroLibraryEditor::createGroup() {
  const std::string base = localizedString("macro.group.new");
  std::string candidate = base;
  for (int n = 2; std::any_of(groups_.begin(), groups_.end(),
                              [&](const MacroLibraryGroup& g) { return g.name == candidate; });
       ++n) {
    candidate = base + " " + std::to_string(n);
  }
  groups_.push_back(MacroLibraryGroup::make(Uuid::random(), candidate));
  save();
}

void MacroLibraryEditor::renameGroup(const Uuid& id, const std::string& name) {
  if (id == MacroLibraryGroup::defaultID()) return;
  auto group = findGroup(id);
  const std::string trimmed = text::trimmed(name);
  if (group == groups_.end() || trimmed.empty()) return;
  group->name = trimmed;
  save();
}

void MacroLibraryEditor::duplicateGroup(const Uuid& id) {
  if (id == MacroLibraryGroup::defaultID()) return;
  auto group = findGroup(id);
  if (group == groups_.end()) return;
  const MacroLibraryGroup copy{Uuid::random(), copyName(group->name)};
  groups_.push_back(copy);
  std::vector<MacroLibraryItem> copies;
  for (const auto& item : items_) {
    if (item.groupID == id) copies.push_back({Uuid::random(), copyName(item.name), item.sequence, copy.id});
  }
  items_.insert(items_.end(), copies.begin(), copies.end());
  save();
}

void MacroLibraryEditor::deleteGroup(const Uuid& id) {
  if (id == MacroLibraryGroup::defaultID() || findGroup(id) == groups_.end()) return;
  std::erase_if(groups_, [&](const MacroLibraryGroup& g) { return g.id == id; });
  for (auto& item : items_) {
    if (item.groupID == id) item.groupID = MacroLibraryGroup::defaultID();
  }
  save();
}

void MacroLibraryEditor::renameItem(const Uuid& id, const std::string& name) {
  auto item = findItem(id);
  const std::string trimmed = text::trimmed(name);
  if (item == items_.end() || trimmed.empty()) return;
  item->name = trimmed;
  if (selectedID_ == id) model_.edit([&](MappingEditorDraft& d) { d.sequenceMacroName = trimmed; });
  save();
}

void MacroLibraryEditor::moveItem(const Uuid& id, const Uuid& groupID) {
  if (findGroup(groupID) == groups_.end()) return;
  auto item = findItem(id);
  if (item == items_.end() || item->groupID == groupID) return;
  item->groupID = groupID;
  save();
}

void MacroLibraryEditor::duplicateItem(const Uuid& id) {
  auto item = findItem(id);
  if (item == items_.end()) return;
  MacroLibraryItem copy{Uuid::random(), copyName(item->name), item->sequence, item->groupID};
  items_.push_back(std::move(copy));
  save();
}

void MacroLibraryEditor::deleteItem(const Uuid& id) {
  auto item = findItem(id);
  if (item == items_.end()) return;
  const std::string name = item->name;
  std::erase_if(items_, [&](const MacroLibraryItem& i) { return i.id == id; });
  if (selectedID_ == id) {
    selectedID_.reset();
    baseline_.reset();
    model_.edit([&](MappingEditorDraft& d) { d.sequenceMacroName = name; });
  }
  save();
}

void MacroLibraryEditor::saveSequence() {
  stopRecording();
  if (model_.draft().sequenceSteps.empty()) {
    model_.showErrorText("sequence.emptyRecording");
    return;
  }
  if (const auto* item = selectedItem()) {
    MacroLibraryItem updated = *item;
    updated.sequence = librarySequenceSpec();
    updateItem(updated);
    return;
  }
  const std::string name = text::trimmed(model_.draft().sequenceMacroName.value_or(""));
  if (!name.empty()) {
    addSequenceAsNewMacro(name);
  } else {
    beginNaming(true);
  }
}

void MacroLibraryEditor::addSequenceAsNewMacro(const std::string& name) {
  const std::string trimmed = text::trimmed(name);
  if (trimmed.empty() || model_.draft().sequenceSteps.empty()) return;
  model_.edit([&](MappingEditorDraft& d) { d.sequenceMacroName = name; });
  const ActionSequenceSpec spec = librarySequenceSpec();
  const Uuid id = Uuid::random();
  items_.push_back({id, trimmed, spec, MacroLibraryGroup::defaultID()});
  selectedID_ = id;
  baseline_ = spec;
  save();
}

void MacroLibraryEditor::updateItem(const MacroLibraryItem& item) {
  auto found = findItem(item.id);
  if (found == items_.end()) return;
  *found = item;
  selectedID_ = item.id;
  baseline_ = item.sequence;
  save();
}

void MacroLibraryEditor::detachFromLibrary() {
  selectedID_.reset();
  baseline_.reset();
}

void MacroLibraryEditor::beginNaming(bool savesNewMacro) {
  savesNewMacroAfterNaming_ = savesNewMacro;
  if (const auto* item = selectedItem()) {
    nameEditingDraft_ = item->name;
  } else {
    nameEditingDraft_ = model_.draft().sequenceMacroName.value_or("");
  }
  isEditingName_ = true;
}

void MacroLibraryEditor::commitNaming() {
  if (!isEditingName_) return;
  const std::string name = text::trimmed(nameEditingDraft_);
  const bool savesNewMacro = savesNewMacroAfterNaming_;
  savesNewMacroAfterNaming_ = false;
  auto nameDraft = [&] {
    model_.edit([&](MappingEditorDraft& d) {
      d.sequenceMacroName = name.empty() ? std::nullopt : std::optional<std::string>(name);
    });
  };
  if (model_.inputs().editsRadialSlot) {
    nameDraft();
  } else if (const auto* item = selectedItem()) {
    if (!name.empty()) renameItem(item->id, name);
  } else {
    nameDraft();
    if (savesNewMacro && !name.empty()) addSequenceAsNewMacro(name);
  }
  nameEditingDraft_.clear();
  isEditingName_ = false;
}

void MacroLibraryEditor::cancelNaming() {
  if (!isEditingName_) return;
  abandonNaming();
}

}  // namespace corvane::editor
