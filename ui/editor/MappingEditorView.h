#pragma once
// The mapping editor as one widget: the sidebar, the title row, the option area with the panel
// of the selected kind (or a thumb-wheel direction's quick presets), and the footer with the
// warning line, the restore-defaults button, Cancel and Done (or, while an action is added to
// a loop, the child sidebar and the add button). Every decision is the model's; after each
// edit the view refreshes what it shows, and swaps the panel when the layout or the panel kind
// changed.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/editor/MappingEditorModel.h"
#include "app/editor/ThumbWheelPresetsEntry.h"
#include "app/pages/ThumbWheelQuickPresetsPanel.h"
#include "core/foundation/Published.h"
#include "ui/editor/MappingEditorPanels.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace corvane::ui {

class MappingEditorSidebar;
class SystemZoomAwareSaveButton;
class ThumbWheelQuickPresetsView;

class MappingEditorView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 628;
  static constexpr int kHeight = 398;

  // `close` runs after a stored commit and on Cancel.
  MappingEditorView(std::unique_ptr<editor::MappingEditorModel> model, MappingEditorServices services,
                    MappingEditorPanelRegistry panels, std::function<void()> close, QWidget* parent = nullptr);
  ~MappingEditorView() override;

  editor::MappingEditorModel& model() const { return *model_; }
  // Re-reads the model: called after every edit of a panel, the sidebar or the footer.
  void refresh();
  // A thumb-wheel direction's editor: the presets entry in the sidebar, and the wheel page's
  // quick presets view in the option area while the entry is chosen (an empty card when the
  // services bring no host to record shortcuts with). The view keeps the entry.
  void setThumbWheelPresets(std::unique_ptr<editor::ThumbWheelPresetsEntry> entry);
  editor::ThumbWheelPresetsEntry* thumbWheelPresets() const { return presets_.get(); }
  // The presets view while it shows, else null.
  QWidget* thumbWheelPresetsView() const { return presetsView_; }

  // The footer's save-to-library button, shown while the sequence panel is: its title key,
  // whether it is enabled, and what a press does.
  struct LibraryButton {
    std::function<std::string()> titleKey;
    std::function<bool()> enabled;
    std::function<void()> press;
  };
  void setLibraryButton(LibraryButton button);
  QPushButton* libraryButton() const { return library_; }

  // The draft window-layout settings the style popover edits (shared with the save closure).
  void setWindowLayoutSettings(std::shared_ptr<std::optional<WindowLayoutSettings>> settings);

  MappingEditorSidebar* sidebar() const { return sidebar_; }
  MappingEditorPanel* panel() const { return panel_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* warningLine() const { return warning_; }
  // Done: a screen-zoom mapping is saved only once the system Zoom shortcut is known to be on,
  // or the user chose to save anyway.
  QPushButton* doneButton() const { return done_; }
  SystemZoomAwareSaveButton* zoomAwareDoneButton() const { return zoomAwareDone_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The footer's restore-defaults button, with the long or the compact title (whichever row
  // fits); hidden while an action is added to a loop.
  QPushButton* restoreButton() const { return restore_; }
  bool showsCompactFooter() const { return compactFooter_; }
  // The add button of the page that adds an action to a loop; hidden in the standard layout.
  QPushButton* addButton() const { return add_; }

 private:
  void commit();
  // A new interface language: the panel and the presets view made anew in it, then refresh();
  // while a window is shown modal over the editor, once that window goes.
  void relocalize();
  QWidget* modalWindowOverEditor() const;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void layOutFooter(bool library, bool warning);
  // The presets view's inputs from the entry; its choices refresh the editor once they return.
  pages::ThumbWheelQuickPresetsPanel::Inputs presetsInputs();
  void addLoopAction();
  void showSaveConflictIfNeeded();
  void cancel(bool fromShortcut);

 protected:
  // Escape is Cancel, unless a recording takes the key for itself.
  void keyPressEvent(QKeyEvent* event) override;
  // In a sheet, the guard also watches the sheet's window, which would take Escape itself.
  void showEvent(QShowEvent* event) override;
  // Before its window is first shown: a window that holds the editor alone is as large as the
  // editor and no larger, so that it can be neither resized nor maximised.
  bool event(QEvent* event) override;
  void fitHostWindow();

 private:

  std::unique_ptr<editor::MappingEditorModel> model_;
  MappingEditorPanelRegistry panels_;
  MappingEditorPanelContext context_;
  std::function<void()> close_;
  MappingEditorSidebar* sidebar_;
  QWidget* pane_;
  QLabel* title_;
  QWidget* panelArea_;
  MappingEditorPanel* panel_ = nullptr;
  std::optional<std::pair<editor::MappingEditorLayout, editor::KindPanel>> shownPanel_;
  // Goes before the model it points to.
  std::unique_ptr<editor::ThumbWheelPresetsEntry> presets_;
  QWidget* presetsView_ = nullptr;
  ThumbWheelQuickPresetsView* quickPresets_ = nullptr;  // the presets view, unless a stand-in
  QWidget* footer_;
  QLabel* warning_;
  QPushButton* restore_;
  bool compactFooter_ = false;
  QPushButton* cancel_;
  QPushButton* done_;
  QPushButton* add_;
  // Done and add as the zoom-aware save buttons (with a host; else plain buttons).
  SystemZoomAwareSaveButton* zoomAwareDone_ = nullptr;
  SystemZoomAwareSaveButton* zoomAwareAdd_ = nullptr;
  QPushButton* library_;
  LibraryButton libraryButton_;
  QPointer<QObject> windowGuard_;
  bool conflictShown_ = false;
  // The interface-language setting: a new language redraws the editor in it.
  Subscription languageObserver_;
  // The modal window a new interface language waits for.
  QPointer<QWidget> relocalizeAfter_;
};

}  // namespace corvane::ui
