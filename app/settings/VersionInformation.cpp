#include "app/settings/VersionInformation.h"

#include <algorithm>

#include "app/diagnostics/DiagnosticStore.h"
#include "app/diagnostics/SupportBundleController.h"
#include "app/shell/AppModel.h"
#include "app/shell/UpdateController.h"
#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "platform/Dispatch.h"
#include "platform/SystemServices.h"

namespace corvane::VersionInformation {

std::string versionLine(const BuildInformation& build) {
  return "Corvane " + build.shortVersion.value_or("1.0.0") + " (" + build.buildNumber.value_or("0") + ")";
}

std::string buttonTitle(const BuildInformation& build, bool showsCopyNotice) {
  std::string title = "Corvane " + build.shortVersion.value_or("1.0.0");
  if (showsCopyNotice) title += " \u00B7 " + localizedString("settings.version.copied");
  return title;
}

std::string versionText(const BuildInformation& build) {
  const auto& revision = build.revision;
  const bool valid = revision && revision->size() == 40 &&
                     std::all_of(revision->begin(), revision->end(),
                                 [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  if (!valid) return "unknown";
  return *revision + (build.sourceDirty.value_or(false) ? " (modified source)" : "");
}

std::string interfaceLanguageText() {
  const AppLanguage language = AppLanguages::current();
  if (language != AppLanguage::system) return std::string(rawValue(language));
  return "system (" + AppLanguages::locale(AppLanguage::system) + ")";
}

std::string packageKind(const BuildInformation& build) {
  return build.bundleIdentifier == std::string(ConfigStore::kSandboxApplicationIdentifier) ? "sandbox" : "production";
}

namespace version_information {
const char* permissionFlag(PermissionManager::Status status) {
  return PermissionManager::isPresent(status) ? "true" : "false";
}

const char* engineText(EventTapEngine::StatusKind kind) {
  switch (kind) {
    case EventTapEngine::StatusKind::stopped: return "stopped";
    case EventTapEngine::StatusKind::running: return "running";
    case EventTapEngine::StatusKind::permissionRequired: return "permission-required";
    case EventTapEngine::StatusKind::failed: return "failed";
  }
  return "failed";
}
}  // namespace version_information

std::string feedbackInformation(AppModel& model, const UpdateController* updates, const BuildInformation& build) {
  using version_information::engineText;
  using version_information::permissionFlag;
  const auto snapshot = model.diagnostics().snapshot();
  const bool beta = updates && updates->channel.value() == UpdateChannel::beta;
  const auto latest = snapshot.latestCriticalEvent;
  const std::string lines[] = {
      "Corvane Feedback Information",
      "Version: " + versionLine(build),
      "Build revision: " + versionText(build),
      "Package: " + packageKind(build),
      "Bundle ID: " + build.bundleIdentifier.value_or(std::string(ConfigStore::kApplicationIdentifier)),
      "System: " + build.operatingSystem,
      std::string("Architecture: ") + SupportBundleController::processorArchitecture(),
      "Interface language: " + interfaceLanguageText(),
      std::string("Update channel: ") + (beta ? "beta" : "stable"),
      std::string("Permissions: accessibility=") + permissionFlag(model.permissions().accessibilityStatus.value()) +
          " input_monitoring=" + permissionFlag(model.permissions().inputMonitoringStatus.value()),
      std::string("Engine: ") + engineText(model.engineStatus.value().kind) +
          "; HID monitor: " + (model.hidMonitor().isOpen.value() ? "open" : "closed"),
      "Connected mice: " + std::to_string(model.connectedDevices.value().size()),
      "Latest diagnostic code: " + (latest ? std::string(rawValue(latest->code())) : std::string("none")),
  };
  std::string text;
  for (const auto& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

bool copyFeedbackInformation(platform::Pasteboard& pasteboard, AppModel& model, const UpdateController* updates,
                             const BuildInformation& build) {
  const std::string text = feedbackInformation(model, updates, build);
  pasteboard.clearContents();
  return pasteboard.setString(text);
}

}  // namespace corvane::VersionInformation

namespace corvane {

VersionCopyNotice::VersionCopyNotice(platform::DispatchQueue& mainQueue)
    : mainQueue_(mainQueue), self_(std::make_shared<VersionCopyNotice*>(this)) {}

VersionCopyNotice::~VersionCopyNotice() { *self_ = nullptr; }

void VersionCopyNotice::copied() {
  const uint64_t generation = ++generation_;
  const bool changed = !shown_;
  shown_ = true;
  std::weak_ptr<VersionCopyNotice*> self = self_;
  mainQueue_.asyncAfter(kShownSeconds, [self, generation] {
    if (auto notice = self.lock(); notice && *notice) (*notice)->expire(generation);
  });
  if (changed && onChange) onChange();
}

void VersionCopyNotice::expire(uint64_t generation) {
  // Only the wait of the latest copy hides the notice.
  if (generation != generation_ || !shown_) return;
  shown_ = false;
  if (onChange) onChange();
}

}  // namespace corvane
