#include "ui/editor/MappingEditorFactory.h"

#include "app/editor/AppActionScanAdapter.h"
#include "app/editor/MacroLibraryEditor.h"
#include "app/editor/MappingEditorFrame.h"
#include "app/store/ConfigStore.h"
#include "platform/Host.h"
#include "ui/editor/MappingEditorComposition.h"
#include "ui/editor/MappingEditorView.h"
#include "ui/editor/EditorOptionViews.h"
#include "ui/editor/RadialSlotEditorView.h"

namespace corvane::ui {

MappingEditorServices mappingEditorServices(platform::Host& host, MacroRecorder* recorder, ConfigStore* store) {
  MappingEditorServices services{&host.eventSystem(), &host.symbolicHotKeys(), &host.dispatch().mainQueue()};
  services.macroRecorder = recorder;
  services.store = store;
  services.host = &host;
  return services;
}

MappingEditorFactory::MappingEditorFactory(MappingEditorServices services, MappingEditorPanelRegistry panels)
    : services_(services), panels_(std::move(panels)) {}

QWidget* MappingEditorFactory::makeEditor(MappingEditorRequest request, std::function<void()> close, QWidget* parent) {
  auto layout = std::make_shared<std::optional<WindowLayoutSettings>>(request.windowLayoutSettings);
  auto inputs = editor::mappingEditorInputs(request);
  inputs.macroRecorder = services_.macroRecorder;
  if (services_.appActions) {
    inputs.appActionScans = editor::appActionScanPort(*services_.appActions);
    editor::applyAppActionDefaults(inputs, *services_.appActions);
  }
  auto model = std::make_unique<editor::MappingEditorModel>(
      std::move(inputs), editor::mappingEditorSave(request, [layout] { return *layout; }));
  model->setWindowLayoutSettings(layout);

  // The macro library: the request's, or else the configuration's through the store.
  auto groups = request.macroLibraryGroups;
  auto items = request.macroLibraryItems;
  auto saveLibrary = request.saveMacroLibrary;
  if (!saveLibrary && services_.store) {
    const auto configuration = services_.store->configuration();
    groups = configuration.macroLibraryGroups;
    items = configuration.macroLibrary;
    saveLibrary = editor::MacroLibraryEditor::storeSaver(*services_.store);
  }
  std::optional<editor::AppActionLibraryPort> appActions;
  if (services_.appActions && services_.host)
    appActions = editor::appActionLibraryPort(*services_.appActions, *services_.host);
  auto composition = std::make_shared<MappingEditorComposition>(*model, std::move(groups), std::move(items),
                                                                std::move(saveLibrary), std::move(appActions),
                                                                openTargetDialogChoosers(services_));
  composition->hoverHintQueue = services_.mainQueue;
  auto panels = panels_;
  MappingEditorComposition::addPanels(panels, composition);

  MappingEditorServices services = services_;
  services.editors = this;
  if (request.radialDraftChanged) {
    return new RadialSlotEditorPage(std::move(model), services, std::move(panels), request.radialDraftChanged, parent);
  }
  auto* view = new MappingEditorView(std::move(model), services, std::move(panels), std::move(close), parent);
  view->setWindowLayoutSettings(layout);
  // A thumb-wheel direction edits both directions' presets too; the entry decides whether the
  // request qualifies.
  if (request.thumbWheelDraft) {
    view->setThumbWheelPresets(std::make_unique<editor::ThumbWheelPresetsEntry>(
        view->model(), request.thumbWheelDraft, [layout] { return *layout; }));
  }
  auto* library = &composition->library();
  view->setLibraryButton({[library] { return library->saveTitleKey(); }, [library] { return library->canSave(); },
                          [library] { library->saveSequence(); }});
  return view;
}

void MappingEditorFactory::configureEditorWindow(QWidget& window, QSize contentSize) {
  configureMappingEditorWindow(window, contentSize);
}

}  // namespace corvane::ui
