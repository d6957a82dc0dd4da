#pragma once
// The action-loop panel's list of rows: the rows themselves are the panel's, this widget holds
// them and reorders them by drag. A press on a row and a move past the drag distance drag it;
// while it is over another row the model moves it there (directly before that row), and the
// drop ends the drag. Only this list's own drag is taken: a text dragged in from elsewhere,
// even one that names a row, changes nothing.

#include <functional>
#include <optional>
#include <vector>

#include "app/editor/MappingEditorModel.h"

#include <QWidget>

class QMimeData;

namespace corvane::ui {

class ActionLoopRowList : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 30;
  // The drag payload's type: only drags of this list carry it (the row's id as text).
  static constexpr const char* kDragMimeType = "application/x-corvane-action-loop-row";

  // `changed` runs after a drag moved a row.
  ActionLoopRowList(editor::MappingEditorModel& model, std::function<void()> changed, QWidget* parent = nullptr);

  // The rows the panel rebuilds: the old ones go once their handlers have returned; the new
  // ones are stacked from the top, one per row id.
  void removeRows();
  void setRowIDs(std::vector<Uuid> rowIDs);
  const std::vector<Uuid>& rowIDs() const { return rowIDs_; }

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

  editor::MappingEditorModel& model_;
  std::function<void()> changed_;
  std::vector<Uuid> rowIDs_;
  std::optional<QPoint> pressPoint_;
  std::optional<size_t> pressRow_;
  bool dragging_ = false;
};

}  // namespace corvane::ui
