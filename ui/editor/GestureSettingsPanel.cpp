#include "ui/editor/GestureSettingsPanel.h"

#include "app/editor/MappingEditorGestures.h"
#include "ui/panels/MappingEditorPageFactory.h"
#include "ui/profile/MouseGestureSettingsView.h"

#include <QVBoxLayout>

namespace corvane::ui {

GestureSettingsPanel::GestureSettingsPanel(MappingEditorPanelContext& context, QWidget* parent)
    : MappingEditorPanel(context, parent) {
  MouseGestureSettingsHost host;
  host.draft = [this] {
    // The panel is shown only while the draft exists; a placeholder keeps a late redraw safe.
    const auto& draft = model().draft().gestureDraft;
    return draft ? *draft : MouseGestureDraft(model().draft().sourceButton, {}, {});
  };
  host.setDraft = [this](MouseGestureDraft draft) {
    model().setGestureDraft(std::move(draft));
    edited();
  };
  host.editAction = [this](MouseGestureSlot slot) {
    model().openGestureSlotEditor(slot, false);
    edited();
  };
  host.recordShortcut = [this](MouseGestureSlot slot) {
    model().openGestureSlotEditor(slot, true);
    edited();
  };
  host.supportsHeldInput = model().inputs().supportsHeldInput;
  host.isActionSupported = model().inputs().isActionSupported;
  view_ = new MouseGestureSettingsView(std::move(host), this);
  view_->move(0, 0);
}

void GestureSettingsPanel::refresh() {
  view_->refresh();
  if (model().draft().editingGestureSlot && !sheet_) {
    // After the menu that asked for it has closed.
    QMetaObject::invokeMethod(this, [this] { presentSlotSheet(); }, Qt::QueuedConnection);
  }
}

void GestureSettingsPanel::presentSlotSheet() {
  if (sheet_) return;
  auto request = editor::gestureSlotEditorRequest(model());
  if (!request) return;
  if (!services().editors) {
    // No factory to make the nested editor with: the request is dropped.
    model().closeGestureSlotEditor();
    return;
  }
  auto* dialog = new QDialog(this);
  dialog->setObjectName("mouseGesture.slotSheet");
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(0, 0, 0, 0);  // the editor's backdrop is the sheet's surface
  layout->addWidget(services().editors->makeEditor(std::move(*request), [dialog] { dialog->accept(); }, dialog));
  QObject::connect(dialog, &QDialog::finished, this, [this] {
    sheet_ = nullptr;
    model().closeGestureSlotEditor();
    edited();
  });
  sheet_ = dialog;
  dialog->open();
}

MappingEditorPanel* makeGestureSettingsPanel(MappingEditorPanelContext& context, QWidget* parent) {
  return new GestureSettingsPanel(context, parent);
}

}  // namespace corvane::ui
