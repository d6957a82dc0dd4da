#pragma once
// Trackpad contact frames: every attached trackpad delivers frames of up to 32 finger contacts
// (96-byte records) on the multitouch framework's thread; the bridge reduces each to one
// fixed-size record (a summary of the kept contacts and up to eight tracked samples) and hands
// it by value to one client callback, forwarding only frames where something changed.
//
// The multitouch framework and the device registry are reached through the narrow
// `NBMultitouchFramework` port; by default that is the host's multitouch service
// (`NBHostMultitouchFramework`), and tests may hand in another. The bridge's state lives in one `NBTrackpadBridge` object, guarded
// by one non-recursive mutex that is also held during the client callback: the callback must
// copy the record and return, and must not call back into the bridge.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

namespace platform {
class MultitouchService;
}

struct NBTrackpadContactSample {
  int32_t identifier = 0;
  double x = 0, y = 0;
  double physicalX = 0, physicalY = 0;
  double area = 0;
  double age = 0;
  double maximumMovement = 0;
  double stationaryAge = 0;
  bool operator==(const NBTrackpadContactSample&) const = default;
};

struct NBTrackpadFrame {
  int64_t device = 0;
  int32_t count = 0;
  double x = 0, y = 0;
  double span = 0;
  double time = 0;
  double largestContactAreaRatio = 1;
  double lowerContactSeparation = 0;
  int32_t sampleCount = 0;
  std::array<NBTrackpadContactSample, 8> samples{};
  bool operator==(const NBTrackpadFrame&) const = default;
};

using NBTrackpadFrameCallback = void (*)(void* context, NBTrackpadFrame frame);

// The size of one contact record and the offsets of the fields the bridge reads.
inline constexpr size_t kNBContactRecordSize = 96;

class NBTrackpadBridge;

class NBMultitouchFramework {
 public:
  virtual ~NBMultitouchFramework() = default;
  // None when the framework or one of its functions is missing.
  virtual std::optional<std::vector<int64_t>> deviceCreateList() = 0;
  virtual void registerContactFrameCallback(int64_t device, NBTrackpadBridge& bridge) = 0;
  virtual void unregisterContactFrameCallback(int64_t device, NBTrackpadBridge& bridge) = 0;
  virtual void deviceStart(int64_t device) = 0;
  virtual void deviceStop(int64_t device) = 0;
  virtual uint64_t deviceGetService(int64_t device) = 0;  // 0: none
  // A registry property of the service or its parents, when it is a string.
  virtual std::optional<std::string> searchStringProperty(uint64_t service, const std::string& key) = 0;
  // The services of class "AppleMultitouchDevice"; none when the registry cannot be searched.
  virtual std::optional<std::vector<uint64_t>> multitouchServices() = 0;
};

class NBTrackpadBridge {
 public:
  // Over the host's multitouch service, which must outlive the bridge.
  explicit NBTrackpadBridge(platform::MultitouchService& service);
  explicit NBTrackpadBridge(std::shared_ptr<NBMultitouchFramework> framework);
  ~NBTrackpadBridge();
  NBTrackpadBridge(const NBTrackpadBridge&) = delete;
  NBTrackpadBridge& operator=(const NBTrackpadBridge&) = delete;

  bool start(NBTrackpadFrameCallback callback, void* context);
  void stop();
  void setThreeFingerMotionDevice(int64_t device);
  // 1 a trackpad is attached, 0 none, −1 the registry could not be searched.
  int32_t detectPresence();

  // The framework's frame function: `contacts` points to `count` records of 96 bytes.
  int handleContactFrame(int64_t device, const uint8_t* contacts, int32_t count, double timestamp);

  bool serviceIsTrackpad(uint64_t service);

 private:
  struct NBTrackpadContactTrack {
    bool active = false;
    int32_t identifier = 0;
    double startTime = 0;
    double startX = 0, startY = 0;
    double maximumMovement = 0;
    double lastMoveTime = 0;
    double lastMoveX = 0, lastMoveY = 0;
  };
  struct NBTrackpadDeviceSlot {
    int64_t device = 0;
    int32_t previousCount = 0;
    double newContactDeadline = 0;
    double singleContactDeadline = 0;
    std::array<NBTrackpadContactTrack, 32> tracks{};
  };

  std::shared_ptr<NBMultitouchFramework> framework_;
  std::vector<int64_t> devices_;
  std::mutex mutex_;
  NBTrackpadFrameCallback callback_ = nullptr;
  void* context_ = nullptr;
  int64_t motionDevice_ = 0;
  std::array<NBTrackpadDeviceSlot, 16> slots_{};
};

}  // namespace corvane
