#include "app/desktop/OwnWindowPublisher.h"

namespace corvane {

OwnWindowPublisher::OwnWindowPublisher(platform::Host& host, OwnWindowSource& source)
    : host_(host), source_(source), pid_(host.workspace().currentApplication().processIdentifier) {
  publishNow();
  subscription_ = source_.observeOwnWindows([this] { publishNow(); });
}

void OwnWindowPublisher::publishNow() { host_.windowServer().publishOwnWindows(pid_, source_.ownWindows()); }

}  // namespace corvane
