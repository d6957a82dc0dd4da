#include "ui/editor/ListReorderSlide.h"

#include "app/editor/MappingEditorVocabulary.h"

#include <QDrag>
#include <QEasingCurve>
#include <QMimeData>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace corvane::ui {

void placeListRow(QVariantAnimation*& slide, QObject* owner, QPoint drawn, QPoint target, ListRowPlacement placement,
                  const std::function<void(QPoint)>& moveTo) {
  const bool sliding = slide && slide->state() == QAbstractAnimation::Running;
  if (placement != ListRowPlacement::atOnce && sliding && slide->endValue().toPoint() == target) return;  // on its way
  if (slide) {
    // A new slide starts from where the row is drawn now.
    slide->stop();
    delete slide;
    slide = nullptr;
  }
  if (placement != ListRowPlacement::slide || drawn == target) {
    moveTo(target);
    return;
  }
  slide = new QVariantAnimation(owner);
  slide->setDuration(static_cast<int>(std::lround(editor::kListReorderSeconds * 1000)));
  QEasingCurve curve;
  curve.setCustomType([](qreal linear) { return static_cast<qreal>(editor::listReorderProgress(linear)); });
  slide->setEasingCurve(curve);
  slide->setStartValue(drawn);
  slide->setEndValue(target);
  QObject::connect(slide, &QVariantAnimation::valueChanged, owner,
                   [moveTo](const QVariant& value) { moveTo(value.toPoint()); });
  slide->start();
}

void runListRowDrag(QWidget& source, const char* mimeType, const Uuid& rowID,
                    const std::function<void(QMimeData*)>& dragRunner, bool& dragging) {
  auto* mime = new QMimeData;
  const QByteArray payload = QByteArray::fromStdString(rowID.uuidString());
  mime->setData(mimeType, payload);
  mime->setText(QString::fromLatin1(payload));
  dragging = true;
  if (dragRunner) {
    dragRunner(mime);
    delete mime;
  } else {
    auto* drag = new QDrag(&source);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
  }
  dragging = false;
}

}  // namespace corvane::ui
