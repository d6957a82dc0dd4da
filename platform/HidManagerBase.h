#pragma once
// The HID manager over any back-end's set of devices: matching, the matching and removal
// callbacks (on the main queue, never inside the call that caused them), the manager-wide
// input-report callback, and opening the matched devices while the manager is open.

#include "platform/Dispatch.h"
#include "platform/HidDeviceBase.h"

namespace corvane::platform {

// A back-end's devices.
class HidDeviceSource {
 public:
  virtual ~HidDeviceSource() = default;
  virtual std::vector<std::shared_ptr<HidDeviceBase>> attachedDevices() const = 0;
  // Called on the main queue: a device arrived (true) or went away (false).
  virtual Subscription observeDevices(std::function<void(const std::shared_ptr<HidDeviceBase>&, bool)> observer) = 0;
};

class HidManagerBase final : public HidManager {
 public:
  // openResult answers what opening the manager gives (access refused, for example).
  HidManagerBase(DispatchQueue& mainQueue, HidDeviceSource& source, std::function<HidResult()> openResult);
  ~HidManagerBase() override;

  void setDeviceMatching(std::vector<HidMatching> matching) override;
  void setInputValueMatching(std::vector<HidMatching> matching) override;
  void setDeviceMatchingCallback(std::function<void(std::shared_ptr<HidDevice>)> callback) override;
  void setDeviceRemovalCallback(std::function<void(std::shared_ptr<HidDevice>)> callback) override;
  void setInputReportCallback(std::function<void(HidDevice&, const HidInputReport&)> callback) override;
  void setInputValueCallback(std::function<void(HidDevice&, const HidValue&)> callback) override;
  HidResult open() override;
  void close() override;
  bool isOpen() const override;
  std::vector<std::shared_ptr<HidDevice>> devices() const override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace corvane::platform
