// The corvane program: builds the live host, copies the former edition's defaults once,
// applies the crash-reporting consent, builds the application model and its delegate (status
// item and settings window), runs the Qt application until it is told to quit (from the
// program, or by SIGINT/SIGTERM), and shuts the model down once.

// --- application model (before Qt's headers: Qt's `slots` macro)
#include "app/shell/AppModel.h"
#include "app/shell/ProgramShutdown.h"
#include "ui/main/ProgramAssembly.h"
#include "ui/shell/ApplicationQuit.h"
// --- end application model

#include <QApplication>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/live/LiveHost.h"
#include "platform/live/MainQueueTurning.h"

namespace {

constexpr const char* kUsage =
    "Usage: corvane [--version] [--exit-after-launch] [Qt options]\n"
    "  --version            print the version and exit\n"
    "  --exit-after-launch  start, run the event loop once and exit (a smoke test)\n";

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
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--exit-after-launch") {
      exitAfterLaunch = true;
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

  int status = 0;
  {
    corvane::live::LiveHost host;
    const auto logger = host.logger("Application");
    logger.info(std::string("Corvane ") + CORVANE_VERSION + " started");
    // The interface language, the former edition's defaults, crash reporting with consent, the
    // update controller, the model and its collaborators, and the delegate, launched.
    corvane::ui::ProgramAssembly program(host, {CORVANE_VERSION, CORVANE_BUILD_NUMBER, CORVANE_CRASH_REPORT_ENDPOINT});
    corvane::AppModel& model = program.model();
    if (!QSystemTrayIcon::isSystemTrayAvailable()) logger.notice("No system tray: the status item is not shown");
    if (exitAfterLaunch) host.dispatch().mainQueue().async([] { corvane::ui::quitApplication(); });
    status = QApplication::exec();
    // --- application model: the one shutdown, with the main queue still turning so the device
    // sessions stop and the restores end before anything is destroyed; the end of the run
    // reaches the file before the process ends
    if (!corvane::shutDownAfterMainLoop(model, corvane::live::runMainQueueUntil))
      logger.notice("Shutdown went on before every device session had stopped");
    // --- end application model
    logger.info("stopped");
  }
  return status;
}
