// Arbitrary raw input reports through everything that reads them: the control registry (with
// learned and tilt controls built from the input itself), the learning session and the wheel tilt
// evidence session, which hand verified controls back to the registry as the application does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/controls/PhysicalControlRegistry.h"
#include "core/controls/RawHIDLearningSession.h"
#include "core/controls/WheelTiltEvidenceSession.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool done() const { return at >= size; }
  uint8_t next() { return at < size ? data[at++] : 0; }
  std::vector<uint8_t> take(size_t n) {
    std::vector<uint8_t> out;
    while (n-- > 0 && at < size) out.push_back(data[at++]);
    return out;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  Reader in{data, size};
  const LogicalDeviceID devices[2] = {LogicalDeviceID("D"), LogicalDeviceID("E")};
  const HIDEndpointID endpoints[2] = {HIDEndpointID("V"), HIDEndpointID("W")};

  PhysicalControlRegistry registry;
  const int64_t samples = in.next() % 4;
  const double hold = (in.next() % 8) / 64.0;
  const int64_t changed = in.next() % 6;
  RawHIDLearningSession learning(RawHIDLearningPolicy(samples, hold, changed));
  WheelTiltEvidenceSession tilt;
  learning.begin(devices[0], in.next() & 1 ? std::optional(endpoints[0]) : std::nullopt);
  tilt.begin(devices[0], Date{0});

  // Two signatures from the input, offsets possibly negative or past any report.
  for (int i = 0; i < 2; ++i) {
    std::vector<RawControlChange> changes;
    for (int n = in.next() % 4; n > 0; --n) {
      changes.push_back(RawControlChange{static_cast<int8_t>(in.next()), in.next(), in.next(), in.next()});
    }
    RawControlSignature signature(endpoints[i], in.next() % 4, changes);
    if (i == 0) {
      registry.registerVerifiedRaw({devices[0], signature});
    } else {
      registry.registerVerifiedWheelTilt(devices[0], WheelTiltDirection::left, signature, "Tilt");
    }
  }

  double t = 0;
  while (!in.done()) {
    const uint8_t op = in.next();
    RawHIDObservation r{Uuid::random(), devices[(op >> 1) & 1], endpoints[op & 1], in.next() % 4, {}, 0};
    t += in.next() / 64.0;
    r.timestamp = t;
    r.bytes = in.take(in.next() % 49);

    registry.normalizedEvents(r);
    registry.normalizedEvent(r);
    if (auto update = learning.observe(r)) {
      if (auto* verified = std::get_if<RawHIDLearningUpdate::Verified>(&update->value)) {
        registry.registerVerifiedRaw(verified->control);
      }
    }
    if (auto update = tilt.observeIndependentVendorRaw(r)) (void)update->snapshot();
    if (op & 0x10) tilt.observeACPan(r.logicalDeviceID, static_cast<int8_t>(op));
    if (op & 0x20) {
      if (auto update = tilt.advance(Date{t})) {
        const WheelTiltEvidenceSnapshot& s = update->snapshot();
        if (s.verification == WheelTiltEvidenceVerification::verified && s.leftSignature && s.rightSignature) {
          registry.registerVerifiedWheelTilt(devices[0], WheelTiltDirection::left, *s.leftSignature, "Left");
          registry.registerVerifiedWheelTilt(devices[0], WheelTiltDirection::right, *s.rightSignature, "Right");
        }
        if (!tilt.isActive()) tilt.begin(devices[0], Date{t});
      }
    }
    if ((op & 0xC0) == 0xC0 && (learning.state() == RawHIDLearningState::rejected ||
                                learning.state() == RawHIDLearningState::verified)) {
      learning.begin(devices[0], std::nullopt);
    }
  }
  registry.controls(std::nullopt);
  tilt.cancel(Date{t});
  return 0;
}
