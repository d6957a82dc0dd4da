#include "platform/sim/SimulatedHost.h"

namespace corvane::sim {

SimulatedHost::SimulatedHost() : SimulatedHost(Options{}) {}

SimulatedHost::SimulatedHost(Options options)
    : applicationIdentifier_(std::move(options.applicationIdentifier)),
      dispatch_(options.uptime, options.date),
      defaultsStore_(options.defaultsStore ? std::move(options.defaultsStore) : std::make_shared<MemoryDefaultsStore>()) {
  dispatch_.setLogger(platform::Logger(log_, applicationIdentifier_, "Dispatch"));
  const auto& root = folder_.path();
  paths_ = platform::Paths{.home = root / "home",
                           .applicationSupport = root / "data",
                           .configuration = root / "config",
                           .downloads = root / "home" / "Downloads",
                           .temporary = root / "tmp"};
  for (const auto& p : {paths_.home, paths_.applicationSupport, paths_.configuration, paths_.downloads, paths_.temporary})
    std::filesystem::create_directories(p);
  defaults_ = std::make_unique<platform::UserDefaultsService>(applicationIdentifier_, defaultsStore_);

  // --- desktop services: the program runs as its own process; no application is frontmost yet.
  workspace_ = std::make_unique<SimWorkspace>(
      dispatch_.mainQueue(),
      platform::RunningApplication{.processIdentifier = options.processIdentifier,
                                   .bundleIdentifier = applicationIdentifier_,
                                   .localizedName = "Corvane",
                                   .bundleURL = paths_.home / "Applications" / "Corvane.app",
                                   .executableURL = paths_.home / "Applications" / "Corvane.app" / "Corvane",
                                   .launchDate = dispatch_.clock().now(),
                                   .activationPolicy = platform::ActivationPolicy::accessory,
                                   .isTerminated = false});
  // --- end desktop services
  // --- Event system ---
  eventSystem_ = std::make_unique<sim::EventSystem>(dispatch_.clock(), dispatch_.mainQueue(), options.processIdentifier);
  // --- Accessibility and window server: empty until a test adds applications or a fixture ---
  desktop_ = std::make_unique<SimDesktop>(dispatch_, displays_, permissions_, workspace_.get());
  desktop_->attach(*eventSystem_);
  // --- crash reporting ---
  crashReportUploader_ = std::make_unique<SimCrashReportUploader>(dispatch_.mainQueue());
  // --- software updates ---
  updater_ = std::make_unique<SimUpdater>(dispatch_.mainQueue());
}

SimulatedHost::~SimulatedHost() = default;

}  // namespace corvane::sim
