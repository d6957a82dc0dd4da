#pragma once
// Simulated multitouch: trackpads as data that play contact frames from their own serial queue
// (the framework's thread), at the frames' times on the manual clock. Frames come from a test or
// from a contact-frame fixture (the trackpad model's JSON fixtures: frames of samples
// [identifier, x, y, area, landedTick, stillSinceTick] at ticks of 1/64 s). The live host uses it
// too, with no devices, where the machine has no multitouch framework.

#include <map>
#include <string>

#include "platform/Dispatch.h"
#include "platform/Multitouch.h"

namespace corvane::sim {

struct SimTrackpad {
  std::string product = "Magic Trackpad";
  double widthMillimetres = 160;
  double heightMillimetres = 115;
};

class SimMultitouch final : public platform::MultitouchService {
 public:
  using Trackpad = SimTrackpad;

  explicit SimMultitouch(platform::Dispatch& dispatch);
  ~SimMultitouch() override;

  uint64_t attach(Trackpad trackpad);
  void detach(uint64_t device);
  // Plays the frames: each is delivered `frame.timestamp` seconds from now (so fixtures start at
  // 0), on the framework queue, when the device is started then.
  void play(uint64_t device, std::vector<platform::MultitouchFrame> frames);
  // A fixture's frames for the device, positions scaled to its size.
  static std::vector<platform::MultitouchFrame> loadFixture(const std::string& jsonText, uint64_t device,
                                                            const Trackpad& trackpad = {});
  platform::DispatchQueue& frameQueue() { return *queue_; }
  bool isStarted(uint64_t device) const;

  std::vector<uint64_t> deviceList() override;
  std::optional<uint64_t> deviceService(uint64_t device) override;
  std::optional<std::string> searchServiceProperty(uint64_t service, const std::string& key) override;
  Subscription registerContactFrameCallback(uint64_t device,
                                            std::function<void(const platform::MultitouchFrame&)> callback) override;
  bool start(uint64_t device) override;
  void stop(uint64_t device) override;
  // Attaching and detaching a device tell every observer, on the main queue.
  Subscription observeDevices(std::function<void(bool hadDevice)> onChange) override;
  // What the program asked of a touch's way to the desktop, in order: "hold 1", "give back 1",
  // "claim 1" (the device's number), "hold new" and "hold none new".
  void claimContacts(uint64_t device) override { contactRequests_.push_back("claim " + std::to_string(device)); }
  void holdContacts(uint64_t device, bool held) override {
    contactRequests_.push_back((held ? "hold " : "give back ") + std::to_string(device));
  }
  void holdNewContacts(bool held) override { contactRequests_.push_back(held ? "hold new" : "hold none new"); }
  const std::vector<std::string>& contactRequests() const { return contactRequests_; }

  struct State;

 private:
  void announceDeviceChange();

  platform::Dispatch& dispatch_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  std::shared_ptr<State> state_;
  std::vector<std::string> contactRequests_;
};

}  // namespace corvane::sim
