#pragma once
// Delivers a view's measured size to its owner (which sizes a window or popover from it): a
// burst of size changes during layout costs one queued delivery, of the latest size, and the size
// delivered last is not delivered again until the view has disappeared (`reset`).
//
// `report` may be called from any thread; deliveries run on the main queue, one at a time,
// outside the lock, so the receiver may report again.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/foundation/Geometry.h"

namespace corvane {
namespace platform {
class DispatchQueue;
}

class SettingsContentSizeDelivery final {
 public:
  using Receiver = std::function<void(Size)>;

  static std::shared_ptr<SettingsContentSizeDelivery> make(platform::DispatchQueue& mainQueue);
  SettingsContentSizeDelivery(const SettingsContentSizeDelivery&) = delete;
  SettingsContentSizeDelivery& operator=(const SettingsContentSizeDelivery&) = delete;

  // Sizes that are not finite or not above 0 in both directions are ignored.
  void report(Size size, Receiver receiver);
  // Runs on the main queue: hands the pending size (if any) to its receiver.
  void deliverPending();
  // The view disappeared: the pending size is dropped and the last delivered one forgotten.
  void reset();

 private:
  explicit SettingsContentSizeDelivery(platform::DispatchQueue& mainQueue) : mainQueue_(mainQueue) {}

  platform::DispatchQueue& mainQueue_;
  std::weak_ptr<SettingsContentSizeDelivery> self_;
  std::mutex lock;
  std::optional<std::pair<Size, Receiver>> pending;
  bool scheduled = false;
  std::optional<Size> lastDelivered;
};

}  // namespace corvane
