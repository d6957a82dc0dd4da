#include "app/dashboard/SettingsContentSizeDelivery.h"

#include <cmath>

#include "platform/Dispatch.h"

namespace corvane {

std::shared_ptr<SettingsContentSizeDelivery> SettingsContentSizeDelivery::make(platform::DispatchQueue& mainQueue) {
  std::shared_ptr<SettingsContentSizeDelivery> delivery(new SettingsContentSizeDelivery(mainQueue));
  delivery->self_ = delivery;
  return delivery;
}

void SettingsContentSizeDelivery::report(Size size, Receiver receiver) {
  if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0 || size.height <= 0) return;
  {
    std::scoped_lock guard(lock);
    if (!pending && lastDelivered == size) return;
    // A replaced receiver is released without being called.
    pending = std::make_pair(size, std::move(receiver));
    if (scheduled) return;
    scheduled = true;
  }
  std::weak_ptr<SettingsContentSizeDelivery> weak = self_;
  mainQueue_.async([weak] {
    if (const auto delivery = weak.lock()) delivery->deliverPending();
  });
}

void SettingsContentSizeDelivery::deliverPending() {
  std::optional<std::pair<Size, Receiver>> taken;
  {
    std::scoped_lock guard(lock);
    taken = std::move(pending);
    pending.reset();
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
    dropped = std::move(pending);
    pending.reset();
    lastDelivered.reset();
  }
  // The dropped receiver is destroyed here, outside the lock.
}

}  // namespace corvane
