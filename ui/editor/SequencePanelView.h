#pragma once
// The sequence box of the mapping editor: the header row (the macro's title and the toolbar)
// over the step list. It redraws after its own edits and after the recorder changed the draft.

#include <functional>

#include "app/editor/MacroLibraryEditor.h"
#include "app/editor/MappingEditorModel.h"
#include "ui/editor/SequenceStepListView.h"
#include "ui/editor/SequenceToolbar.h"

#include <QLabel>
#include <QWidget>

namespace corvane::ui {

class SequencePanelView : public QWidget {
 public:
  // The model must outlive the view. `library` may be none; `changed` runs after every change.
  SequencePanelView(editor::MappingEditorModel& model, MacroLibraryPopoverPresenter* library,
                    std::function<void()> changed = {}, QWidget* parent = nullptr);
  ~SequencePanelView() override;

  void refresh();
  // The macro's title from the library's side (renamed in place) instead of the plain name.
  // The library must outlive the view.
  void setMacroTitle(editor::MacroLibraryEditor& library);
  SequenceToolbar* toolbar() const { return toolbar_; }
  SequenceStepListView* list() const { return list_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void notify();

  editor::MappingEditorModel& model_;
  std::function<void()> changed_;
  QLabel* title_;
  class SequenceMacroTitleView* macroTitle_ = nullptr;
  SequenceToolbar* toolbar_;
  SequenceStepListView* list_;
};

}  // namespace corvane::ui
