#pragma once
// The compact editor of one radial-wheel slot: the action-type row, the option panel of the
// chosen type and the summary row with what the slot will run (or the shortcut recorder). Every
// change is reported to the radial wheel editor as the slot action it stands for.

#include <functional>
#include <memory>
#include <optional>

#include "app/editor/RadialSlotEditor.h"
#include "ui/editor/MappingEditorPanels.h"

#include <QLabel>
#include <QWidget>

namespace corvane::ui {

template <class Value>
class RightAccessoryPicker;
class ExecuteRowView;
class SystemOperationCategoryCard;
class SystemOperationTrailing;
class SummaryIcon;

class RadialSlotEditorView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 358;
  static constexpr int kHeight = 282;
  // The area the kind's panel fills, above the summary.
  static constexpr int kPanelWidth = 345;
  static constexpr int kPanelHeight = 188;

  // The model must edit a radial slot and outlive the view.
  RadialSlotEditorView(editor::MappingEditorModel& model, MappingEditorServices services,
                       editor::RadialDraftReporter::Report report, QWidget* parent = nullptr);
  ~RadialSlotEditorView() override;

  void refresh();
  // The panels of the sequence, open and application-action kinds (the editor's composition
  // adds them); without them those kinds show an empty area.
  void setPanels(MappingEditorPanelRegistry panels);
  QWidget* panel() const { return panel_; }
  QLabel* summaryTitle() const { return summaryTitle_; }
  SummaryIcon* summaryIcon() const { return summaryIcon_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuildPanel();
  void refreshSummary();

  editor::MappingEditorModel& model_;
  MappingEditorPanelContext context_;
  editor::RadialDraftReporter reporter_;
  std::optional<MappingEditorPanelRegistry> panels_;
  std::unique_ptr<RightAccessoryPicker<editor::ActionKind>> typePicker_;
  int typePickerX_ = 0;
  QWidget* panelArea_;
  QWidget* panel_ = nullptr;
  SystemOperationCategoryCard* categories_ = nullptr;
  std::optional<editor::ActionKind> panelKind_;
  QWidget* summary_;
  SummaryIcon* summaryIcon_;
  QLabel* summaryTitle_;
  std::unique_ptr<SystemOperationTrailing> trailing_;
  QWidget* shownTrailing_ = nullptr;
};

// The slot editor as the editor factory hands it to the radial wheel editor: it owns the model
// and shows the slot editor with that editor's panels.
class RadialSlotEditorPage final : public QWidget {
  Q_OBJECT

 public:
  RadialSlotEditorPage(std::unique_ptr<editor::MappingEditorModel> model, MappingEditorServices services,
                       MappingEditorPanelRegistry panels, editor::RadialDraftReporter::Report report,
                       QWidget* parent = nullptr);
  ~RadialSlotEditorPage() override;

  editor::MappingEditorModel& model() const { return *model_; }
  RadialSlotEditorView& view() const { return *view_; }

 private:
  std::unique_ptr<editor::MappingEditorModel> model_;
  RadialSlotEditorView* view_;
};

}  // namespace corvane::ui
