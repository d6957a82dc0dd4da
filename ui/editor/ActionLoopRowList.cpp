#include "ui/editor/ActionLoopRowList.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace corvane::ui {

ActionLoopRowList::ActionLoopRowList(editor::MappingEditorModel& model, std::function<void()> changed,
                                     QWidget* parent)
    : QWidget(parent), model_(model), changed_(std::move(changed)) {
  setObjectName("actionLoop.rows");
  setAcceptDrops(true);
  setAutoFillBackground(false);  // the card shows through, as under the header
}

void ActionLoopRowList::removeRows() {
  for (QWidget* row : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    row->hide();
    row->setObjectName(QString());
    row->deleteLater();
  }
  rowIDs_.clear();
}

void ActionLoopRowList::setRowIDs(std::vector<Uuid> rowIDs) { rowIDs_ = std::move(rowIDs); }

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
  auto* mime = new QMimeData;
  const QByteArray payload = QByteArray::fromStdString(rowID.uuidString());
  mime->setData(kDragMimeType, payload);
  mime->setText(QString::fromLatin1(payload));
  dragging_ = true;
  if (dragRunner) {
    dragRunner(mime);
    delete mime;
  } else {
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
  }
  dragging_ = false;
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
