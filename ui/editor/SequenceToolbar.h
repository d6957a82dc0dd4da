#pragma once
// The sequence panel's toolbar: the macro-library control, the recording control, the
// execution count and the clear button, with their hover backgrounds. The library's popover
// comes from outside through `MacroLibraryPopoverPresenter`.

#include <functional>

#include "app/editor/MacroLibraryEditor.h"
#include "app/editor/MappingEditorModel.h"

#include "ui/common/LocalizedText.h"

#include <QDialog>
#include <QToolButton>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane::ui {

// Opens and closes the macro library's popover under the library control (a second press
// closes it). The editor hands one in; without one the control does nothing.
class MacroLibraryPopoverPresenter {
 public:
  virtual ~MacroLibraryPopoverPresenter() = default;
  virtual void toggle(QWidget* anchor) = 0;
  // The radial-slot editor's compact menu instead of the popover; none offers nothing.
  virtual std::vector<editor::MacroLibraryMenuItem> compactMenuItems() const { return {}; }
  virtual void chooseCompactMenuItem(const editor::MacroLibraryMenuItem&) {}
};

class HoverFade;

// A toolbar control on its rounded hover background; entering and leaving tell the model.
class SequenceToolbarControlButton : public QToolButton {
 public:
  // The padding on the leading side of the library and execution-count controls.
  static constexpr int kLeadingPadding = 6;
  SequenceToolbarControlButton(editor::MappingEditorModel& model, std::optional<editor::SequenceToolbarControl> control,
                               std::function<void()> hoverChanged, QWidget* parent);
  // The label colour's strength behind the control, resting and under the pointer.
  static constexpr double kRestingFill = 0.05;
  static constexpr double kHoveredFill = 0.12;
  // The hover background's fade; none for a control without a hover background.
  HoverFade* fade() const { return fade_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  editor::MappingEditorModel& model_;
  std::optional<editor::SequenceToolbarControl> control_;
  std::function<void()> hoverChanged_;
  HoverFade* fade_ = nullptr;
};

// The recording control: its clicks are never recorded (it tells the recorder where it is).
class SequenceRecordingButton : public SequenceToolbarControlButton {
 public:
  SequenceRecordingButton(editor::MappingEditorModel& model, std::function<void()> hoverChanged, QWidget* parent);
  ~SequenceRecordingButton() override;
  void updateExclusion();

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void clearExclusion();
  MacroRecorder* recorder_;
  std::optional<MacroRecordingExclusionArea> registered_;
};

// The custom repeat count: a small modal dialog with one field kept to 1...100.
class SequenceRepeatCountDialog : public QDialog, public FollowsInterfaceLanguage {
 public:
  SequenceRepeatCountDialog(const QString& text, QWidget* parent);
  QLineEdit* field() const { return field_; }
  // Its texts in the language now in force; the count typed so far stays.
  void relocalize() override;

 private:
  QLineEdit* field_;
  QLabel* title_;
  QLabel* message_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

class SequenceToolbar : public QWidget {
 public:
  // The model must outlive the toolbar; `changed` runs after a control changed the draft.
  SequenceToolbar(editor::MappingEditorModel& model, MacroLibraryPopoverPresenter* library, std::function<void()> changed,
                  QWidget* parent = nullptr);

  void refresh();

  QToolButton* libraryButton() const { return library_; }
  // The compact library menu of the radial-slot editor (none otherwise), rebuilt each time it
  // opens; tests rebuild it with `rebuildLibraryMenu` and trigger its actions.
  QMenu* libraryMenu() const;
  void rebuildLibraryMenu();
  SequenceRecordingButton* recordingButton() const { return recording_; }
  QToolButton* countButton() const { return count_; }
  QToolButton* clearButton() const { return clear_; }
  // Runs the custom count dialog (the menu's "custom" choice queues it).
  void runCustomCount();
  // Tests answer the dialog instead of a person: the text on OK, none on Cancel.
  std::function<std::optional<std::string>(SequenceRepeatCountDialog&)> answerCustomCount;

 private:
  void rebuildCountMenu();
  void notify();

  editor::MappingEditorModel& model_;
  MacroLibraryPopoverPresenter* libraryPresenter_;
  std::function<void()> changed_;
  SequenceToolbarControlButton* library_;
  SequenceRecordingButton* recording_;
  SequenceToolbarControlButton* count_;
  QToolButton* clear_;
};

}  // namespace corvane::ui
