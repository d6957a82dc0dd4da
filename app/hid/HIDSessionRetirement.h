#pragma once
// The HID++ sessions being stopped, each held under the handle of the collection (its transport)
// it ran on until its stop completes. While a handle is held the monitor starts no new session
// on that collection, so a device's new session never talks to the device beside the old one.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "app/hid/HIDMonitorPorts.h"

namespace corvane {

class HIDSessionRetirement final {
 public:
  HIDSessionRetirement();
  ~HIDSessionRetirement();
  HIDSessionRetirement(const HIDSessionRetirement&) = delete;
  HIDSessionRetirement& operator=(const HIDSessionRetirement&) = delete;

  // Holds `session` under `handle` (in place of any session held there) and stops it. When its
  // stop completes and `handle` still holds this very session, the entry is removed and only
  // then does `completion` run; otherwise (another session took the handle, or the retirement
  // is gone) nothing happens.
  void retire(uint64_t handle, const std::shared_ptr<HIDPPSessionPort>& session, std::function<void()> completion);
  bool holds(uint64_t handle) const { return sessions_.contains(handle); }
  bool isEmpty() const { return sessions_.empty(); }
  const std::map<uint64_t, std::shared_ptr<HIDPPSessionPort>>& sessions() const { return sessions_; }
  // The owner goes away: every held session is abandoned (it stops talking to its device and
  // lets go of itself); no completion runs after the retirement is gone.
  void abandonAll();

 private:
  std::map<uint64_t, std::shared_ptr<HIDPPSessionPort>> sessions_;
  // Lets a stop that completes late find out that the retirement has gone.
  std::shared_ptr<HIDSessionRetirement*> self_;
};

}  // namespace corvane
