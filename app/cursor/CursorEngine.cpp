#include "app/cursor/CursorEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/Host.h"

namespace corvane {

namespace cursor_engine {

double clampedAccelerationValue(double value) {
  if (!std::isfinite(value) || value <= 0) return 0;
  return std::min(value, CursorSettings::maximumDisplayedAcceleration);
}

double clampedSensitivityValue(double value) {
  if (!std::isfinite(value)) return CursorSettings::defaultDisplayedSensitivity;
  return std::clamp(value, CursorSettings::minimumDisplayedSensitivity, CursorSettings::maximumDisplayedSensitivity);
}

bool isMotionType(platform::EventType type) {
  using platform::EventType;
  return type == EventType::mouseMoved || type == EventType::leftMouseDragged ||
         type == EventType::rightMouseDragged || type == EventType::otherMouseDragged;
}

}  // namespace cursor_engine

CursorEngine::Services CursorEngine::Services::of(platform::Host& host) {
  return Services{host.eventSystem(), host.displays(), host.clock(), host.permissions(), host.logger("Cursor")};
}

CursorEngine::CursorEngine(platform::Host& host) : CursorEngine(Services::of(host)) {}

CursorEngine::CursorEngine(Services services) : services_(std::move(services)) {
  const platform::MachTimebase timebase = services_.events.machTimebase();
  identityTimebase_ = timebase.numerator == timebase.denominator || timebase.denominator == 0;
  if (!identityTimebase_)
    ticksToNanoseconds_ = static_cast<double>(timebase.numerator) / static_cast<double>(timebase.denominator);
  diagnostics_.windowStart = services_.clock.uptime();
}

CursorEngine::~CursorEngine() {
  if (tap_) services_.events.tapInvalidate(*tap_);
}

void CursorEngine::resetMotionLocked() {
  motionEngine_ = CursorMotionEngine();
  softwareCursorPosition_.reset();
  schemeBFailOpen_ = false;
}

std::string CursorEngine::uptimeText() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", services_.clock.uptime());
  return buffer;
}

void CursorEngine::configure(bool enabled, double acceleration, double sensitivity,
                             const std::optional<std::string>& deviceID) {
  const double a = cursor_engine::clampedAccelerationValue(acceleration);
  const double s = cursor_engine::clampedSensitivityValue(sensitivity);
  const CursorMode mode = !enabled ? CursorMode::system : (a == 0 ? CursorMode::linear : CursorMode::custom);
  const CursorSettings settings{mode, s, a};
  {
    std::scoped_lock guard(lock);
    enabled_ = enabled;
    acceleration_ = a;
    sensitivity_ = s;
    fallbackSettings_ = settings;
    if (deviceID) settingsByDeviceID_[*deviceID] = settings;
    resetMotionLocked();
  }
  if (enabled)
    start();
  else
    stop();
}

std::vector<Rect> CursorEngine::activeDisplayBounds() const {
  std::vector<Rect> bounds;
  auto displays = services_.displays.activeDisplayList();
  if (!displays) return bounds;
  bounds.reserve(displays->size());
  for (auto id : *displays) bounds.push_back(services_.displays.displayBounds(id));
  return bounds;
}

std::optional<Point> CursorEngine::currentPointerLocation() const {
  auto event = services_.events.createEvent(nullptr);
  if (!event) return std::nullopt;
  return event->location();
}

void CursorEngine::start() {
  if (tap_) return;
  auto bounds = activeDisplayBounds();
  auto pointer = currentPointerLocation();
  {
    std::scoped_lock guard(lock);
    displayBounds_ = std::move(bounds);
    softwareCursorPosition_ = pointer;
    schemeBFailOpen_ = false;
  }
  auto tap = services_.events.tapCreate(
      platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert, platform::EventTapOptions::defaultTap,
      kMotionMask,
      [this](platform::EventTapProxy proxy, platform::EventType type, platform::Event& event) {
        return handleTapEvent(proxy, type, event);
      });
  if (tap) {
    tap_ = std::move(tap);
    services_.events.tapEnable(*tap_, true);
    std::scoped_lock guard(lock);
    diagnostics_.tapStatus = "Running";
    return;
  }
  {
    std::scoped_lock guard(lock);
    diagnostics_.tapStatus = "Failed";
    diagnostics_.failOpenReason = "Event Tap creation failed";
    diagnostics_.failOpenTimestamp = uptimeText();
  }
  const bool trusted = services_.permissions.isProcessTrusted();
  const bool listen = services_.permissions.checkListenEventAccess() == platform::HIDAccess::granted;
  services_.logger.error(std::string("[Cursor] event tap creation failed accessibility=") + (trusted ? "1" : "0") +
                         " inputMonitoring=" + (listen ? "1" : "0"));
}

