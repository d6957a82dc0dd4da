#pragma once
// The action-loop panel's list of rows: the rows themselves are the panel's, this widget holds
// them and reorders them by drag. A press on a row and a move past the drag distance drag it;
// while it is over another row the model moves it there (directly before that row), and the
// drop ends the drag. Only this list's own drag is taken: a text dragged in from elsewhere,
// even one that names a row, changes nothing.
//
// A row stays the same widget for as long as its id is shown, so a reorder moves it (and a
// handler it is running keeps running) instead of making it anew. A reorder (Placement::slide)
// slides the rows from where they are drawn to their new places over 0.14 s, easing in and
// out; a reorder during a slide starts the rows whose place changed afresh from where they are
// drawn then. Every other change places the rows at once.

#include <functional>
#include <optional>
#include <vector>

#include "app/editor/MappingEditorModel.h"
#include "ui/editor/ListReorderSlide.h"

#include <QWidget>

class QMimeData;
class QVariantAnimation;

namespace corvane::ui {

class ActionLoopRowList : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 30;
  // The drag payload's type: only drags of this list carry it (the row's id as text).
  static constexpr const char* kDragMimeType = "application/x-corvane-action-loop-row";

  // `changed` runs after a drag moved a row.
  ActionLoopRowList(editor::MappingEditorModel& model, std::function<void()> changed, QWidget* parent = nullptr);

  using Placement = ListRowPlacement;
  // Shows one row per id, stacked from the top in this order: a row already shown for an id is
  // kept, one for a new id is made by `make` (as a child of the list), and the rows of ids no
  // longer listed go once their handlers have returned.
  void showRows(std::vector<Uuid> rowIDs, const std::function<QWidget*(const Uuid&)>& make, Placement placement);
  const std::vector<Uuid>& rowIDs() const { return rowIDs_; }
  // The row shown for an id; none once the id is no longer shown.
  QWidget* row(const Uuid& rowID) const;
  // The last slide of a row to its place (tests set its current time); none while the row was
  // placed at once.
  QVariantAnimation* slide(const Uuid& rowID) const;

  // Runs a drag this list started and returns when it ended; by default the platform's drag.
  // The offscreen platform of the tests has no drag loop, so they script the events instead.
  std::function<void(QMimeData*)> dragRunner;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  std::optional<size_t> rowAt(const QPoint& point) const;
  // A drag of this list under way, carrying the row the model is dragging.
  bool isOwnDrag(const QMimeData* mime) const;
  void runDrag(const Uuid& rowID);

  struct Shown {
    Uuid id;
    QWidget* row;
    QVariantAnimation* slide = nullptr;  // a child of the row
  };
  // Moves a row to `place`, sliding when asked and not there already.
  static void place(Shown& shown, QPoint place, Placement placement);

  editor::MappingEditorModel& model_;
  std::function<void()> changed_;
  std::vector<Shown> shown_;
  std::vector<Uuid> rowIDs_;
  std::optional<QPoint> pressPoint_;
  std::optional<size_t> pressRow_;
  bool dragging_ = false;
};

}  // namespace corvane::ui
