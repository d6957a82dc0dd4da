#pragma once
// The trackpad tab of the profile page: the header with the column titles and the page's
// commands (options popover, add, more, the feature switch), the table of the global profile's
// trackpad mappings, the empty-state button, the status card over a held table, and the sheets
// and dialogs (trigger sheet, mapping editor, radial editor, reset, refusal alert). Its decisions
// are app/trackpadpages' TrackpadMappingsPage; the mapping editor and the radial editor come in
// through makers so that this view does not depend on their widgets.

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/profile/InlineDeleteArming.h"
#include "app/trackpadpages/TrackpadMappingsPage.h"
#include "platform/Host.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>

#include "ui/trackpad/TrackpadTriggerSheetDialog.h"

namespace corvane::ui {

class MappingBulkActionsMenu;
class TrackpadFeatureControls;
class TrackpadMappingRowView;
class TrackpadOptionsPopoverButton;
class TrackpadStatusOverlay;

class TrackpadMappingsView final : public QWidget {
  Q_OBJECT

 public:
  // The editor's content for a sheet; it calls `close` when done (after a save that was taken,
  // or on cancel).
  using MappingEditorMaker = std::function<QWidget*(MappingEditorRequest, std::function<void()> close, QWidget* parent)>;
  using RadialEditorMaker =
      std::function<QWidget*(TrackpadRadialEditorRequest, std::function<void()> close, QWidget* parent)>;

  static constexpr int kMinimumWidth = 748;

  // Shows nothing when the configuration has no global profile.
  TrackpadMappingsView(platform::Host& host, ConfigStore& store, TrackpadFeatureInputs inputs,
                       MappingEditorMaker mappingEditors, RadialEditorMaker radialEditors, QWidget* parent = nullptr);
  ~TrackpadMappingsView() override;

  void setInputs(TrackpadFeatureInputs inputs);
  // None when the tab shows nothing.
  TrackpadMappingsPage* page() { return page_.get(); }

  // ----- parts, for tests and owners -----
  QToolButton* addButton() const { return add_; }
  MappingBulkActionsMenu* moreButton() const { return more_; }
  TrackpadOptionsPopoverButton* optionsButton() const { return options_; }
  TrackpadFeatureControls* featureControls() const { return featureControls_; }
  TrackpadStatusOverlay* statusOverlay() const { return overlay_; }
  QPushButton* emptyStateButton() const { return emptyState_; }
  QScrollArea* table() const { return scroll_; }
  std::vector<TrackpadMappingRowView*> rows() const;
  TrackpadTriggerSheetDialog* triggerSheet() const { return triggerSheet_; }
  QDialog* actionEditor() const { return actionEditor_; }
  QDialog* radialEditor() const { return radialEditor_; }
  QMessageBox* alert() const { return alert_; }
  QMessageBox* resetDialog() const { return resetDialog_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void rebuildRows();
  void refreshHeader();
  void syncSheets();
  void layoutOverlay();
  void pressDelete(const TrackpadMapping& mapping);

  platform::Host& host_;
  ConfigStore& store_;
  MappingEditorMaker mappingEditors_;
  RadialEditorMaker radialEditors_;
  std::unique_ptr<TrackpadMappingsPage> page_;
  Subscription configuration_;
  Subscription language_;
  std::shared_ptr<TrackpadMappingsView*> self_;

  QWidget* panel_ = nullptr;
  QWidget* header_ = nullptr;
  QToolButton* add_ = nullptr;
  MappingBulkActionsMenu* more_ = nullptr;
  TrackpadOptionsPopoverButton* options_ = nullptr;
  TrackpadFeatureControls* featureControls_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* list_ = nullptr;
  QPushButton* emptyState_ = nullptr;
  TrackpadStatusOverlay* overlay_ = nullptr;
  void hoverChanged(const Uuid& id, bool hovered);
  void relabel();

  std::optional<Uuid> hovered_;
  std::map<Uuid, QPointer<TrackpadMappingRowView>> rowViews_;
  std::map<Uuid, InlineDeleteArming> deleteButtons_;

  QPointer<TrackpadTriggerSheetDialog> triggerSheet_;
  QPointer<QDialog> actionEditor_;
  QPointer<QDialog> radialEditor_;
  QPointer<QMessageBox> alert_;
  QPointer<QMessageBox> resetDialog_;
  QPointer<QWidget> optionsContent_;
  bool syncing_ = false;
};

}  // namespace corvane::ui