void CursorEngine::stop() {
  {
    std::scoped_lock guard(lock);
    resetMotionLocked();
  }
  if (!tap_) return;
  auto tap = std::move(tap_);
  services_.events.tapEnable(*tap, false);
  services_.events.tapInvalidate(*tap);
  tap.reset();
  std::scoped_lock guard(lock);
  diagnostics_.tapStatus = "Stopped";
}

platform::TapResult CursorEngine::handleTapEvent(platform::EventTapProxy proxy, platform::EventType type,
                                                 platform::Event& event) {
  if (platform::isTapDisabled(type)) {
    {
      std::scoped_lock guard(lock);
      schemeBFailOpen_ = true;
      diagnostics_.tapStatus = "Failed";
      diagnostics_.failOpenReason = "Event Tap disabled by timeout or user input";
      diagnostics_.failOpenTimestamp = uptimeText();
      motionEngine_ = CursorMotionEngine();
      softwareCursorPosition_.reset();
    }
    services_.logger.error("[CursorVerification:B] event tap disabled; fail-open passthrough enabled");
    return platform::TapResult::pass();
  }
  const bool marked =
      event.integerField(platform::EventField::eventSourceUserData) == CursorEventSource::syntheticMarker;
  {
    std::scoped_lock guard(lock);
    ++diagnostics_.callbackCount;
    if (marked) ++diagnostics_.syntheticBypass;
  }
  if (marked || !cursor_engine::isMotionType(type)) return platform::TapResult::pass();
  return rescaleMotion(proxy, event);
}

