#pragma once
// The program's own pointer-speed stage: one active tap at the HID location that swallows each
// pointer-motion event and posts a copy moved by the rescaled delta (sensitivity and, in the
// custom mode, the acceleration curve of `CursorMotionEngine`), keeping the pointer on the
// displays. It fails open: once the system disables its tap, pointer events flow unchanged.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/input/CursorMotionEngine.h"
#include "core/input/CursorSettings.h"
#include "platform/EventSystem.h"
#include "platform/Log.h"

namespace corvane::platform {
class Host;
class Clock;
class Displays;
class Permissions;
}  // namespace corvane::platform

namespace corvane {

// What the application model publishes as its cursor diagnostics (only the initial value).
struct CursorDiagnosticSnapshot {
  std::string eventTapStatus = "Stopped";
  bool engineEnabled = false;
  uint64_t callbackCount = 0;
  std::string deviceName = "—";
  std::string deviceID = "—";
  bool hidOpen = false;
  uint64_t hidCallbackCount = 0;
  int64_t latestHIDDX = 0;
  int64_t latestHIDY = 0;
  double lastHIDAgeMs = 0;
  uint64_t matchedCount = 0;
  uint64_t unmatchedCount = 0;
  double matchRate = 0;
  double latestTimeDifferenceMs = 0;
  uint64_t suppressedCount = 0;
  uint64_t postedCount = 0;
  uint64_t syntheticBypassCount = 0;
  bool failOpen = false;
  std::string failOpenReason = "—";
  std::string failOpenTimestamp = "—";
  Point systemCursorPosition;
  Point softwareCursorPosition;
  bool accessibilityGranted = false;
  bool inputMonitoringGranted = false;
  bool postEventAccess = false;
  bool replacementCreated = false;
  bool replacementPostCalled = false;
  bool freezeActive = false;
  double freezeRemainingSeconds = 0;

  bool operator==(const CursorDiagnosticSnapshot&) const = default;
};

class CursorEngine final {
 public:
  // The host services the engine touches.
  struct Services {
    platform::EventSystem& events;
    platform::Displays& displays;
    const platform::Clock& clock;
    const platform::Permissions& permissions;
    platform::Logger logger;

    static Services of(platform::Host& host);
  };

  // The diagnostic counters; nothing in the program reads them back but tests and logs.
  struct Diagnostics {
    std::string tapStatus = "Stopped";
    std::string failOpenReason = "—";
    std::string failOpenTimestamp = "—";
    uint64_t callbackCount = 0;
    int64_t syntheticBypass = 0;
    int64_t hidX = 0;
    int64_t hidY = 0;
    int64_t matched = 0;
    std::string deviceID = "unavailable";
    int64_t latestHIDDX = 0;
    int64_t latestHIDY = 0;
    std::optional<double> lastHIDUptime;
    int64_t suppressed = 0;
    int64_t posted = 0;
    bool replacementCreated = false;
    bool replacementPostCalled = false;
    double windowStart = 0;
  };

  // The pointer-motion types the tap asks for.
  static constexpr platform::EventMask kMotionMask =
      platform::eventMaskBit(platform::EventType::mouseMoved) |
      platform::eventMaskBit(platform::EventType::leftMouseDragged) |
      platform::eventMaskBit(platform::EventType::rightMouseDragged) |
      platform::eventMaskBit(platform::EventType::otherMouseDragged);

  explicit CursorEngine(Services services);
  explicit CursorEngine(platform::Host& host);
  ~CursorEngine();
  CursorEngine(const CursorEngine&) = delete;
  CursorEngine& operator=(const CursorEngine&) = delete;

  // Stores the clamped settings, starts the motion afresh (no smoothing, no remainders, no
  // believed pointer position, not failed open) and starts or stops the tap. Every call does so,
  // the same settings again too; a tap that exists, even one the system disabled, is kept, and one
  // that could not be created is tried again. Main thread.
  void configure(bool enabled, double acceleration, double sensitivity, const std::optional<std::string>& deviceID);
  // Removes the tap and resets the motion state; the pointer stays where it is.
  void stop();

  // The tap callback (public for the benchmark).
  platform::TapResult handleTapEvent(platform::EventTapProxy proxy, platform::EventType type, platform::Event& event);

  // The point clamped onto the union of the display rectangles: unchanged inside one, else the
  // nearest point inside any (maximum edges excluded; ties go to the display listed first).
  static Point clampToDisplays(Point point, const std::vector<Rect>& displayBounds);

  // --- State, for tests and diagnostics.
  bool hasTap() const;
  std::shared_ptr<platform::EventTap> tap() const { return tap_; }
  bool isEnabled() const;
  double acceleration() const;
  double sensitivity() const;
  CursorSettings fallbackSettings() const;
  std::optional<CursorSettings> deviceSettings(const std::string& deviceID) const;
  std::optional<Point> softwareCursorPosition() const;
  std::vector<Rect> displayBounds() const;
  bool isFailOpen() const;
  CursorMotionEngine motionState() const;
  Diagnostics diagnostics() const;

 private:
  void start();
  void resetMotionLocked();
  std::vector<Rect> activeDisplayBounds() const;
  std::optional<Point> currentPointerLocation() const;
  std::string uptimeText() const;
  platform::TapResult rescaleMotion(platform::EventTapProxy proxy, platform::Event& event);

  Services services_;
  double ticksToNanoseconds_ = 1;
  bool identityTimebase_ = true;

  std::shared_ptr<platform::EventTap> tap_;

  mutable std::mutex lock;
  bool enabled_ = false;
  double acceleration_ = CursorSettings::defaultDisplayedAcceleration;
  double sensitivity_ = CursorSettings::defaultDisplayedSensitivity;
  std::map<std::string, CursorSettings> settingsByDeviceID_;
  CursorSettings fallbackSettings_{CursorMode::system, CursorSettings::defaultDisplayedSensitivity,
                                   CursorSettings::defaultDisplayedAcceleration};
  CursorMotionEngine motionEngine_;
  std::optional<std::string> activeDeviceID_;  // nothing attributes events to devices yet
  std::optional<Point> softwareCursorPosition_;
  std::vector<Rect> displayBounds_;
  bool schemeBFailOpen_ = false;
  Diagnostics diagnostics_;
};

}  // namespace corvane
