#pragma once
// The contact source of the trackpad engine over the multitouch bridge.

#include <functional>
#include <mutex>

#include "app/nativebridge/TrackpadContactFrameBridge.h"
#include "app/trackpad/TrackpadPorts.h"

namespace corvane {

// Frames of the bridge, handed on from the framework's thread.
class TrackpadBridgeContactSource final : public TrackpadContactSource {
 public:
  // The bridge must outlive this object.
  explicit TrackpadBridgeContactSource(NBTrackpadBridge& bridge) : bridge_(bridge) {}
  ~TrackpadBridgeContactSource() override { bridge_.stop(); }

  bool start(std::function<void(const TrackpadBridgeFrame&)> callback) override;
  void stop() override;
  void setThreeFingerMotionDevice(int64_t device) override { bridge_.setThreeFingerMotionDevice(device); }

  static TrackpadBridgeFrame convert(const NBTrackpadFrame& frame);

 private:
  static void frameCallback(void* context, NBTrackpadFrame frame);

  NBTrackpadBridge& bridge_;
  std::mutex lock;  // the callback is read on the framework's thread
  std::function<void(const TrackpadBridgeFrame&)> callback_;
};


}  // namespace corvane
