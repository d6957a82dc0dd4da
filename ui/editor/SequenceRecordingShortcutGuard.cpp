#include "ui/editor/SequenceRecordingShortcutGuard.h"

#include <QEvent>
#include <QKeyEvent>

namespace corvane::ui {

SequenceRecordingShortcutGuard::SequenceRecordingShortcutGuard(editor::MappingEditorModel& model, QObject* window)
    : QObject(window), model_(model) {
  window->installEventFilter(this);
}

bool SequenceRecordingShortcutGuard::eventFilter(QObject* watched, QEvent* event) {
  if (model_.acceptsEditorShortcuts()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride: return true;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    default: return QObject::eventFilter(watched, event);
  }
}

}  // namespace corvane::ui
