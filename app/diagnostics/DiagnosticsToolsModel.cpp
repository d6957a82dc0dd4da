#include "app/diagnostics/DiagnosticsToolsModel.h"

#include "app/diagnostics/DiagnosticStore.h"
#include "core/foundation/Localization.h"
#include "platform/Host.h"
#include "platform/SystemServices.h"

namespace corvane {

DiagnosticsToolsModel::DiagnosticsToolsModel(DiagnosticStore& store, Style style, Ports ports)
    : store_(store), style_(style), ports_(std::move(ports)) {
  lastReproducing_ = store_.isReproducing().value();
  reproducingSubscription_ = store_.isReproducing().subscribe([this](const bool& value) { reproducingChanged(value); });
  availabilitySubscription_ = store_.isAvailable().subscribe([this](const bool&) { changed(); });
  criticalSubscription_ =
      store_.latestCriticalEvent().subscribe([this](const std::optional<DiagnosticEvent>&) { changed(); });
}

void DiagnosticsToolsModel::changed() {
  if (onChange_) onChange_();
}

void DiagnosticsToolsModel::setFeedback(std::optional<std::string> key) {
  feedbackKey_ = std::move(key);
  changed();
}

void DiagnosticsToolsModel::setClearConfirmation(bool shown) {
  showClearConfirmation_ = shown;
  changed();
}

void DiagnosticsToolsModel::reproducingChanged(bool reproducing) {
  const bool was = lastReproducing_;
  lastReproducing_ = reproducing;
  // A capture started here that ended some other way (above all the store's time-out).
  if (was && !reproducing && shouldPromptToExportCapture_) {
    shouldPromptToExportCapture_ = false;
    feedbackKey_ = "diagnostics.captureProblemEvidence.complete";
  }
  changed();
}

std::vector<DiagnosticsToolsModel::Button> DiagnosticsToolsModel::buttons() const {
  const bool reproducing = store_.isReproducing().value();
  Button capture{Action::capture,
                 reproducing                        ? "diagnostics.stopAndExport"
                 : style_ == Style::deviceCenter    ? "diagnostics.captureProblemEvidence.short"
                                                    : "diagnostics.captureProblemEvidence",
                 reproducing ? "stop.circle" : "record.circle",
                 localizedString(reproducing ? "diagnostics.stopAndExport.help"
                                             : "diagnostics.captureProblemEvidence.tooltip",
                                 AppLanguages::current())};
  Button exportButton{Action::exportPackage, "diagnostics.exportPackage", "archivebox", ""};
  Button copy{Action::copyInformation, "diagnostics.copyInformation", "doc.on.doc", ""};
  Button clear{Action::clearData, "diagnostics.clearData", "trash", ""};
  if (style_ == Style::deviceCenter) return {capture, exportButton, copy, clear};
  return {copy, exportButton, capture, clear};
}

std::optional<DiagnosticsToolsModel::StatusLine> DiagnosticsToolsModel::statusLine() const {
  if (style_ != Style::detailed) return std::nullopt;
  if (store_.isReproducing().value()) {
    return StatusLine{localizedString("diagnostics.captureProblemEvidence.recording"), "record.circle.fill",
                      StatusLine::Tone::orange};
  }
  if (!store_.isAvailable().value()) {
    return StatusLine{localizedString("diagnostics.unavailable"), std::nullopt, StatusLine::Tone::orange};
  }
  if (const auto event = store_.latestCriticalEvent().value()) {
    // The code is shown verbatim, never looked up.
    return StatusLine{localizedString("diagnostics.recentIssue") + " " + std::string(rawValue(event->code())),
                      std::nullopt, StatusLine::Tone::orange};
  }
  if (feedbackKey_) return StatusLine{localizedString(*feedbackKey_), std::nullopt, StatusLine::Tone::secondary};
  return std::nullopt;
}

void DiagnosticsToolsModel::press(Action action) {
  switch (action) {
    case Action::capture: toggleCapture(); break;
    case Action::exportPackage: exportPackage(); break;
    case Action::copyInformation: copyInformation(); break;
    case Action::clearData: requestClear(); break;
  }
}

void DiagnosticsToolsModel::toggleCapture() {
  if (!store_.isReproducing().value()) {
    shouldPromptToExportCapture_ = true;
    feedbackKey_.reset();
    store_.startReproduction(true);
    changed();
    return;
  }
  // Cleared before stopping, so the end observer does not take this stop for a time-out.
  shouldPromptToExportCapture_ = false;
  store_.stopReproduction(false);
  exportPackage();
}

void DiagnosticsToolsModel::exportPackage() {
  std::filesystem::path zip;
  try {
    zip = SupportBundleController::buildBundle(ports_.bundleContext());
  } catch (...) {
    setFeedback("diagnostics.exportFailed");
    return;
  }
  const auto place = ports_.chooseExportPlace ? ports_.chooseExportPlace(zip.filename().string()) : std::nullopt;
  if (!place) {
    setFeedback(std::nullopt);
    return;
  }
  try {
    SupportBundleController::exportBundle(zip, *place);
  } catch (...) {
    setFeedback("diagnostics.exportFailed");
    return;
  }
  setFeedback("diagnostics.exported");
}

void DiagnosticsToolsModel::copyInformation() {
  SupportBundleContext context = ports_.bundleContext();
  platform::Pasteboard& pasteboard = context.host.pasteboard();
  pasteboard.clearContents();
  SupportBundleController::refreshDiagnosticCapabilities(context.model, store_);
  const auto snapshot = store_.snapshot();
  pasteboard.setString(
      SupportBundleController::summaryText(context.model, store_.isReproducing().value(), snapshot, store_.appInfo()));
  setFeedback("diagnostics.copied");
}

void DiagnosticsToolsModel::confirmClear() {
  showClearConfirmation_ = false;
  store_.clearAll();
  if (ports_.resetDeviceLog) ports_.resetDeviceLog();
  setFeedback("diagnostics.cleared");
}

}  // namespace corvane
