#include "ui/editor/MappingEditorFactory.h"

#include "app/editor/MappingEditorFrame.h"
#include "platform/Host.h"
#include "ui/editor/MappingEditorView.h"

namespace corvane::ui {

MappingEditorServices mappingEditorServices(platform::Host& host) {
  return {&host.eventSystem(), &host.symbolicHotKeys(), &host.dispatch().mainQueue()};
}

MappingEditorFactory::MappingEditorFactory(MappingEditorServices services, MappingEditorPanelRegistry panels)
    : services_(services), panels_(std::move(panels)) {}

QWidget* MappingEditorFactory::makeEditor(MappingEditorRequest request, std::function<void()> close, QWidget* parent) {
  auto layout = std::make_shared<std::optional<WindowLayoutSettings>>(request.windowLayoutSettings);
  auto model = std::make_unique<editor::MappingEditorModel>(
      editor::mappingEditorInputs(request),
      editor::mappingEditorSave(request, [layout] { return *layout; }));
  auto* view = new MappingEditorView(std::move(model), services_, panels_, std::move(close), parent);
  view->setWindowLayoutSettings(layout);
  return view;
}

}  // namespace corvane::ui
