#pragma once
// The live viewer finder of the rotation adapter: through Accessibility, an image viewer
// (a photo viewer or lightbox) in the window under the pointer, with its rotate buttons. The
// whole search stays within 0.08 s (each request 0.025 s), at most 24 elements up from the hit
// element and 160 elements scanned in the window; anything unexpected gives no viewer, and the
// gesture then goes out as native rotation events.

#include <optional>
#include <string>
#include <string_view>

#include "app/actions/ApplicationRotationAdapter.h"
#include "platform/Accessibility.h"

namespace corvane::platform {
class Host;
}

namespace corvane {

class ImageViewerRotationResolver final {
 public:
  static constexpr double kMessagingTimeout = 0.025;
  static constexpr double kSearchBudget = 0.08;
  static constexpr int kMaximumAncestors = 24;
  static constexpr int kMaximumScanned = 160;
  static constexpr size_t kMaximumQueueToGrow = 319;
  static constexpr size_t kMaximumChildren = 160;

  explicit ImageViewerRotationResolver(platform::Host& host) : host_(host) {}

  // The viewer under a point (top-left space); none when there is none to be found in time.
  std::optional<ApplicationRotationTarget> resolve(Point point);
  // The adapter's resolver over this host.
  static ApplicationRotationAdapter::Resolver resolver(platform::Host& host);

  // A label as compared: lower-cased, without white space and punctuation ("Rotate Left" is
  // "rotateleft").
  static std::string normalizedLabel(std::string_view label);

 private:
  // Every request first gives its reference the resolver's messaging time-out.
  static platform::AXValue read(platform::Host& host, const platform::AXUIElementRef& element,
                                std::string_view attribute);
  // Presses a viewer button while its window still exists and the button is enabled.
  static bool press(platform::Host& host, const platform::AXUIElementRef& button,
                    const platform::AXUIElementRef& window);

  platform::Host& host_;
};

}  // namespace corvane
