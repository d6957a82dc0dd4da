#pragma once
// Multitouch from the machine's touchpads (evdev, through the live input): each touchpad node
// is a device (handle: its node number + 1), its service the same number, whose "Product" is
// the device's name. Frames of a started device go to its callbacks on the multitouch queue,
// never on the thread that read them. Touchpads plugged in or removed while the program runs
// (the live input follows the node folder) are told to the device observers on the main queue.
// While the program claims gestures the touchpads are grabbed, and a claimed gesture is
// withheld from the desktop (see LiveInput); both are told on the main queue, the thread that
// pumps the input. A touchpad plugged in meanwhile is grabbed at the next claim, once the
// program has started it (the trackpad engine starts again after a plug): grabbed before,
// its gestures would seem taken while nothing acts on them.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/Dispatch.h"
#include "platform/Multitouch.h"
#include "platform/live/LiveInput.h"

namespace corvane::live {

class LiveMultitouch final : public platform::MultitouchService {
 public:
  // The multitouch queue is labelled, as every serial queue of the program, with the reverse-DNS
  // prefix of `applicationIdentifier` (the identifier without its last component).
  LiveMultitouch(platform::Dispatch& dispatch, LiveInput& input, std::string_view applicationIdentifier);
  ~LiveMultitouch() override;

  std::vector<uint64_t> deviceList() override;
  std::optional<uint64_t> deviceService(uint64_t device) override;
  std::optional<std::string> searchServiceProperty(uint64_t service, const std::string& key) override;
  Subscription registerContactFrameCallback(uint64_t device,
                                            std::function<void(const platform::MultitouchFrame&)> callback) override;
  bool start(uint64_t device) override;
  void stop(uint64_t device) override;
  Subscription observeDevices(std::function<void(bool hadDevice)> onChange) override;
  void setClaimsGestures(bool claims) override { input_.setTouchGrabWanted(claims); }
  void claimContacts(uint64_t device) override {
    if (device > 0) input_.claimTouch(static_cast<int>(device - 1));
  }
  void holdContacts(uint64_t device, bool held) override {
    if (device > 0) input_.holdTouch(static_cast<int>(device - 1), held);
  }
  void holdNewContacts(bool held) override { input_.setTouchHoldWanted(held); }

  struct State;

 private:
  std::optional<LiveInputDevice> touchpad(uint64_t device) const;

  LiveInput& input_;
  platform::DispatchQueue& mainQueue_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  std::shared_ptr<State> state_;
};

}  // namespace corvane::live
