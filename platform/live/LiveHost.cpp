#include "platform/live/LiveHost.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/live/JsonFileDefaultsStore.h"
#include "platform/live/XdgPaths.h"

// --- desktop services
#include <unistd.h>

#include "platform/live/LiveChildProcesses.h"
#include "platform/live/LiveDisplays.h"
#include "platform/live/LiveLoginItems.h"
#include "platform/live/LivePasteboard.h"
#include "platform/live/LiveWorkspace.h"
// --- end desktop services

namespace corvane::live {

LiveHost::LiveHost() : LiveHost(Options{}) {}

LiveHost::LiveHost(Options options)
    : applicationIdentifier_(std::move(options.applicationIdentifier)),
      paths_(options.paths ? std::move(*options.paths) : xdgPaths(processEnvironment())),
      dispatch_(platform::Logger(log_, applicationIdentifier_, "Dispatch")) {
  auto store = std::make_shared<JsonFileDefaultsStore>(paths_.userDefaults(), logger("UserDefaults"));
  defaults_ = std::make_unique<platform::UserDefaultsService>(applicationIdentifier_, std::move(store));
  // Display links follow the refresh rate of the primary screen when there is one.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1.0)
      dispatch_.setDefaultFrameInterval(1.0 / screen->refreshRate());
  }

  // Event taps and posted events reach only the program's own taps here; the local event
  // monitor and the pointer are real.
  eventSystem_ = std::make_unique<LiveEventSystem>(dispatch_.clock(), dispatch_.mainQueue());

  // --- desktop services
  const bool hasGui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  const std::filesystem::path executable =
      options.executable ? *options.executable
                         : std::filesystem::path(QCoreApplication::applicationFilePath().toStdString());
  workspace_ = std::make_unique<LiveWorkspace>(
      dispatch_.mainQueue(),
      platform::RunningApplication{.processIdentifier = static_cast<int32_t>(::getpid()),
                                   .bundleIdentifier = applicationIdentifier_,
                                   .localizedName = options.displayName,
                                   .bundleURL = executable.parent_path(),
                                   .executableURL = executable,
                                   .launchDate = dispatch_.clock().now(),
                                   .activationPolicy = platform::ActivationPolicy::accessory,
                                   .isTerminated = false});
  childProcesses_ = std::make_unique<LiveChildProcesses>();
  loginItems_ = std::make_unique<LiveLoginItems>(paths_.configuration, applicationIdentifier_, options.displayName,
                                                 executable);
  if (hasGui) {
    displays_ = std::make_unique<LiveDisplays>();
    pasteboard_ = std::make_unique<LivePasteboard>();
  } else {
    displays_ = std::make_unique<sim::SimDisplays>();
    pasteboard_ = std::make_unique<sim::SimPasteboard>();
  }
  simulatedServices_ = {"event taps and posted events", "workspace applications and notifications", "audio", "haptic feedback", "alert sound",
                        "symbolic hot keys", "console session", "permissions"};
  if (!hasGui) {
    simulatedServices_.push_back("displays");
    simulatedServices_.push_back("pasteboard");
  }
  std::string line = "Simulated services (no counterpart on this machine): ";
  for (size_t i = 0; i < simulatedServices_.size(); ++i) line += (i ? ", " : "") + simulatedServices_[i];
  logger("Host").notice(line);
  // --- end desktop services
  // --- crash reporting ---
  crashReportUploader_ = std::make_unique<LiveCrashReportUploader>(dispatch_.mainQueue());
}

LiveHost::~LiveHost() = default;

}  // namespace corvane::live
