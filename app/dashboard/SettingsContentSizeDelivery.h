#pragma once
// Delivers a view's measured size to its owner, which sizes a window or a popover from it: a
// burst of size changes during layout costs one queued delivery, of the latest size, and the size
// delivered last is not delivered again until the view has disappeared (`reset`).
//
// `report` may be called from any thread; deliveries run on the main queue, one at a time,
// outside the lock, so the receiver may report again. A block still queued when the object goes
// does nothing.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "core/foundation/Geometry.h"

namespace corvane {
namespace platform {
class DispatchQueue;
}

class SettingsContentSizeDelivery final : public std::enable_shared_from_this<SettingsContentSizeDelivery> {
 public:
  using Receiver = std::function<void(Size)>;

  static std::shared_ptr<SettingsContentSizeDelivery> make(platform::DispatchQueue& mainQueue);
  SettingsContentSizeDelivery(const SettingsContentSizeDelivery&) = delete;
  SettingsContentSizeDelivery& operator=(const SettingsContentSizeDelivery&) = delete;

  // Sizes that are not finite or not above 0 in both directions are ignored. A pending size is
  // replaced, its receiver released without being called.
  void report(Size size, Receiver receiver);
  // Runs on the main queue: hands the pending size (if any) to its receiver.
  void deliverPending();
  // The view disappeared: the pending size is dropped and the last delivered one forgotten. A
  // block already queued stays queued and carries only what is reported after this.
  void reset();

 private:
  explicit SettingsContentSizeDelivery(platform::DispatchQueue& mainQueue) : mainQueue_(mainQueue) {}

  platform::DispatchQueue& mainQueue_;
  std::mutex lock;
  std::optional<std::pair<Size, Receiver>> pending;
  bool scheduled = false;
  std::optional<Size> lastDelivered;
};

}  // namespace corvane
