#pragma once
// The sequence panel's title: the macro's name (with the modified marker), turned into the
// inline name field (ui/controls) by a double click. Return or a click elsewhere commits, Escape
// cancels; the first of these wins. The naming rules are editor::MacroLibraryEditor's.

#include <functional>

#include "app/editor/MacroLibraryEditor.h"
#include "ui/controls/SequenceInlineMacroNameField.h"

#include <QWidget>

class QLabel;

namespace corvane::ui {

class SequenceMacroTitleView : public QWidget {
 public:
  // `changed` runs after naming began or ended, so that the owner refreshes what depends on it.
  SequenceMacroTitleView(editor::MacroLibraryEditor& library, std::function<void()> changed,
                         QWidget* parent = nullptr);

  // Shows the editor's state: the title, or the field while naming.
  void refresh();
  QLabel* titleLabel() const { return title_; }
  QLineEdit* nameField() const { return field_; }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void finish(bool commit);

  editor::MacroLibraryEditor& library_;
  std::function<void()> changed_;
  QLabel* title_;
  SequenceInlineMacroNameField* field_;
  QString fullTitle_;
};

}  // namespace corvane::ui
