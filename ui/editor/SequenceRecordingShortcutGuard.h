#pragma once
// While a macro recording captures, the keys the user presses are steps to record, not
// commands: this filter keeps the editor window's shortcuts, Escape (Cancel) and Return (the
// default button) from acting on them. The editor frame installs it on its window.

#include "app/editor/MappingEditorModel.h"

#include <QObject>

namespace corvane::ui {

class SequenceRecordingShortcutGuard : public QObject {
 public:
  // The model must outlive the guard; the guard removes itself with `window`.
  SequenceRecordingShortcutGuard(editor::MappingEditorModel& model, QObject* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  editor::MappingEditorModel& model_;
};

}  // namespace corvane::ui
