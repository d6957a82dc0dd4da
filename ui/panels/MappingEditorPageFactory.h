#pragma once
// The mapping editor reaches the profile page (and the panels' slot editor) only through this
// factory, so they do not depend on the editor's widgets.

#include <functional>

#include <QWidget>

namespace corvane {
// What the editor is asked to edit (app/profile/ProfilePage.h), named here only.
struct MappingEditorRequest;
}  // namespace corvane

namespace corvane::ui {

class MappingEditorPageFactory {
 public:
  virtual ~MappingEditorPageFactory() = default;
  // The editor's content for the sheet. It calls `close` when it is done: after a commit
  // closure answered true, or on cancel; a false answer keeps it open.
  virtual QWidget* makeEditor(MappingEditorRequest request, std::function<void()> close, QWidget* parent) = 0;
  // Styles a sheet window that hosts an editor and pins it to that content size (before it is
  // shown); nothing without the real editor.
  virtual void configureEditorWindow(QWidget& window, QSize contentSize) {
    (void)window;
    (void)contentSize;
  }
};

}  // namespace corvane::ui
