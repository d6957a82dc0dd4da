#pragma once
// What one open mapping editor holds beyond its model: the macro library's working copy and its
// popover, the application-actions panel's model, and the panels of the sequence, open and
// application-actions kinds made over them. The factory makes one per editor and adds its
// panels to that editor's registry.

#include <functional>
#include <memory>

#include "app/editor/AppActionsPanelModel.h"
#include "app/editor/MacroLibraryEditor.h"
#include "app/editor/MacroLibraryPopoverModel.h"
#include "app/editor/OpenTargetsModel.h"
#include "ui/editor/MappingEditorPanels.h"
#include "ui/editor/SequenceToolbar.h"

namespace corvane::ui {

class MacroLibraryPopoverView;

class MappingEditorComposition final : public MacroLibraryPopoverPresenter {
 public:
  // The model must outlive the composition. `appActions` may be none (no provider).
  MappingEditorComposition(editor::MappingEditorModel& model, std::vector<MacroLibraryGroup> groups,
                           std::vector<MacroLibraryItem> items, editor::MacroLibraryEditor::SaveMacroLibrary save,
                           std::optional<editor::AppActionLibraryPort> appActions,
                           editor::OpenTargetChoosers openChoosers);
  ~MappingEditorComposition() override;
  MappingEditorComposition(const MappingEditorComposition&) = delete;
  MappingEditorComposition& operator=(const MappingEditorComposition&) = delete;

  // Adds the sequence, open and (with a provider) application-actions panels, each made over
  // this composition, which the registry's makers keep alive.
  static void addPanels(MappingEditorPanelRegistry& registry, std::shared_ptr<MappingEditorComposition> composition);

  editor::MacroLibraryEditor& library() { return library_; }
  editor::MacroLibraryPopoverModel& popover() { return popover_; }
  editor::AppActionsPanelModel* appActions() { return appActions_.get(); }
  const editor::OpenTargetChoosers& openChoosers() const { return openChoosers_; }

  // The popover under the library control; a second press closes it.
  void toggle(QWidget* anchor) override;
  std::vector<editor::MacroLibraryMenuItem> compactMenuItems() const override { return library_.compactMenuItems(); }
  void chooseCompactMenuItem(const editor::MacroLibraryMenuItem& item) override;
  MacroLibraryPopoverView* popoverView() const;
  // Runs after the popover changed the library or the draft (the shown panel refreshes).
  std::function<void()> changed;
  // The main queue of the popover's hover hints; none: its buttons keep tooltips.
  platform::DispatchQueue* hoverHintQueue = nullptr;

 private:
  void closePopover();

  editor::MappingEditorModel& model_;
  editor::MacroLibraryEditor library_;
  editor::MacroLibraryPopoverModel popover_;
  std::unique_ptr<editor::AppActionsPanelModel> appActions_;
  editor::OpenTargetChoosers openChoosers_;
  struct PopoverWindow;
  std::unique_ptr<PopoverWindow> window_;
};

// The file dialogs of the open panel over the host's bookmarks; `bundleIdentifier` may be none
// (then no application can be chosen).
editor::OpenTargetChoosers openTargetDialogChoosers(const MappingEditorServices& services);

}  // namespace corvane::ui
