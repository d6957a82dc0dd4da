#include "ui/editor/ActionLoopRowList.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <algorithm>

namespace corvane::ui {

ActionLoopRowList::ActionLoopRowList(editor::MappingEditorModel& model, std::function<void()> changed,
                                     QWidget* parent)
    : QWidget(parent), model_(model), changed_(std::move(changed)) {
  setObjectName("actionLoop.rows");
  setAcceptDrops(true);
  setAutoFillBackground(false);  // the card shows through, as under the header
}

void ActionLoopRowList::showRows(std::vector<Uuid> rowIDs, const std::function<QWidget*(const Uuid&)>& make,
                                 Placement placement) {
  std::vector<Shown> next;
  next.reserve(rowIDs.size());
  for (const Uuid& id : rowIDs) {
    auto kept = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.row && s.id == id; });
    if (kept != shown_.end()) {
      next.push_back(*kept);
      kept->row = nullptr;
      continue;
    }
    QWidget* made = make(id);
    made->setParent(this);
    // A new row has no place to come from.
    made->move(0, static_cast<int>(next.size()) * kRowHeight);
    made->show();
    next.push_back({id, made});
  }
  for (Shown& gone : shown_) {
    if (!gone.row) continue;
    // It may be running the menu that removed it.
    gone.row->hide();
    gone.row->setObjectName(QString());
    gone.row->deleteLater();
  }
  shown_ = std::move(next);
  for (size_t i = 0; i < shown_.size(); ++i) place(shown_[i], QPoint(0, static_cast<int>(i) * kRowHeight), placement);
  rowIDs_ = std::move(rowIDs);
}

void ActionLoopRowList::place(Shown& shown, QPoint target, Placement placement) {
  QWidget* row = shown.row;
  placeListRow(shown.slide, row, row->pos(), target, placement, [row](QPoint at) { row->move(at); });
}

QWidget* ActionLoopRowList::row(const Uuid& rowID) const {
  for (const Shown& s : shown_) {
    if (s.id == rowID) return s.row;
  }
  return nullptr;
}

QVariantAnimation* ActionLoopRowList::slide(const Uuid& rowID) const {
  for (const Shown& s : shown_) {
    if (s.id == rowID) return s.slide;
  }
  return nullptr;
}

std::optional<size_t> ActionLoopRowList::rowAt(const QPoint& point) const {
  if (point.y() < 0 || point.x() < 0 || point.x() >= width()) return std::nullopt;
  const auto row = static_cast<size_t>(point.y() / kRowHeight);
  if (row >= rowIDs_.size()) return std::nullopt;
  return row;
}

void ActionLoopRowList::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressPoint_ = event->position().toPoint();
  pressRow_ = rowAt(*pressPoint_);
}

void ActionLoopRowList::mouseReleaseEvent(QMouseEvent*) {
  pressPoint_.reset();
  pressRow_.reset();
}

void ActionLoopRowList::mouseMoveEvent(QMouseEvent* event) {
  if (!pressPoint_ || !pressRow_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - *pressPoint_).manhattanLength() < QApplication::startDragDistance()) return;
  const Uuid rowID = rowIDs_[*pressRow_];
  pressPoint_.reset();
  pressRow_.reset();
  runDrag(rowID);
}

void ActionLoopRowList::runDrag(const Uuid& rowID) {
  model_.beginDraggingLoopAction(rowID);
  runListRowDrag(*this, kDragMimeType, rowID, dragRunner, dragging_);
  // A drag that ended without a drop leaves no row marked as dragged.
  if (model_.draft().draggingLoopActionID) model_.performLoopDrop();
}

bool ActionLoopRowList::isOwnDrag(const QMimeData* mime) const {
  const auto& dragged = model_.draft().draggingLoopActionID;
  return dragging_ && dragged && mime && mime->hasFormat(kDragMimeType) &&
         mime->data(kDragMimeType).toStdString() == dragged->uuidString();
}

void ActionLoopRowList::dragEnterEvent(QDragEnterEvent* event) {
  if (isOwnDrag(event->mimeData())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void ActionLoopRowList::dragMoveEvent(QDragMoveEvent* event) {
  if (!isOwnDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  const auto row = rowAt(event->position().toPoint());
  if (!row) return;
  const auto before = model_.draft().actionLoopRowIDs;
  model_.loopDropEntered(rowIDs_[*row]);
  if (model_.draft().actionLoopRowIDs != before && changed_) changed_();
}

void ActionLoopRowList::dropEvent(QDropEvent* event) {
  // Answer yes only for this list's own drag.
  if (!isOwnDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  model_.performLoopDrop();
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

}  // namespace corvane::ui
