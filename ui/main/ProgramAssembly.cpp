// --- application model (before Qt's headers: Qt's `slots` macro)
#include "app/desktop/OwnWindowPublisher.h"
#include "app/profile/ApplicationIcons.h"
#include "app/shell/AppModel.h"
#include "app/shell/ProgramLaunch.h"
#include "app/shell/UpdateController.h"
#include "core/foundation/Localization.h"
#include "ui/common/ResourceBundle.h"
#include "ui/editor/MappingEditorFactory.h"
#include "ui/editor/QtMacroRecordingEnvironment.h"
#include "ui/hud/ProgramHUDWindows.h"
#include "ui/panels/WindowPanelSessionPresenter.h"
#include "ui/settings/SettingsRootView.h"
#include "ui/settingswindow/SettingsWindowPages.h"
#include "ui/shell/ApplicationDelegate.h"
#include "ui/shell/ApplicationQuit.h"
#include "ui/shell/OwnApplicationWindows.h"
#include "ui/trackpad/TrackpadFeedbackPanelWindow.h"
#include "ui/windows/ResizeCornerFeedbackWindow.h"
// --- end application model

#include "ui/main/ProgramAssembly.h"

#include <QLocale>
#include <QSysInfo>

#include <optional>

// --- diagnostics
#include "app/diagnostics/CrashReportingController.h"
#include "app/diagnostics/DiagnosticStore.h"
#include "core/vocabulary/StoredSettingKeys.h"
// --- end diagnostics

