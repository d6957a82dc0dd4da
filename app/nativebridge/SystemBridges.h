#pragma once
// Bridges to system services without a public interface: attaching a dock-swipe HID event to an
// event, the Spaces of a display, the Show Desktop shortcut and posting a media or brightness
// key through the HID system service. Each gives a neutral result when its service is missing,
// so that every caller has a fallback.
//
// The private services are narrow ports here: `NBDockSwipeHIDSupport` (the HID event class and
// the call that attaches one to an event), `NBManagedSpaces` (the window server's managed
// display spaces) and `NBHIDSystemService` (the HID system's event posting, here the host's media
// keys below the event taps). The simulated host has none of them, so there the dock-swipe bridge
// answers false and media keys report the service as not found; tests hand in fakes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Displays.h"
#include "platform/EventSystem.h"
#include "platform/MediaKeys.h"
#include "platform/SystemServices.h"
#include "platform/WindowServer.h"

namespace corvane {

// IOKit return codes the bridges report.
inline constexpr uint32_t kNBReturnNoMemory = 0xE00002BD;
inline constexpr uint32_t kNBReturnNotFound = 0xE00002F0;
inline constexpr uint32_t kNBReturnNotReady = 0xE00002D8;
inline constexpr uint32_t kNBReturnError = 0xE00002BC;

// One HID event of the HID event system: a type, options, numbered fields and child events.
struct NBHIDEvent {
  uint32_t type = 0;
  uint64_t timestamp = 0;
  uint64_t options = 0;
  std::map<uint32_t, int64_t> integerFields;
  std::map<uint32_t, double> doubleFields;
  std::vector<NBHIDEvent> children;
  bool operator==(const NBHIDEvent&) const = default;
};

class NBDockSwipeHIDSupport {
 public:
  virtual ~NBDockSwipeHIDSupport() = default;
  // Hands the HID event to the window server with the event; false when it cannot.
  virtual bool attach(platform::Event& event, const NBHIDEvent& hidEvent) = 0;
};

struct NBManagedDisplaySpaces {
  std::string displayIdentifier;  // the display's UUID string
  size_t spaceCount = 0;
};

class NBManagedSpaces {
 public:
  virtual ~NBManagedSpaces() = default;
  // None when the window server gives no list.
  virtual std::optional<std::vector<NBManagedDisplaySpaces>> managedDisplaySpaces() const = 0;
};

// The managed Spaces as the host's window server lists them: every Space of a display counts,
// its desktops and the full-screen Spaces after them.
class NBWindowServerManagedSpaces final : public NBManagedSpaces {
 public:
  explicit NBWindowServerManagedSpaces(const platform::WindowServer& server) : server_(server) {}
  std::optional<std::vector<NBManagedDisplaySpaces>> managedDisplaySpaces() const override;

 private:
  const platform::WindowServer& server_;
};

class NBHIDSystemService {
 public:
  virtual ~NBHIDSystemService() = default;
  // Each answers an IOKit return code, 0 for success.
  virtual uint32_t open() = 0;
  virtual uint32_t postSystemDefined(platform::EventFlags flags, const platform::SystemDefinedData& data) = 0;
  virtual uint32_t close() = 0;
};

// Dock-swipe HID event fields.
inline constexpr uint32_t kNBDockSwipeEventType = 23;
inline constexpr uint32_t kNBVelocityEventType = 9;
inline constexpr uint32_t kNBDockSwipeMotionField = 0x170001;
inline constexpr uint32_t kNBDockSwipeProgressField = 0x170002;
inline constexpr uint32_t kNBDockSwipeFlavorField = 0x170005;
inline constexpr uint32_t kNBVelocityXField = 0x90000;
inline constexpr uint32_t kNBVelocityYField = 0x90001;

// False (and `event` unchanged) for a motion other than 1–3, a non-finite progress or
// velocity, or without the HID support.
bool NBAttachDockSwipe(NBDockSwipeHIDSupport* support, platform::Event& event, int32_t phase, int32_t motion,
                       double progress, double velocity, uint64_t timestamp);

// The number of Spaces of a display, at least 1.
uint32_t NBDockSpaceCount(platform::DisplayID displayID, const platform::Displays& displays,
                          const NBManagedSpaces* spaces);

// The host's media keys as the HID system service: not found while no key can be delivered, an
// error for a key that was not.
class NBHostHIDSystemService final : public NBHIDSystemService {
 public:
  explicit NBHostHIDSystemService(platform::MediaKeys& keys) : keys_(keys) {}
  uint32_t open() override { return keys_.isAvailable() ? 0 : kNBReturnNotFound; }
  uint32_t postSystemDefined(platform::EventFlags flags, const platform::SystemDefinedData& data) override {
    return keys_.post(flags, data) ? 0 : kNBReturnError;
  }
  uint32_t close() override { return 0; }

 private:
  platform::MediaKeys& keys_;
};

// Show Desktop (symbolic hot key 36): true and both filled when it is enabled and set.
bool NBGetShowDesktopShortcut(const platform::SymbolicHotKeys& hotKeys, uint16_t* keyCode, uint64_t* modifiers);

struct NBMediaKeyPostResult {
  uint32_t openStatus = kNBReturnNotReady;
  uint32_t keyDownStatus = kNBReturnNotReady;
  uint32_t keyUpStatus = kNBReturnNotReady;
  uint32_t closeStatus = kNBReturnNotReady;
  bool operator==(const NBMediaKeyPostResult&) const = default;
};

// The payload of a media key's system-defined event: subtype 8, data1 = key type << 16 plus
// 0x0A00 (down) or 0x0B00 (up).
platform::SystemDefinedData NBMediaKeyEventData(uint32_t keyType, bool keyDown);

// Posts key down then key up through the HID system service.
NBMediaKeyPostResult NBPostNativeMediaKey(NBHIDSystemService* service, uint32_t keyType, uint32_t flags);

}  // namespace corvane
