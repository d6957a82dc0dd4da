#include "app/dashboard/SettingsContentSizeDelivery.h"

#include <cmath>

#include "platform/Dispatch.h"

namespace corvane {

std::shared_ptr<SettingsContentSizeDelivery> SettingsContentSizeDelivery::make(platform::DispatchQueue& mainQueue) {
  return std::shared_ptr<SettingsContentSizeDelivery>(new SettingsContentSizeDelivery(mainQueue));
}

void SettingsContentSizeDelivery::report(Size size, Receiver receiver) {
  if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0 || size.height <= 0) return;
  std::optional<std::pair<Size, Receiver>> replaced;
  {
    std::scoped_lock guard(lock);
    if (!pending && lastDelivered == size) return;
    replaced = std::exchange(pending, std::make_pair(size, std::move(receiver)));
    if (scheduled) return;
    scheduled = true;
  }
  std::weak_ptr<SettingsContentSizeDelivery> weak = weak_from_this();
  mainQueue_.async([weak] {
    if (const auto delivery = weak.lock()) delivery->deliverPending();
  });
  // A replaced receiver is destroyed here, outside the lock, without being called.
}

void SettingsContentSizeDelivery::deliverPending() {
  std::optional<std::pair<Size, Receiver>> taken;
  {
    std::scoped_lock guard(lock);
    taken = std::exchange(pending, std::nullopt);
    scheduled = false;
    if (!taken) return;
    lastDelivered = taken->first;
  }
  if (taken->second) taken->second(taken->first);
}

void SettingsContentSizeDelivery::reset() {
  std::optional<std::pair<Size, Receiver>> dropped;
  {
    std::scoped_lock guard(lock);
    dropped = std::exchange(pending, std::nullopt);
    lastDelivered.reset();
  }
  // The dropped receiver is destroyed here, outside the lock, without being called.
}

}  // namespace corvane
