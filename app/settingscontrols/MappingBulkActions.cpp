#include "app/settingscontrols/MappingBulkActions.h"

#include "core/foundation/Localization.h"

namespace corvane {

std::vector<MappingBulkActions::Entry> MappingBulkActions::entries() const {
  std::vector<Entry> out;
  if (restore) {
    out.push_back({EntryKind::restoreDefaults, localizedString("trackpad.options.reset") + "\u2026", true, false, true});
  }
  out.push_back({EntryKind::clearAll, localizedString(prefix() + ".clearAll"), count > 0, true, false});
  return out;
}

void MappingBulkActions::choose(EntryKind kind) {
  switch (kind) {
    case EntryKind::restoreDefaults:
      if (restore) restore();
      return;
    case EntryKind::clearAll:
      if (count <= 0) return;
      pendingClear_ = clear;
      pendingCount_ = count;
      confirmsClear_ = true;
      return;
  }
}

std::string MappingBulkActions::confirmationTitle() const { return localizedString("mapping.bulkClear.title"); }

std::string MappingBulkActions::confirmationMessage() const {
  return formatLocalized(localizedString(prefix() + ".clearAll.message"), {TextArgument(pendingCount_)});
}

std::string MappingBulkActions::confirmButtonTitle() const { return localizedString("mapping.bulkClear.confirm"); }
std::string MappingBulkActions::cancelButtonTitle() const { return localizedString("common.cancel"); }

void MappingBulkActions::confirm(bool isEnabled) {
  auto action = std::move(pendingClear_);
  pendingClear_ = nullptr;
  confirmsClear_ = false;
  if (isEnabled && action && !action()) saveFailed_ = true;
}

void MappingBulkActions::cancel() {
  pendingClear_ = nullptr;
  confirmsClear_ = false;
}

std::string MappingBulkActions::failureTitle() const { return localizedString("mapping.bulkClear.failed"); }
std::string MappingBulkActions::failureButtonTitle() const { return localizedString("common.ok"); }

}  // namespace corvane
