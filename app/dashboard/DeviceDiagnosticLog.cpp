#include "app/dashboard/DeviceDiagnosticLog.h"

#include "core/foundation/Localization.h"
#include "platform/SystemServices.h"

namespace corvane::DeviceDiagnosticLog {

std::string text(const std::vector<std::string>& entries) {
  if (entries.empty()) return localizedString("diagnostics.noLogs");
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += '\n';
    out += entries[i];
  }
  return out;
}

void copy(platform::Pasteboard& pasteboard, const std::vector<std::string>& entries) {
  pasteboard.clearContents();
  pasteboard.setString(text(entries));
}

}  // namespace corvane::DeviceDiagnosticLog
