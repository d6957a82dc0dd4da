#include "app/system/ExternalDisplayBrightnessController.h"
#include "core/foundation/ReverseDNSPrefix.h"

namespace corvane {

namespace ExternalDisplayBrightnessDetail {
std::string brightnessQueueLabel(const std::string& identifier) {
  return reverseDNSPrefix(identifier) + ".external-display-brightness";
}
}  // namespace ExternalDisplayBrightnessDetail

ExternalDisplayBrightnessController::ExternalDisplayBrightnessController(platform::Host& host)
    : host_(host),
      logger_(host.logger("ExternalDisplayBrightness")),
      ddcQueue(host.dispatch().makeSerialQueue(
          ExternalDisplayBrightnessDetail::brightnessQueueLabel(host.applicationIdentifier()))) {}

DisplayBrightnessRoutingPlan ExternalDisplayBrightnessController::planTarget(
    std::optional<DisplayBrightnessTarget> target, Point pointer) const {
  const auto& displays = host_.displays();
  std::vector<DisplayBrightnessDisplay> list;
  std::optional<uint32_t> underPointer;
  if (auto active = displays.activeDisplayList()) {
    for (platform::DisplayID id : *active) {
      list.push_back({id, displays.displayIsBuiltin(id)});
      if (!underPointer && displays.displayBounds(id).contains(pointer)) underPointer = id;
    }
  }
  return DisplayBrightnessRouter::plan(target, underPointer, list);
}

void ExternalDisplayBrightnessController::logExternalUnavailable() const {
  logger_.notice("External DDC brightness is unavailable on this architecture");
}

}  // namespace corvane
