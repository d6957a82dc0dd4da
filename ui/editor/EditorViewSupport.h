#pragma once
// Small helpers the editor's views share.

#include <QLayout>
#include <QWidget>

namespace corvane::ui {

// Empties a layout whose rows are rebuilt from the model. The rows' widgets go later, since one
// of them may be running the handler that asked for the rebuild.
inline void removeRebuiltRows(QLayout& layout) {
  while (QLayoutItem* item = layout.takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

}  // namespace corvane::ui
