// The corvane program: makes sure it is the user's one running program (a later start brings
// the running one's settings window up and ends), builds the live host, copies the former
// edition's defaults once, applies the crash-reporting consent, builds the application model
// and its delegate (status item and settings window), runs the Qt application until it is told
// to quit (from the program, or by SIGINT/SIGTERM), and shuts the model down once.

// --- application model (before Qt's headers: Qt's `slots` macro)
#include "app/shell/AppModel.h"
#include "app/shell/ProgramLaunch.h"
#include "app/shell/ProgramShutdown.h"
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

#include <QApplication>
#include <QLocale>
#include <QSocketNotifier>
#include <QSysInfo>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/live/LiveHost.h"
#include "platform/live/MainQueueTurning.h"
#include "platform/live/SingleInstance.h"
// --- diagnostics
#include "app/diagnostics/CrashReportingController.h"
#include "app/diagnostics/DiagnosticStore.h"
// --- end diagnostics

namespace {

constexpr const char* kUsage =
    "Usage: corvane [--version] [--exit-after-launch | --restart-after-launch] [Qt options]\n"
    "  --version               print the version and exit\n"
    "  --exit-after-launch     start, run the event loop once and exit (a smoke test)\n"
    "  --restart-after-launch  start, then restart once as the status menu's Restart does (a smoke test)\n"
    "Corvane runs once per user: starting it again brings up the running one's settings window.\n";

// How long a start waits for the running program to answer or, when that one is leaving (a
// restart, a quit), to be gone. Its shutdown has bounds of its own well within this.
constexpr std::chrono::seconds kInstanceWait{45};

// Signals reach the event loop through a pipe: the handler only writes one byte.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool hasPlatformArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform" || arg.starts_with("-platform=")) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version") {
      std::printf("Corvane %s\n", CORVANE_VERSION);
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }

  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM") && !hasPlatformArgument(argc, argv)) {
    std::fputs("Corvane: no display found (DISPLAY and WAYLAND_DISPLAY are not set); using Qt's offscreen platform.\n",
               stderr);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }

  QApplication application(argc, argv);  // takes its own options out of argv
  QApplication::setApplicationName("Corvane");
  QApplication::setApplicationVersion(CORVANE_VERSION);
  QApplication::setQuitOnLastWindowClosed(false);  // a background utility: windows come and go

  bool exitAfterLaunch = false;
  bool restartAfterLaunch = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--exit-after-launch") {
      exitAfterLaunch = true;
    } else if (arg == "--restart-after-launch") {
      restartAfterLaunch = true;
    } else {
      std::fprintf(stderr, "corvane: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }

  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("corvane: cannot set up signal handling");
    return 1;
  }
  QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &application, [] {
    char byte;
    while (::read(signalPipe[0], &byte, 1) > 0) {
    }
    corvane::ui::quitApplication();
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  // One program per user, and it outlives everything below: the lock goes only once the
  // devices are given back.
  corvane::live::SingleInstance instance(corvane::live::SingleInstance::runtimeFolder(),
                                         corvane::live::kApplicationIdentifier);
  switch (instance.claim(kInstanceWait)) {
    case corvane::live::SingleInstance::Claim::handedOver:
      std::puts("Corvane is already running: its settings window was brought up.");
      return 0;
    case corvane::live::SingleInstance::Claim::failed:
      std::fprintf(stderr, "corvane: %s\n", instance.problem().c_str());
      return 1;
    case corvane::live::SingleInstance::Claim::primary:
      break;
  }
  // A start that comes while this one quits waits for it to be gone.
  QObject::connect(&application, &QCoreApplication::aboutToQuit, [&instance] { instance.setLeaving(true); });

  int status = 0;
  {
    corvane::live::LiveHost host;
    const auto logger = host.logger("Application");
    logger.info(std::string("Corvane ") + CORVANE_VERSION + " started");
    if (!instance.problem().empty()) logger.notice(instance.problem());
    instance.setWaitingStartHandler([&logger] { logger.info("Started again while ending: the new start waits"); });
    // --- application model: texts in the interface language, then the one-time import of the
    // former edition's defaults, before anything reads them
    corvane::Localization::install(
        corvane::LanguageSource{
            [&host] { return host.defaults().standard().string("settings.language"); },
            [] {
              std::vector<std::string> languages;
              for (const QString& l : QLocale::system().uiLanguages()) languages.push_back(l.toStdString());
              return languages;
            },
            [] { return QLocale::system().name().toStdString(); }},
        corvane::ui::resourceBundle());
    corvane::importLegacyDefaults(host.defaults(), host.defaults().standard());
    // --- end application model
    // --- diagnostics: crash reporting only with the user's consent
    const corvane::DiagnosticAppInfo appInfo{CORVANE_VERSION, CORVANE_BUILD_NUMBER, false};
    corvane::CrashReportingController crashReporting(
        host, {CORVANE_CRASH_REPORT_ENDPOINT, appInfo,
               corvane::DiagnosticStore::defaultRootFolder(host.paths().applicationSupport, false) / "Crashes"});
    crashReporting.startFromStoredPreference();
    // --- end diagnostics
    // --- application model: the one update controller (the feed of the chosen channel; the
    // system's package manager installs)
    corvane::UpdateController updates(host, {CORVANE_VERSION, CORVANE_BUILD_NUMBER, std::nullopt, false, true});
    // --- end application model
    // --- application model: the model (which keeps the event log), then its delegate
    // The window panels and the resize bracket the model's window management draws with.
    corvane::ui::WindowPanelSessionPresenter windowPanels(
        host.displays(), [&host] { return host.workspace().accessibilityDisplayShouldReduceMotion(); });
    corvane::ui::ResizeCornerFeedbackWindow resizeBracket;
    corvane::ui::TrackpadPlacementPreviewWindows trackpadPreviews(host.displays());
    // The program's own windows, for window commands and context actions over them.
    corvane::ui::ApplicationDelegate* settingsOpener = nullptr;
    corvane::ui::OwnApplicationWindows ownWindows([&settingsOpener] {
      if (settingsOpener) settingsOpener->openSettingsWindow();
    });
    corvane::AppModel::Options modelOptions;
    modelOptions.collaborators.ownApplication = &ownWindows;
    modelOptions.collaborators.windowPanelPresenter = &windowPanels;
    modelOptions.collaborators.windowResizeFeedback = &resizeBracket;
    modelOptions.collaborators.makeTrackpadFeedbackPanel = [] {
      return std::make_unique<corvane::ui::TrackpadFeedbackPanelWindow>();
    };
    modelOptions.collaborators.trackpadPlacementPreviews = &trackpadPreviews;
    // The one macro recorder, over the program's windows; the model and every editor share it.
    corvane::ui::QtMacroRecordingEnvironment macroRecordingEnvironment;
    corvane::MacroRecorder macroRecorder(host, macroRecordingEnvironment);
    modelOptions.collaborators.macroRecorder = &macroRecorder;
    modelOptions.version = CORVANE_VERSION;
    modelOptions.buildNumber = CORVANE_BUILD_NUMBER;
    corvane::AppModel model(host, std::move(modelOptions));
    // The heads-up windows the model's feedback draws with (zoom, volume, motion scroll, window
    // results); they go before the model.
    corvane::ui::ProgramHUDWindows hudWindows(model, host.displays());
    corvane::GeneralSettingsModel::Services generalSettings;
    generalSettings.updates = &updates;
    generalSettings.hasUpdateKey = true;
    generalSettings.crashReporting = &crashReporting;
    generalSettings.build.shortVersion = CORVANE_VERSION;
    generalSettings.build.buildNumber = CORVANE_BUILD_NUMBER;
    generalSettings.build.operatingSystem = QSysInfo::prettyProductName().toStdString();
    generalSettings.pasteboard = &host.pasteboard();
    generalSettings.quit = [] { corvane::ui::quitApplication(); };
    auto content = std::make_unique<corvane::ui::MainSettingsContent>(
        host, model,
        [&settingsOpener] {
          if (settingsOpener) settingsOpener->restart();
        },
        std::move(generalSettings));
    content->openSettingsWindow = [&settingsOpener] {
      if (settingsOpener) settingsOpener->openSettingsWindow();
    };
    // The pages other areas draw, plugged into the window's slots (they outlive the window).
    corvane::ui::SettingsWindowPages windowPages(host, model, content->generalServices());
    windowPages.install(content->pages());
    // Every mapping editor records with the one recorder and edits the store's macro library.
    windowPages.editors().services().macroRecorder = &macroRecorder;
    windowPages.editors().services().store = &model.store();
    corvane::ui::ApplicationDelegate delegate(host, model, std::move(content));
    settingsOpener = &delegate;
    // Restart and Finish Setup start the new program while this one runs: it must find this
    // one leaving, and wait for it, rather than hand itself over.
    delegate.onRelaunching = [&instance](bool relaunching) { instance.setLeaving(relaunching); };
    delegate.launch();
    // A later start of the program brings this one's settings window up (as reopening does).
    instance.setActivationHandler([&delegate, &logger] {
      logger.info("Started again: the settings window comes up");
      delegate.openSettingsWindow();
    });
    if (!QSystemTrayIcon::isSystemTrayAvailable()) logger.notice("No system tray: the status item is not shown");
    // --- end application model
    if (exitAfterLaunch) host.dispatch().mainQueue().async([] { corvane::ui::quitApplication(); });
    if (restartAfterLaunch) host.dispatch().mainQueue().async([&delegate] { delegate.restart(); });
    status = QApplication::exec();
    instance.setLeaving(true);
    // --- application model: the one shutdown, with the main queue still turning so the device
    // sessions stop and the restores end before anything is destroyed; the end of the run
    // reaches the file before the process ends
    if (!corvane::shutDownAfterMainLoop(model, corvane::live::runMainQueueUntil))
      logger.notice("Shutdown went on before every device session had stopped");
    // --- end application model
    logger.info("stopped");
    instance.setActivationHandler({});
    instance.setWaitingStartHandler({});
  }
  return status;
}
