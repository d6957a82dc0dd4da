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
}

SimulatedHost::~SimulatedHost() = default;

}  // namespace corvane::sim
