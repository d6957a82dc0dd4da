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

}  // namespace corvane::editor
