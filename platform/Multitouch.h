#pragma once
// Multitouch: the list of multitouch devices, starting and stopping one, and the contact-frame
// callback, which runs on the framework's own thread (in the simulated host: a serial queue of
// the simulated dispatch). Each contact carries the fields a frame consumer reads of the
// platform's contact record.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Published.h"

namespace corvane::platform {

struct MultitouchContact {
  int32_t identifier = 0;
  int32_t state = 0;  // 2, 3 and 4 touch the surface
  float x = 0;        // normalised, 0 to 1
  float y = 0;
  float size = 0;
  float majorAxis = 0;
  float minorAxis = 0;
  float physicalX = 0;  // millimetres
  float physicalY = 0;
  bool operator==(const MultitouchContact&) const = default;
};

struct MultitouchFrame {
  uint64_t device = 0;
  std::vector<MultitouchContact> contacts;
  double timestamp = 0;  // seconds, as the framework gives it
  int32_t frameNumber = 0;
  bool operator==(const MultitouchFrame&) const = default;
};

class MultitouchService {
 public:
  virtual ~MultitouchService() = default;
  // The attached multitouch devices, by handle.
  virtual std::vector<uint64_t> deviceList() = 0;
  // The registry entry of the device's service; none when it has none.
  virtual std::optional<uint64_t> deviceService(uint64_t device) = 0;
  // A text property of a registry service, searched through the service and its parents.
  virtual std::optional<std::string> searchServiceProperty(uint64_t service, const std::string& key) = 0;
  // Frames of the device go to the callback, on the framework's thread, while it is started.
  virtual Subscription registerContactFrameCallback(uint64_t device, std::function<void(const MultitouchFrame&)> callback) = 0;
  virtual bool start(uint64_t device) = 0;
  virtual void stop(uint64_t device) = 0;
  // Multitouch devices arriving and leaving, told on the main queue (`hadDevice`: the change
  // named at least one device). A service that cannot announce devices tells nothing.
  virtual Subscription observeDevices(std::function<void(bool hadDevice)> /*onChange*/) { return Subscription(); }
  // Whether the program acts on gestures of its multitouch devices (a trackpad mapping or a
  // chord may swallow one). A system whose touchpads otherwise reach the desktop unseen by the
  // program takes the devices there when this is said, while it holds, and passes on every
  // gesture it does not claim; the desktop keeps them otherwise, and keeps a device that came
  // since until this is said again. Main queue.
  virtual void setClaimsGestures(bool /*claims*/) {}
  // The contacts now on the device make a gesture the program acts on: the desktop sees them
  // lift, and nothing more of them until every contact has left the surface. Main queue.
  virtual void claimContacts(uint64_t /*device*/) {}
  // The contacts now on the device may yet become a gesture the program claims (`held`): the
  // desktop is given nothing more of them until they are claimed (then never) or given back
  // (false: what was kept then reaches it in order), so that it begins no scroll that a claim would
  // take away. Main queue.
  virtual void holdContacts(uint64_t /*device*/, bool /*held*/) {}
  // A touch the desktop would scroll with: this many contacts or more.
  static constexpr int kScrollingContacts = 2;
  // While the program may claim a gesture (`held`), a touch of every device is held as
  // `holdContacts` holds it from the frame its contacts first reach `kScrollingContacts`, before
  // the program has seen that frame: the frames come to the program later than the desktop would
  // take them. The program gives such a touch back (`holdContacts` false) or claims it; said no
  // more, what is held is given back. Main queue.
  virtual void holdNewContacts(bool /*held*/) {}
};

}  // namespace corvane::platform
