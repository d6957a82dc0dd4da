#pragma once
// The segmented control of RadialOpenModeControl: one segment per title, each 115 points wide,
// in the 13-point system font (smaller, the same for every segment, where a title would not
// fit); the bound value's segment is shown selected. A click hands the
// segment's index to the control, also for the segment already selected.

#include <functional>
#include <string>
#include <vector>

#include "app/panels/RadialOpenModeControl.h"

#include <QButtonGroup>
#include <QWidget>

class QAbstractButton;

namespace corvane::ui {

class RadialOpenModeSegments final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 24;

  // One segment per title; the number of segments stays as made.
  explicit RadialOpenModeSegments(const std::vector<std::string>& titles, QWidget* parent = nullptr);

  // Relabels the segments and selects `selected`; `select` receives the index the user picks.
  void refresh(const std::vector<std::string>& titles, int selected, std::function<void(int)> select);
  // The control's latest value: its titles, its selected segment and its choice.
  template <class Value>
  void refresh(const RadialOpenModeControl<Value>& control) {
    refresh(control.titles, control.selectedSegment(), [control](int segment) { control.select(segment); });
  }

  int segmentCount() const { return static_cast<int>(group_.buttons().size()); }
  QAbstractButton* segment(int index) const { return group_.button(index); }
  int selectedSegment() const { return group_.checkedId(); }
  // The pixel size every segment's title is drawn in: the largest from 13 down to
  // `kSmallestTitlePixels` at which all titles fit (the smallest when some never does).
  int titlePixelSize() const;
  static constexpr int kSmallestTitlePixels = 10;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void fitTitles();

  QButtonGroup group_;
  std::function<void(int)> select_;
};

}  // namespace corvane::ui
