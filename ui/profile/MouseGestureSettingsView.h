#pragma once
// The panel in which one mouse button gets its gestures: the hold-and-drag header with its
// preset picker, the four drag directions, a divider, the hold-and-scroll section (disabled for
// the middle button), another divider and the click row; each slot row ends with the slot's
// action picker. Every decision is app/profile's MouseGestureSettingsModel over the host's
// draft; the view redraws from it after each of its own writes and whenever its host calls
// `refresh()`. 440 × 278: the 408 × 278 rounded card and 16 points on either side.

#include <map>
#include <memory>

#include "app/profile/MouseGestureSettings.h"

#include <QLabel>
#include <QWidget>

namespace corvane::ui {

class RightAccessoryPopup;
template <class Value>
class RightAccessoryPicker;

class MouseGestureSettingsView final : public QWidget {
 public:
  static constexpr int kWidth = MouseGestureSettingsModel::kWidth + 2 * MouseGestureSettingsModel::kHorizontalPadding;
  static constexpr int kHeight = MouseGestureSettingsModel::kHeight;

  MouseGestureSettingsView(MouseGestureSettingsHost host, QWidget* parent = nullptr);
  ~MouseGestureSettingsView() override;

  // Re-reads the host's draft.
  void refresh();

  const MouseGestureSettingsModel& model() const { return *model_; }
  RightAccessoryPopup* slotPicker(MouseGestureSlot slot) const;
  RightAccessoryPopup* dragPresetPicker() const;
  RightAccessoryPopup* scrollPresetPicker() const;
  QWidget* slotRow(MouseGestureSlot slot) const;
  QWidget* holdScrollSection() const { return scrollSection_; }
  QLabel* dragHeaderTitle() const { return dragTitle_; }
  QLabel* scrollHeaderTitle() const { return scrollTitle_; }
  // The context menu of a preset picker: its one restore entry.
  QMenu* restoreMenu(bool scroll) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct SlotParts {
    QWidget* row = nullptr;
    QLabel* symbol = nullptr;
    QLabel* title = nullptr;
    std::unique_ptr<RightAccessoryPicker<GestureActionChoice>> picker;
  };

  void buildSlotRow(MouseGestureSlot slot, QWidget* parent, int y, int rowHeight);
  void refreshSlotRow(const MouseGestureSlotRow& row);
  void placePicker(QWidget* picker, QLabel* title, int trailing);

  std::unique_ptr<MouseGestureSettingsModel> model_;
  std::map<MouseGestureSlot, SlotParts> slots_;
  QLabel* dragTitle_;
  QLabel* scrollTitle_;
  QWidget* dragHeader_;
  QWidget* scrollHeader_;
  QWidget* scrollSection_;
  std::unique_ptr<RightAccessoryPicker<MouseDragPreset>> dragPicker_;
  std::unique_ptr<RightAccessoryPicker<MouseScrollPreset>> scrollPicker_;
  QMenu* dragRestoreMenu_;
  QMenu* scrollRestoreMenu_;
  bool refreshing_ = false;
};

}  // namespace corvane::ui
