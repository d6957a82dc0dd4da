#include "app/settingscontrols/InlineApplicationManagement.h"

#include "core/foundation/Localization.h"

namespace corvane {

std::vector<InlineApplicationManagement::MenuItem> InlineApplicationManagement::runningApplicationItems(
    const std::vector<Application>& running) const {
  if (running.empty()) return {MenuItem{localizedString("applicationControls.noRunningApplications"), false, false, [] {}}};
  std::vector<MenuItem> items;
  for (const auto& app : running) {
    items.push_back({app.name, true, false,
                     [add = inputs.addRunningApplication, bundle = app.bundle] {
                       if (add) add(bundle);
                     },
                     app.icon});
  }
  return items;
}

std::vector<InlineApplicationManagement::MenuItem> InlineApplicationManagement::moreItems() {
  return {MenuItem{localizedString("applicationControls.delete"), inputs.canDeleteCurrent, true,
                   [remove = inputs.deleteCurrent] {
                     if (remove) remove();
                   }},
          MenuItem{localizedString("applicationControls.clear"), inputs.canClearAll, true,
                   [this] { showingClearConfirmation_ = true; }}};
}

std::string InlineApplicationManagement::confirmationTitle() const {
  return localizedString(inputs.clearConfirmationTitleKey);
}

std::string InlineApplicationManagement::confirmationMessage() const {
  return localizedString(inputs.clearConfirmationMessageKey);
}

void InlineApplicationManagement::confirmClear() {
  showingClearConfirmation_ = false;
  if (inputs.clearAll) inputs.clearAll();
}

}  // namespace corvane
