#pragma once
// The trigger sheet of a trackpad mapping: title, the card of gesture, region and modifier rows
// with the notice under them, Cancel and Save. Its decisions are app/trackpadpages'
// TrackpadTriggerSheet; a refused save keeps it open with the refusal in the notice.

#include <memory>

#include "app/trackpadpages/TrackpadTriggerSheet.h"
#include "ui/controls/RightAccessoryPicker.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvane::ui {

class TriggerModifierPickerView;
class TriggerDialogNotice;

class TrackpadTriggerSheetDialog final : public QDialog {
  Q_OBJECT

 public:
  TrackpadTriggerSheetDialog(TrackpadTriggerSheet sheet, QWidget* parent);

  TrackpadTriggerSheet& sheet() { return sheet_; }
  RightAccessoryPopup* gesturePicker() const { return gesture_->widget(); }
  RightAccessoryPopup* regionPicker() const { return region_->widget(); }
  TriggerModifierPickerView* modifierPicker() const { return modifiers_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The notice's text; empty when none shows.
  QString noticeText() const;
  // Save as the button does.
  void attemptSave();
  // Re-reads the sheet's state after a change.
  void refresh();

 private:
  TrackpadTriggerSheet sheet_;
  std::unique_ptr<RightAccessoryPicker<TrackpadGesture>> gesture_;
  std::unique_ptr<RightAccessoryPicker<TrackpadRegion>> region_;
  TriggerModifierPickerView* modifiers_ = nullptr;
  QLabel* title_ = nullptr;
  QWidget* card_ = nullptr;
  QVBoxLayout* cardLayout_ = nullptr;
  TriggerDialogNotice* notice_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* save_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace corvane::ui
