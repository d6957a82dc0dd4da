#pragma once
// The open-targets panel's list (one row per target with its delete button, or the empty row)
// and the web-address sheet. Decisions are app/editor's OpenTargetsModel and the editor model.

#include <functional>
#include <memory>
#include <vector>

#include "app/editor/MappingEditorModel.h"
#include "app/editor/OpenTargetsModel.h"
#include "ui/controls/ApplicationChooserDialog.h"
#include "ui/panels/RadialOpenModeSegments.h"

#include "ui/common/LocalizedText.h"

#include <QDialog>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace corvane::ui {

// The "Application…" chooser of the open panel is the program's one application chooser.
using OpenTargetApplicationDialog = ApplicationChooserDialog;

class OpenTargetsListView : public QWidget {
 public:
  // `changed` runs after a row was deleted.
  OpenTargetsListView(editor::MappingEditorModel& model, std::function<void()> changed, QWidget* parent = nullptr);
  void refresh();
  // The host's look-ups for the rows' icons: an application's icon, the file a bookmark names.
  void setLookups(editor::OpenTargetChoosers lookups);
  // The delete button of a row, for tests; none for the empty row.
  QPushButton* deleteButton(size_t row) const;
  // The icon a row shows (its picture or its symbol), for tests.
  QLabel* iconLabel(size_t row) const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QLabel* makeIcon(const editor::OpenTargetRow& row, QWidget* parent) const;

  editor::MappingEditorModel& model_;
  std::function<void()> changed_;
  editor::OpenTargetChoosers lookups_;
  std::vector<QLabel*> icons_;
  QVBoxLayout* rows_;
  std::vector<QPushButton*> deleteButtons_;
};

// What adds a target: application, file or folder, web address. The full editor shows three
// buttons, the one of the last chosen kind highlighted; the radial slot editor shows the
// segmented control bound to the open mode instead. Pressing either runs the chooser of its kind
// at once; the address sheet opens window-modal over this widget's window.
class OpenTargetChooser : public QWidget {
 public:
  OpenTargetChooser(editor::MappingEditorModel& model, editor::OpenTargetChoosers choosers, std::function<void()> changed,
                    QWidget* parent = nullptr);
  void refresh();
  // The button of a kind in the full editor; none in the radial slot editor.
  QPushButton* button(editor::OpenMode mode) const;
  // The segmented control in the radial slot editor; none in the full editor.
  RadialOpenModeSegments* segments() const { return segments_; }
  // The address sheet while it is shown.
  class URLInputSheet* urlSheet() const { return sheet_; }
  // The application list while it is shown.
  OpenTargetApplicationDialog* applicationDialog() const { return applications_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Runs the chooser of the current open mode.
  void chooseOpenTarget();
  void chooseApplication();
  RadialOpenModeControl<editor::OpenMode> modeControl();

  editor::MappingEditorModel& model_;
  editor::OpenTargetChoosers choosers_;
  std::function<void()> changed_;
  std::vector<std::pair<editor::OpenMode, QPushButton*>> buttons_;
  RadialOpenModeSegments* segments_ = nullptr;
  class URLInputSheet* sheet_ = nullptr;
  OpenTargetApplicationDialog* applications_ = nullptr;
};

// The sheet in which a web address is typed. It ends once (Save with an accepted address, Cancel,
// Escape or the close box) and hands an accepted address to the model's save callback after it
// has closed.
class URLInputSheet : public QDialog, public FollowsInterfaceLanguage {
 public:
  URLInputSheet(std::string initialText, std::function<void(const std::string&)> onSave, QWidget* parent = nullptr);
  // The title, the error line and the buttons in the language now in force; the address typed
  // so far stays.
  void relocalize() override;

  QLineEdit* inputField() const { return input_; }
  QLabel* errorLabel() const { return error_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }
  const editor::URLInputSheetModel& model() const { return model_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setTexts();
  void layoutContent();
  void end(bool accepted);

  editor::URLInputSheetModel model_;
  QLabel* title_;
  QFrame* card_;
  QLineEdit* input_;
  QLabel* error_;
  QPushButton* cancel_;
  QPushButton* save_;
};

}  // namespace corvane::ui