namespace corvane::ui {

// Declared in the order they are built; they go in the reverse order.
struct ProgramAssembly::Objects {
  std::optional<CrashReportingController> crashReporting;
  std::optional<UpdateController> updates;
  std::optional<WindowPanelSessionPresenter> windowPanels;
  std::optional<ResizeCornerFeedbackWindow> resizeBracket;
  std::optional<TrackpadPlacementPreviewWindows> trackpadPreviews;
  ApplicationDelegate* settingsOpener = nullptr;
  std::optional<OwnApplicationWindows> ownWindows;
  std::optional<OwnWindowPublisher> ownWindowList;
  std::optional<QtMacroRecordingEnvironment> macroRecordingEnvironment;
  std::optional<MacroRecorder> macroRecorder;
  std::optional<AppModel> model;
  std::optional<ProgramHUDWindows> hudWindows;
  std::optional<SettingsWindowPages> windowPages;
  std::optional<ApplicationDelegate> delegate;
};

ProgramAssembly::ProgramAssembly(platform::Host& host, Build build) : objects_(std::make_unique<Objects>()) {
  Objects& o = *objects_;
  // --- application model: texts in the interface language, then the one-time import of the
  // former edition's defaults, before anything reads them
  Localization::install(
      LanguageSource{[&host] { return host.defaults().standard().string(StoredSettingKeys::kLanguage); },
                     [] {
                       std::vector<std::string> languages;
                       for (const QString& l : QLocale::system().uiLanguages()) languages.push_back(l.toStdString());
                       return languages;
                     },
                     [] { return QLocale::system().name().toStdString(); }},
      resourceBundle());
  importLegacyDefaults(host.defaults(), host.defaults().standard());
  // The one cache of application icons every page asks.
  ApplicationIconCache::install(host.workspace());
  // --- end application model
  // --- diagnostics: crash reporting only with the user's consent
  const DiagnosticAppInfo appInfo{build.version, build.buildNumber, false};
  o.crashReporting.emplace(
      host, CrashReportingConfiguration{
                build.crashReportEndpoint, appInfo,
                DiagnosticStore::defaultRootFolder(host.paths().applicationSupport, false) / "Crashes"});
  o.crashReporting->startFromStoredPreference();
  // --- end diagnostics
  // --- application model: the one update controller (the feed of the chosen channel; the
  // system's package manager installs)
  o.updates.emplace(host, UpdateController::Configuration{build.version, build.buildNumber, std::nullopt, false, true});
  // The window panels and the resize bracket the model's window management draws with.
  o.windowPanels.emplace(host.displays(), [&host] { return host.workspace().accessibilityDisplayShouldReduceMotion(); });
  o.resizeBracket.emplace();
  o.trackpadPreviews.emplace(host.displays());
  // The program's own windows, for window commands and context actions over them.
  o.ownWindows.emplace([&o] {
    if (o.settingsOpener) o.settingsOpener->openSettingsWindow();
  });
  // The window server lists them as any application's, where it does not see them itself.
  o.ownWindowList.emplace(host, *o.ownWindows);
  AppModel::Options modelOptions;
  modelOptions.collaborators.ownApplication = &*o.ownWindows;
  modelOptions.collaborators.windowPanelPresenter = &*o.windowPanels;
  modelOptions.collaborators.windowResizeFeedback = &*o.resizeBracket;
  modelOptions.collaborators.makeTrackpadFeedbackPanel = [] { return std::make_unique<TrackpadFeedbackPanelWindow>(); };
  modelOptions.collaborators.trackpadPlacementPreviews = &*o.trackpadPreviews;
  // The one macro recorder, over the program's windows; the model and every editor share it.
  o.macroRecordingEnvironment.emplace();
  o.macroRecorder.emplace(host, *o.macroRecordingEnvironment);
  modelOptions.collaborators.macroRecorder = &*o.macroRecorder;
  modelOptions.version = build.version;
  modelOptions.buildNumber = build.buildNumber;
  o.model.emplace(host, std::move(modelOptions));
  AppModel& model = *o.model;
  // The heads-up windows the model's feedback draws with (zoom, volume, motion scroll, window
  // results); they go before the model.
  o.hudWindows.emplace(model, host.displays());
  GeneralSettingsModel::Services generalSettings;
  generalSettings.updates = &*o.updates;
  generalSettings.hasUpdateKey = true;
  generalSettings.crashReporting = &*o.crashReporting;
  generalSettings.build.shortVersion = build.version;
  generalSettings.build.buildNumber = build.buildNumber;
  generalSettings.build.operatingSystem = QSysInfo::prettyProductName().toStdString();
  generalSettings.pasteboard = &host.pasteboard();
  generalSettings.quit = [] { quitApplication(); };
  auto content = std::make_unique<MainSettingsContent>(
      host, model,
      [&o] {
        if (o.settingsOpener) o.settingsOpener->restart();
      },
      std::move(generalSettings));
  content->openSettingsWindow = [&o] {
    if (o.settingsOpener) o.settingsOpener->openSettingsWindow();
  };
  // The pages other areas draw, plugged into the window's slots (they outlive the window).
  o.windowPages.emplace(host, model, content->generalServices());
  o.windowPages->install(content->pages());
  // Every mapping editor records with the one recorder and edits the store's macro library.
  o.windowPages->editors().services().macroRecorder = &*o.macroRecorder;
  o.windowPages->editors().services().store = &model.store();
  o.delegate.emplace(host, model, std::move(content));
  o.settingsOpener = &*o.delegate;
  o.delegate->launch();
  // --- end application model
}

ProgramAssembly::~ProgramAssembly() {
  // In the reverse order of building, as the program's scope ended them.
  Objects& o = *objects_;
  o.settingsOpener = nullptr;
  o.delegate.reset();
  o.windowPages.reset();
  o.hudWindows.reset();
  o.model.reset();
  o.macroRecorder.reset();
  o.macroRecordingEnvironment.reset();
  o.ownWindowList.reset();
  o.ownWindows.reset();
  o.trackpadPreviews.reset();
  o.resizeBracket.reset();
  o.windowPanels.reset();
  o.updates.reset();
  o.crashReporting.reset();
}

AppModel& ProgramAssembly::model() { return *objects_->model; }

ApplicationDelegate& ProgramAssembly::delegate() { return *objects_->delegate; }

}  // namespace corvane::ui