platform::TapResult CursorEngine::rescaleMotion(platform::EventTapProxy proxy, platform::Event& event) {
  // Read what comes from other services first: no other lock is taken while `lock` is held.
  const uint64_t ticks = event.timestamp();
  const double nanoseconds =
      identityTimebase_ ? static_cast<double>(ticks) : static_cast<double>(ticks) * ticksToNanoseconds_;
  const double uptime = services_.clock.uptime();
  const auto modifiers = CursorModifierState::fromEventFlags(
      services_.events.flagsState(platform::EventSourceStateID::combinedSessionState));
  const Point location = event.location();

  std::unique_lock guard(lock);
  const CursorSettings* settings = &fallbackSettings_;
  if (activeDeviceID_ && !settingsByDeviceID_.empty()) {
    if (auto it = settingsByDeviceID_.find(*activeDeviceID_); it != settingsByDeviceID_.end()) settings = &it->second;
  }
  auto passThrough = [&] {
    motionEngine_ = CursorMotionEngine();
    softwareCursorPosition_ = location;
    return platform::TapResult::pass();
  };
  if (!enabled_ || CursorSpeedBypassPolicy::isActive(modifiers) || settings->mode == CursorMode::system)
    return passThrough();

  std::optional<Point> previous = softwareCursorPosition_;
  if (!previous) {
    guard.unlock();
    previous = currentPointerLocation();
    guard.lock();
  }
  if (!previous) return passThrough();
  auto delta = CursorEventDeltaResolver::resolve(event.integerField(platform::EventField::mouseEventDeltaX),
                                                 event.integerField(platform::EventField::mouseEventDeltaY),
                                                 location.x, location.y, previous->x, previous->y);
  if (!delta) return passThrough();

  const CursorMotionSample sample = motionEngine_.process(delta->x, delta->y, nanoseconds / 1e9, *settings);
  diagnostics_.hidX += delta->x;
  diagnostics_.hidY += delta->y;
  diagnostics_.matched += 1;
  diagnostics_.deviceID = activeDeviceID_ ? *activeDeviceID_ : std::string("quartz");
  diagnostics_.latestHIDDX = delta->x;
  diagnostics_.latestHIDY = delta->y;
  diagnostics_.lastHIDUptime = uptime;

  const bool gate = std::isfinite(sample.finalGain) && sample.finalGain >= CursorMotionEngine::minimumFinalGain &&
                    sample.finalGain <= CursorMotionEngine::maximumFinalGain && sample.deltaTime > 0 &&
                    std::abs(sample.outputX) <= CursorMotionEngine::maximumOutputDelta &&
                    std::abs(sample.outputY) <= CursorMotionEngine::maximumOutputDelta && proxy.tap != nullptr;
  if (!gate) {
    softwareCursorPosition_ = location;
    return platform::TapResult::pass();
  }
  const Point target = clampToDisplays(
      Point{previous->x + static_cast<double>(sample.outputX), previous->y + static_cast<double>(sample.outputY)},
      displayBounds_);
  guard.unlock();

  auto copy = services_.events.createCopy(event);
  guard.lock();
  if (!copy) {
    softwareCursorPosition_ = location;
    return platform::TapResult::pass();
  }
  softwareCursorPosition_ = target;
  diagnostics_.suppressed += 1;
  diagnostics_.posted += 1;
  diagnostics_.replacementCreated = true;
  diagnostics_.replacementPostCalled = true;
  guard.unlock();

  copy->setLocation(target);
  copy->setIntegerField(platform::EventField::mouseEventDeltaX, sample.outputX);
  copy->setIntegerField(platform::EventField::mouseEventDeltaY, sample.outputY);
  copy->setIntegerField(platform::EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  services_.events.tapPostEvent(proxy, *copy);
  return platform::TapResult::swallow();
}

Point CursorEngine::clampToDisplays(Point point, const std::vector<Rect>& displayBounds) {
  if (displayBounds.empty()) return point;
  for (const auto& r : displayBounds)
    if (r.contains(point)) return point;
  std::optional<Point> best;
  double bestDistance = 0;
  for (const auto& r : displayBounds) {
    const double maxX = std::nextafter(r.maxX(), -std::numeric_limits<double>::infinity());
    const double maxY = std::nextafter(r.maxY(), -std::numeric_limits<double>::infinity());
    const Point clamped{std::clamp(point.x, r.minX(), std::max(r.minX(), maxX)),
                        std::clamp(point.y, r.minY(), std::max(r.minY(), maxY))};
    const double distance = std::hypot(clamped.x - point.x, clamped.y - point.y);
    if (!best || distance < bestDistance) {
      best = clamped;
      bestDistance = distance;
    }
  }
  return *best;
}

bool CursorEngine::hasTap() const { return tap_ != nullptr; }
bool CursorEngine::isEnabled() const {
  std::scoped_lock guard(lock);
  return enabled_;
}
double CursorEngine::acceleration() const {
  std::scoped_lock guard(lock);
  return acceleration_;
}
double CursorEngine::sensitivity() const {
  std::scoped_lock guard(lock);
  return sensitivity_;
}
CursorSettings CursorEngine::fallbackSettings() const {
  std::scoped_lock guard(lock);
  return fallbackSettings_;
}
std::optional<CursorSettings> CursorEngine::deviceSettings(const std::string& deviceID) const {
  std::scoped_lock guard(lock);
  auto it = settingsByDeviceID_.find(deviceID);
  if (it == settingsByDeviceID_.end()) return std::nullopt;
  return it->second;
}
std::optional<Point> CursorEngine::softwareCursorPosition() const {
  std::scoped_lock guard(lock);
  return softwareCursorPosition_;
}
std::vector<Rect> CursorEngine::displayBounds() const {
  std::scoped_lock guard(lock);
  return displayBounds_;
}
bool CursorEngine::isFailOpen() const {
  std::scoped_lock guard(lock);
  return schemeBFailOpen_;
}
CursorMotionEngine CursorEngine::motionState() const {
  std::scoped_lock guard(lock);
  return motionEngine_;
}
CursorEngine::Diagnostics CursorEngine::diagnostics() const {
  std::scoped_lock guard(lock);
  return diagnostics_;
}

}  // namespace corvane
