#include "app/editor/AppActionScanAdapter.h"

#include <utility>
#include <variant>

namespace corvane::editor {

AppActionScanPort appActionScanPort(AppActionProvider& provider) {
  AppActionScanPort port;
  port.start = [&provider](const AppActionApplication& application, bool openIfNeeded,
                           std::function<void(bool)> completion) {
    provider.openAndScan(application, openIfNeeded,
                         [completion = std::move(completion)](
                             const std::variant<AppActionProvider::ScanOutcome, AppActionProvider::LibraryError>& r) {
                           completion(std::holds_alternative<AppActionProvider::ScanOutcome>(r));
                         });
    return provider.currentScanRequest();
  };
  port.cancel = [&provider](int64_t request) { provider.cancelScan(request); };
  return port;
}

void applyAppActionDefaults(MappingEditorInputs& inputs, const AppActionProvider& provider) {
  const auto& added = provider.cachedAddedApplications();
  inputs.defaultAppShortcutAction.reset();
  if (!added.empty() && !added.front().actions.empty()) {
    inputs.defaultAppShortcutAction = provider.makeShortcutAction(added.front().actions.front(), added.front());
  }
  inputs.appActionCategoryIDs.clear();
  // The first application of an identifier names its category (none: the editor's default).
  for (const auto& application : added) {
    inputs.appActionCategoryIDs.emplace(application.id, application.categoryID.value_or(""));
  }
}

}  // namespace corvane::editor
