#pragma once
// The slot editor as a sheet window: it owns the editor's model and view; closing it by Escape
// or the window's close button is Cancel (which asks while there are changes).

#include <memory>

#include "app/panels/RadialWheelEditorModel.h"

#include <QDialog>

namespace corvane::ui {

class MappingEditorPageFactory;
class RadialSlotEditorView;

class RadialSlotEditorDialog final : public QDialog {
  Q_OBJECT
 public:
  // `callbacks.dismiss` is the dialog's own; the caller gives the save callbacks and screen names.
  RadialSlotEditorDialog(const std::optional<RadialWheelConfiguration>& radial,
                         const std::optional<WindowGridConfiguration>& grid, RadialWheelEditorModel::Style style,
                         bool showGridLabels, RadialWheelEditorModel::Callbacks callbacks,
                         MappingEditorPageFactory& editors, QWidget* parent = nullptr);
  ~RadialSlotEditorDialog() override;

  RadialWheelEditorModel& model() { return *model_; }
  RadialSlotEditorView& view() { return *view_; }
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<RadialWheelEditorModel> model_;
  RadialSlotEditorView* view_ = nullptr;
  bool closing_ = false;
};

}  // namespace corvane::ui
