#include "platform/live/LiveMediaKeys.h"

#include "platform/live/LiveInput.h"

namespace corvane::live {

bool LiveMediaKeys::isAvailable() const { return input_ && input_->postsEvents(); }

bool LiveMediaKeys::post(platform::EventFlags flags, const platform::SystemDefinedData& data) {
  if (!isAvailable()) return false;
  platform::Event event(platform::EventType::systemDefined);
  event.setFlags(flags);
  event.setSystemDefined(data);
  return input_->post(event);
}

}  // namespace corvane::live
