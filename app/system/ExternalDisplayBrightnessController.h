#pragma once
// Routes a brightness step to the display a mapping names. The built-in display gets its
// brightness key; external displays have no control path here, so naming them only writes a
// log entry.

#include <optional>

#include "core/windows/DisplayBrightnessRouter.h"
#include "platform/Host.h"

namespace corvane {

class ExternalDisplayBrightnessController final {
 public:
  explicit ExternalDisplayBrightnessController(platform::Host& host);

  // `pointer` in global display coordinates (top-left space).
  DisplayBrightnessRoutingPlan planTarget(std::optional<DisplayBrightnessTarget> target, Point pointer) const;
  void logExternalUnavailable() const;

 private:
  platform::Host& host_;
  platform::Logger logger_;
  // The queue an external control path would use; created and left idle.
  std::shared_ptr<platform::DispatchQueue> queue_;
};

}  // namespace corvane
