#pragma once
// The chord picker sheet: two input menus, the modifier picker, the hint line, Cancel and Save.
// Its decisions are app/profile/ChordPicker; a save the page refuses keeps it open with the
// refusal in the hint line. It opens at the size its presenter prefers for the chord handed in;
// shown, it is as high as its hint line needs.

#include <functional>
#include <memory>

#include "app/profile/ChordPicker.h"
#include "core/titles/ChordPickerSizing.h"

#include <QDialog>

class QLabel;
class QVBoxLayout;

namespace corvane::ui {

class RightAccessoryPopup;
class TriggerModifierPickerView;
template <class Value>
class RightAccessoryPicker;

class ChordPickerDialog final : public QDialog {
  Q_OBJECT

 public:
  using Save = std::function<ChordPickerSaveRefusal(const MouseMapping&)>;
  ChordPickerDialog(ChordPickerSheetSession& session, Save save, QWidget* parent);
  ~ChordPickerDialog() override;

  ChordPickerSheetState& state() { return state_; }
  RightAccessoryPopup* firstMenu() const;
  RightAccessoryPopup* secondMenu() const;
  QLabel* hintLabel() const { return hint_; }
  TriggerModifierPickerView* modifierPicker() const { return modifiers_; }
  // Save as the button does.
  void attemptSave();
  // Reads the inputs back after the session's contents changed.
  void reload();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuildMenus();
  void refresh();
  void updateModifierPicker();
  // The hint line and the sheet's height for it.
  void refreshHint();
  void showHint();
  // The hint's height wrapped to a width, in its own font.
  WrappedTextHeight hintHeight() const;
  ChordPickerSheetSession& session_;
  ChordPickerSheetState state_;
  Save save_;
  std::unique_ptr<RightAccessoryPicker<ChordInput>> first_;
  std::unique_ptr<RightAccessoryPicker<ChordInput>> second_;
  // The hint line (a notice made anew for each text) and its label.
  QWidget* notice_ = nullptr;
  QLabel* hint_ = nullptr;
  QVBoxLayout* panelLayout_ = nullptr;
  TriggerModifierPickerView* modifiers_ = nullptr;
  QWidget* panel_ = nullptr;
  QWidget* firstHolder_ = nullptr;
  QWidget* secondHolder_ = nullptr;
};

}  // namespace corvane::ui
