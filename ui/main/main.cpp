// The corvane program: makes sure it is the user's one running program (a later start brings
// the running one's settings window up and ends), builds the live host, copies the former
// edition's defaults once, applies the crash-reporting consent, builds the application model
// and its delegate (status item and settings window), runs the Qt application until it is told
// to quit (from the program, or by SIGINT/SIGTERM), and shuts the model down once.

// --- application model (before Qt's headers: Qt's `slots` macro)
#include "app/shell/AppModel.h"
#include "app/shell/ProgramShutdown.h"
#include "ui/main/ProgramAssembly.h"
#include "ui/shell/ApplicationDelegate.h"
#include "ui/shell/ApplicationQuit.h"
// --- end application model

#include <QApplication>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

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
    // The interface language, the former edition's defaults, crash reporting with consent, the
    // update controller, the model and its collaborators, and the delegate, launched.
    corvane::ui::ProgramAssembly program(host, {CORVANE_VERSION, CORVANE_BUILD_NUMBER, CORVANE_CRASH_REPORT_ENDPOINT});
    corvane::AppModel& model = program.model();
    corvane::ui::ApplicationDelegate& delegate = program.delegate();
    // Restart and Finish Setup start the new program while this one runs: it must find this
    // one leaving, and wait for it, rather than hand itself over.
    delegate.onRelaunching = [&instance](bool relaunching) { instance.setLeaving(relaunching); };
    // A later start of the program brings this one's settings window up (as reopening does).
    instance.setActivationHandler([&delegate, &logger] {
      logger.info("Started again: the settings window comes up");
      delegate.openSettingsWindow();
    });
    if (!QSystemTrayIcon::isSystemTrayAvailable()) logger.notice("No system tray: the status item is not shown");
    if (exitAfterLaunch) host.dispatch().mainQueue().async([] { corvane::ui::quitApplication(); });
    if (restartAfterLaunch) host.dispatch().mainQueue().async([&delegate] { delegate.restart(); });
    status = QApplication::exec();
    instance.setLeaving(true);
    // The devices go back to the desktop first: from here on, what they send reaches it from them,
    // not through a program that is busy ending.
    host.eventSystem().giveInputBack();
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
