#pragma once
// The mapping editor's side of the macro library: a working copy of the stored groups and
// macros, which macro the draft sequence was loaded from, every library operation the editor
// performs (each one hands the whole library back through the owner's save closure at once),
// the rules of the sequence title and the save-to-library button, and naming the draft in place.
//
// The draft itself (steps, repeat count, execution mode, macro name) stays in the editor's
// MappingEditorModel; this class reads and writes it there.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/MacroLibraryPopoverModel.h"
#include "app/editor/MappingEditorModel.h"
#include "core/config/MacroLibrary.h"

namespace corvane::editor {

// One item of the radial-slot editor's compact library menu: "macro.new", or a stored macro
// (loaded as the popover loads it).
struct MacroLibraryMenuItem {
  std::string title;
  std::optional<Uuid> macroID;  // none: start a new macro
  bool operator==(const MacroLibraryMenuItem&) const = default;
};

class MacroLibraryEditor {
 public:
  // Stores the library as the configuration's and writes the file; false when the write failed.
  using SaveMacroLibrary =
      std::function<bool(const std::vector<MacroLibraryGroup>& groups, const std::vector<MacroLibraryItem>& items)>;

  // What the sequence editor does around a library operation: ends a recording, keeping its
  // steps in the draft; and forgets the wait being edited and the expanded steps.
  struct SequenceHooks {
    std::function<void()> stopRecording;
    std::function<void()> resetStepEditing;
  };

  // The closure the presenting page passes: the library becomes the configuration's (normalised
  // by the configuration) and the file is written; the answer says whether it was written.
  static SaveMacroLibrary storeSaver(ConfigStore& store);

  MacroLibraryEditor(MappingEditorModel& model, std::vector<MacroLibraryGroup> groups,
                     std::vector<MacroLibraryItem> items, SaveMacroLibrary save, SequenceHooks hooks = {});

  const std::vector<MacroLibraryGroup>& groups() const { return groups_; }
  const std::vector<MacroLibraryItem>& items() const { return items_; }
  const std::optional<Uuid>& selectedID() const { return selectedID_; }
  const std::optional<ActionSequenceSpec>& baseline() const { return baseline_; }

  // The draft as the mapping commits it (named), and as the library stores it (unnamed).
  ActionSequenceSpec draftSequenceSpec() const;
  ActionSequenceSpec librarySequenceSpec() const;
  const MacroLibraryItem* selectedItem() const;
  // The draft differs from the loaded macro's stored sequence (its name included).
  bool isModified() const;

  std::string selectedMacroTitle() const;
  // The title with " · " and the modified marker when modified.
  std::string selectedMacroDisplayTitle() const;
  // "macro.saveToLibrary", "macro.update" or "macro.saved". After a failed write the button
  // never claims "macro.saved": it offers the write again.
  std::string saveTitleKey() const;
  bool canSave() const;
  // The last hand-back of the library was not written.
  bool lastSaveFailed() const { return lastSaveFailed_; }

  // ----- library operations -----
  void startNewMacro();
  void selectItem(const MacroLibraryItem& item);
  void createGroup();
  void renameGroup(const Uuid& id, const std::string& name);
  void duplicateGroup(const Uuid& id);
  void deleteGroup(const Uuid& id);
  void renameItem(const Uuid& id, const std::string& name);
  void moveItem(const Uuid& id, const Uuid& groupID);
  void duplicateItem(const Uuid& id);
  void deleteItem(const Uuid& id);
  void saveSequence();
  void addSequenceAsNewMacro(const std::string& name);
  void updateItem(const MacroLibraryItem& item);
  // Restoring the editor's defaults: the draft no longer belongs to a library macro.
  void detachFromLibrary();

  // ----- naming the draft in place -----
  bool isEditingName() const { return isEditingName_; }
  bool savesNewMacroAfterNaming() const { return savesNewMacroAfterNaming_; }
  const std::string& nameEditingDraft() const { return nameEditingDraft_; }
  void setNameEditingDraft(std::string text) { nameEditingDraft_ = std::move(text); }
  void beginNaming(bool savesNewMacro);
  void commitNaming();
  void cancelNaming();

  // The compact menu: "macro.new", then every macro in stored order; groups play no part.
  std::vector<MacroLibraryMenuItem> compactMenuItems() const;
  // Runs an item: a new macro, or loads the macro (an item whose macro has gone does nothing).
  void chooseCompactMenuItem(const MacroLibraryMenuItem& item);

  // Sends the popover's requests to this editor and hands it the library back after each one;
  // `changed` then runs with whether the outline changed (the view rebuilds its rows) or only the
  // loaded macro may have (the view refreshes its highlight, and the row pressed to pick a macro
  // stays under the pointer, so a drag can start from it). Creating a macro dismisses through
  // the popover's own onDismiss, which the owner installs.
  void connectPopover(MacroLibraryPopoverModel& popover, std::function<void(bool outlineChanged)> changed);
  // Hands the popover the current library and loaded macro; true when its outline changed.
  bool refreshPopover(MacroLibraryPopoverModel& popover) const;

  // The "copy" name of a text: "macro.copyNameFormat" filled in, trimmed.
  static std::string copyName(const std::string& name);

 private:
  void stopRecording();
  void abandonNaming();
  void resetStepEditing();
  void replaceSteps(std::vector<ActionSequenceStep> steps);
  void save();
  std::vector<MacroLibraryItem>::iterator findItem(const Uuid& id);
  std::vector<MacroLibraryGroup>::iterator findGroup(const Uuid& id);

  MappingEditorModel& model_;
  std::vector<MacroLibraryGroup> groups_;
  std::vector<MacroLibraryItem> items_;
  SaveMacroLibrary save_;
  SequenceHooks hooks_;
  std::optional<Uuid> selectedID_;
  std::optional<ActionSequenceSpec> baseline_;
  bool lastSaveFailed_ = false;
  bool isEditingName_ = false;
  bool savesNewMacroAfterNaming_ = false;
  std::string nameEditingDraft_;
};

}  // namespace corvane::editor
