#pragma once
// The slot editor as a sheet window: it owns the editor's model and view; closing it by Escape
// or the window's close button is Cancel (which asks while there are changes).

#include <memory>

#include "app/panels/RadialWheelEditorModel.h"

#include <QDialog>

namespace corvane::ui {

class MappingEditorPageFactory;
class RadialWheelEditorView;

class RadialWheelEditorDialog final : public QDialog {
  Q_OBJECT
 public:
  // `callbacks.dismiss` is the dialog's own; the caller gives the save callbacks and screen names.
  RadialWheelEditorDialog(const std::optional<RadialWheelConfiguration>& radial,
                         const std::optional<WindowGridConfiguration>& grid, RadialWheelEditorModel::Style style,
                         bool showGridLabels, RadialWheelEditorModel::Callbacks callbacks,
                         MappingEditorPageFactory& editors, QWidget* parent = nullptr);
  ~RadialWheelEditorDialog() override;

  RadialWheelEditorModel& model() { return *model_; }
  RadialWheelEditorView& view() { return *view_; }
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<RadialWheelEditorModel> model_;
  RadialWheelEditorView* view_ = nullptr;
  bool closing_ = false;
};

}  // namespace corvane::ui
