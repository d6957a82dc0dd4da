#pragma once
// The real mapping editor behind the profile page's factory: each request becomes a model and
// a MappingEditorView with this editor's panels (and whatever panels were added to `panels()`),
// the sequence, open and application-actions panels over its own MappingEditorComposition, and
// the footer's save-to-library button.

#include "ui/editor/MappingEditorPanels.h"
#include "ui/panels/MappingEditorPageFactory.h"

namespace corvane {
class ConfigStore;
class MacroRecorder;
}  // namespace corvane

namespace corvane::platform {
class Host;
}

namespace corvane::ui {

// The editors' services from the host, with the program's macro recorder and the store whose
// macro library an editor edits (either may be none).
MappingEditorServices mappingEditorServices(platform::Host& host, MacroRecorder* recorder = nullptr,
                                            ConfigStore* store = nullptr);

class MappingEditorFactory final : public MappingEditorPageFactory {
 public:
  explicit MappingEditorFactory(MappingEditorServices services,
                                MappingEditorPanelRegistry panels = MappingEditorPanelRegistry::standard());

  // A request with `radialDraftChanged` gets the compact radial slot editor.
  QWidget* makeEditor(MappingEditorRequest request, std::function<void()> close, QWidget* parent) override;
  void configureEditorWindow(QWidget& window, QSize contentSize) override;
  MappingEditorPanelRegistry& panels() { return panels_; }
  // What the editors made from now on are given (the program sets its recorder and store).
  MappingEditorServices& services() { return services_; }

 private:
  MappingEditorServices services_;
  MappingEditorPanelRegistry panels_;
};

}  // namespace corvane::ui
