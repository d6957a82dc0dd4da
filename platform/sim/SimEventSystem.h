#pragma once
// The simulated event system: the stream of input events of one machine, in memory, driven by a
// test like a person at the machine.
//
// The stream itself (taps, creation, posting, delivery, records) is every back-end's
// (`platform::EventSystemBase`). A test injects "hardware" events at the HID location
// (`injectHardwareEvent`) and reads what reached the applications (`delivered()`) and what the
// program posted (`posted()`). Here also: hides and shows of the pointer are counted, the
// local event monitor is driven by the test (`injectLocalEvent`), and the levers of the system
// are the test's: refused tap creation, failing event and source creation, taps disabled by
// time-out or user input (the callback then gets the tap-disabled notification once, from the
// main queue), the flags state.
//
// Thread safety: as the stream's; monitors and the pointer's visibility are for the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/EventSystemBase.h"

namespace corvane::sim {

class EventSystem final : public platform::EventSystemBase {
 public:
  EventSystem(const platform::Clock& clock, platform::DispatchQueue& mainQueue, int64_t processID = kProcessID);
  ~EventSystem() override;

  // --- platform::EventSystem: what the stream leaves to a back-end ---
  std::unique_ptr<platform::LocalEventMonitor> addLocalMonitor(platform::EventMask mask,
                                                               platform::LocalEventHandler handler) override;
  void hideCursor() override;
  void showCursor() override;

  // --- What a person at the machine does ---
  // Runs `event` through the taps from the HID location at once and returns what reached the
  // applications (none when a tap swallowed it). Not from inside a tap callback.
  std::optional<platform::Event> injectHardwareEvent(const platform::Event& event) {
    return dispatchDeviceEvent(event);
  }
  std::optional<platform::Event> injectHardwareEvent(platform::Event&& event) {
    return dispatchDeviceEvent(std::move(event));
  }
  // Hands a key or mouse event to the program's own window through the local monitors (in the
  // order they were added); returns what the window gets, none when a monitor consumed it.
  std::optional<platform::LocalEvent> injectLocalEvent(platform::LocalEvent event);
  using EventSystemBase::setFlagsState;

  // --- What the system does on its own ---
  using EventSystemBase::forceTapDisabledByUserInput;
  using EventSystemBase::forceTapTimeout;
  using EventSystemBase::setListenOnlyTapCreationAllowed;
  using EventSystemBase::setTapCreationAllowed;
  using EventSystemBase::setEventCreationFails;
  using EventSystemBase::setSourceCreationFails;

  // --- Records ---
  int cursorHideCount() const;
  int cursorShowCount() const;
  bool isCursorHidden() const;

  struct Monitors;

 private:
  std::shared_ptr<Monitors> monitors_;
  mutable std::mutex cursorLock_;
  int hides_ = 0;
  int shows_ = 0;
  int hideLevel_ = 0;  // a show without a hide does nothing
};

}  // namespace corvane::sim
