#pragma once
// The real mapping editor behind the profile page's factory: each request becomes a model and
// a MappingEditorView with this editor's panels (and whatever panels were added to `panels()`).

#include "ui/editor/MappingEditorPanels.h"
#include "ui/profile/MappingEditorPageFactory.h"

namespace corvane::platform {
class Host;
}

namespace corvane::ui {

// The recorder's services from the host.
MappingEditorServices mappingEditorServices(platform::Host& host);

class MappingEditorFactory final : public MappingEditorPageFactory {
 public:
  explicit MappingEditorFactory(MappingEditorServices services,
                                MappingEditorPanelRegistry panels = MappingEditorPanelRegistry::standard());

  QWidget* makeEditor(MappingEditorRequest request, std::function<void()> close, QWidget* parent) override;
  MappingEditorPanelRegistry& panels() { return panels_; }

 private:
  MappingEditorServices services_;
  MappingEditorPanelRegistry panels_;
};

}  // namespace corvane::ui
