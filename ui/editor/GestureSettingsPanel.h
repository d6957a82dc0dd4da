#pragma once
// The option panel of the gesture kind: the button's gesture settings over the editor's
// gesture draft, and the sheet of a slot's nested editor, presented while the model has a slot
// being edited. The nested editor comes from the factory that made this editor; its Done puts
// the slot's mapping into the draft, and closing the sheet ends the slot's editing.

#include "ui/editor/MappingEditorPanel.h"

#include <QDialog>
#include <QPointer>

namespace corvane::ui {

class MouseGestureSettingsView;

class GestureSettingsPanel final : public MappingEditorPanel {
 public:
  GestureSettingsPanel(MappingEditorPanelContext& context, QWidget* parent);
  void refresh() override;

  MouseGestureSettingsView* settingsView() const { return view_; }
  // The slot's sheet while it is shown.
  QDialog* slotSheet() const { return sheet_.data(); }

 private:
  void presentSlotSheet();

  MouseGestureSettingsView* view_;
  QPointer<QDialog> sheet_;
};

MappingEditorPanel* makeGestureSettingsPanel(MappingEditorPanelContext& context, QWidget* parent);

}  // namespace corvane::ui
