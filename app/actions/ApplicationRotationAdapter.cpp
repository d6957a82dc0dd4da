#include "app/actions/ApplicationRotationAdapter.h"

namespace corvane {

void ApplicationRotationAdapter::apply(int64_t phase, double degrees, Point location, double time,
                                       const NativePoster& postNative) {
  if (phase == 1) {
    target_ = resolve_ ? resolve_(location) : std::nullopt;
    steps_ = ApplicationRotationSteps{};
    nativeSession_ = !target_.has_value();
  } else if (phase == 4 || phase == 8) {
    if (nativeSession_) postNative(phase, 0);
    nativeSession_ = false;
    target_.reset();
    steps_ = ApplicationRotationSteps{};
    return;
  }
  if (target_) {
    const auto step = steps_.consume(degrees, time);
    if (!step) return;
    // A failed press drops the viewer; the rest of the gesture does nothing.
    if (!target_->rotate(*step)) target_.reset();
    return;
  }
  if (nativeSession_) postNative(phase, degrees);
}

}  // namespace corvane
