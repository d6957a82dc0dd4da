// The update feed as it comes from the network: any bytes through the appcast reader of the live
// back-end, and what it reads through the update check, which picks the newest item of the
// channel and compares it with this build. A feed that reads without error never fails the check.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "app/shell/UpdateController.h"
#include "platform/live/LiveUpdater.h"
#include "platform/sim/SimulatedHost.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::UpdateFeedResult result =
      live::parseUpdateFeed(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (result.error != platform::UpdateFeedResult::Error::none && !result.items.empty()) std::abort();
  for (const auto& item : result.items) {
    if (item.version.empty() && item.shortVersion.empty()) std::abort();
  }

  for (UpdateChannel channel : {UpdateChannel::stable, UpdateChannel::beta}) {
    sim::SimulatedHost host;
    UpdateController controller(host, {"2.4.1", "310", std::nullopt, false, true});
    controller.setChannel(channel);
    host.updater().setResult(controller.feedURL(), result);
    controller.checkForUpdates();
    host.runDue();
    const UpdateCheckState state = controller.checkState.value();
    if (result.error == platform::UpdateFeedResult::Error::none && state.result == UpdateCheckResult::failed) std::abort();
    (void)controller.lastCheckResultText();
  }
  return 0;
}
