#include "core/input/InputNormalizer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/controls/PhysicalControlFactory.h"

namespace corvane {

namespace {

std::string hex4(int64_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04llX", static_cast<unsigned long long>(v));
  return buffer;
}

// Shortest text that reads back to the same double; an integral value keeps one decimal.
std::string shortestDecimal(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::string text(buffer, end);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

NormalizedInputEvent makeEvent(std::optional<LogicalDeviceID> device, InputDeviceAttribution attribution,
                               PhysicalControl control, NormalizedInputPhase phase, std::optional<int64_t> value,
                               double timestamp) {
  NormalizedInputEvent e;
  e.id = Uuid::random();
  e.deviceID = std::move(device);
  e.deviceAttribution = attribution;
  e.control = std::move(control);
  e.phase = phase;
  e.value = value;
  e.timestamp = timestamp;
  return e;
}

bool correlates(const NormalizedInputEvent& a, const NormalizedInputEvent& b) {
  return a.control.id == b.control.id && a.phase == b.phase &&
         std::abs(a.timestamp - b.timestamp) <= InputNormalizer::correlationWindow;
}

}  // namespace

InputNormalizer::InputNormalizer(int capacity, int rawReportPreviewLimit)
    : capacity_(std::max(capacity, 1)), rawReportPreviewLimit_(std::max(rawReportPreviewLimit, 0)) {}

void InputNormalizer::setShadowObservationEnabled(bool enabled) {
  std::scoped_lock guard(lock);
  shadowObservationEnabled_ = enabled;
  if (!enabled) recentExactEvents_.clear();
}

void InputNormalizer::setEventObserver(EventObserver observer) {
  std::scoped_lock guard(lock);
  eventObserver_ = std::move(observer);
}

void InputNormalizer::setRawReportObserver(RawReportObserver observer) {
  std::scoped_lock guard(lock);
  rawReportObserver_ = std::move(observer);
}

std::vector<NormalizedInputEvent> InputNormalizer::snapshot() const {
  std::scoped_lock guard(lock);
  return events_;
}

std::vector<RawHIDObservation> InputNormalizer::rawReportSnapshot() const {
  std::scoped_lock guard(lock);
  return rawReports_;
}

void InputNormalizer::observe(NormalizedInputEvent event) {
  EventObserver observer;
  {
    std::scoped_lock guard(lock);
    if (!shadowObservationEnabled_) return;
    switch (event.deviceAttribution) {
      case InputDeviceAttribution::exact: {
        for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
          if (it->deviceAttribution == InputDeviceAttribution::unattributed && correlates(*it, event)) {
            it->deviceID = event.deviceID;
            it->deviceAttribution = InputDeviceAttribution::correlated;
            it->possibleDuplicateOf = event.id;
            event.possibleDuplicateOf = it->id;
            break;
          }
        }
        break;
      }
      case InputDeviceAttribution::unattributed: {
        // Only an exact record not yet paired: a fast double click must not link its second
        // system event to the first HID event.
        for (auto it = recentExactEvents_.rbegin(); it != recentExactEvents_.rend(); ++it) {
          if (!it->paired && correlates(it->event, event)) {
            event.deviceID = it->event.deviceID;
            event.deviceAttribution = InputDeviceAttribution::correlated;
            event.possibleDuplicateOf = it->event.id;
            it->paired = true;
            break;
          }
        }
        break;
      }
      case InputDeviceAttribution::correlated: break;
    }
    events_.push_back(event);
    if (events_.size() > static_cast<size_t>(capacity_)) {
      events_.erase(events_.begin(), events_.begin() + static_cast<long>(events_.size() - capacity_));
    }
    if (event.deviceAttribution == InputDeviceAttribution::exact) {
      recentExactEvents_.push_back({event, event.possibleDuplicateOf.has_value()});
      const double now = event.timestamp;
      // Bounded by the time window, by finite timestamps and by a fixed cap, so frozen or
      // non-finite clocks cannot grow the list.
      std::erase_if(recentExactEvents_, [&](const RecentExact& r) {
        return !std::isfinite(r.event.timestamp) || (std::isfinite(now) && now - r.event.timestamp > exactEventWindow);
      });
      if (recentExactEvents_.size() > maximumRecentExactEvents) {
        recentExactEvents_.erase(recentExactEvents_.begin(),
                                 recentExactEvents_.begin() +
                                     static_cast<long>(recentExactEvents_.size() - maximumRecentExactEvents));
      }
    }
    observer = eventObserver_;
  }
  if (observer) observer(event);
}

void InputNormalizer::observeCGMouse(int64_t buttonNumber, bool isDown, double timestamp) {
  PhysicalControl control;
  auto canonical = canonicalButtonForLegacyMouseButton(buttonNumber);
  control.id = canonical ? PhysicalControlID::canonical(*canonical)
                         : PhysicalControlID::unattributedSystemEvent("mouse.unknownButton");
  control.kind = PhysicalControlKind::button;
  control.source = InputSource::cgEvent;
  control.supportedPhases = {NormalizedInputPhase::down, NormalizedInputPhase::up};
  control.legacyAliases = {LegacyControlAlias{buttonNumber}};
  observe(makeEvent(std::nullopt, InputDeviceAttribution::unattributed, std::move(control),
                    isDown ? NormalizedInputPhase::down : NormalizedInputPhase::up, isDown ? 1 : 0, timestamp));
}

void InputNormalizer::observeCGWheel(bool isHorizontal, int64_t delta, double timestamp) {
  if (delta == 0) return;
  PhysicalControl control;
  control.id = PhysicalControlID::canonical(isHorizontal ? CanonicalControl::horizontalWheel
                                                         : CanonicalControl::verticalWheel);
  control.kind = isHorizontal ? PhysicalControlKind::horizontalWheel : PhysicalControlKind::verticalWheel;
  control.source = InputSource::cgEvent;
  control.supportedPhases = {NormalizedInputPhase::delta};
  observe(makeEvent(std::nullopt, InputDeviceAttribution::unattributed, std::move(control),
                    NormalizedInputPhase::delta, delta, timestamp));
}

void InputNormalizer::observeHIDValue(const LogicalDeviceID& deviceID, const std::optional<HIDEndpointID>& endpointID,
                                      int64_t usagePage, int64_t usage, std::optional<int64_t> reportID, int64_t value,
                                      double timestamp) {
  auto standard = PhysicalControlFactory::standardHIDControl(deviceID, endpointID, usagePage, usage, reportID);
  PhysicalControl control;
  NormalizedInputPhase phase;
  if (standard) {
    control = std::move(*standard);
    phase = control.kind == PhysicalControlKind::button
                ? (value != 0 ? NormalizedInputPhase::down : NormalizedInputPhase::up)
                : NormalizedInputPhase::delta;
  } else {
    const bool button = usagePage == 9;
    control.logicalDeviceID = deviceID;
    control.id = PhysicalControlID::deviceBound(
        deviceID, PhysicalControlNamespace::hid,
        "usage." + hex4(usagePage) + "." + hex4(usage) + ".report." + (reportID ? std::to_string(*reportID) : "none"));
    control.kind = button ? PhysicalControlKind::button : PhysicalControlKind::unknown;
    control.source = InputSource::hid;
    control.descriptor.usagePage = usagePage;
    control.descriptor.usage = usage;
    control.descriptor.reportID = reportID;
    control.descriptor.endpointID = endpointID;
    if (button) {
      control.supportedPhases = {NormalizedInputPhase::down, NormalizedInputPhase::up};
      control.legacyAliases = {LegacyControlAlias{usage}};
      phase = value != 0 ? NormalizedInputPhase::down : NormalizedInputPhase::up;
    } else {
      control.supportedPhases = {NormalizedInputPhase::state};
      phase = NormalizedInputPhase::state;
    }
  }
  observe(makeEvent(deviceID, InputDeviceAttribution::exact, std::move(control), phase, value, timestamp));
}

void InputNormalizer::observeRawHIDReport(RawHIDObservation observation) {
  RawReportObserver observer;
  {
    std::scoped_lock guard(lock);
    if (!shadowObservationEnabled_) return;
    rawReports_.push_back(observation);
    if (rawReports_.size() > static_cast<size_t>(capacity_)) {
      rawReports_.erase(rawReports_.begin(), rawReports_.begin() + static_cast<long>(rawReports_.size() - capacity_));
    }
    observer = rawReportObserver_;
  }
  if (observer) observer(observation);
}

void InputNormalizer::observeRawHIDReport(const LogicalDeviceID& deviceID,
                                          const std::optional<HIDEndpointID>& endpointID, int64_t reportID,
                                          const std::vector<uint8_t>& bytes, double timestamp) {
  RawHIDObservation o;
  o.id = Uuid::random();
  o.logicalDeviceID = deviceID;
  o.endpointID = endpointID ? *endpointID : HIDEndpointID("legacy:" + deviceID.rawValue);
  o.reportID = reportID;
  const size_t kept = std::min(bytes.size(), static_cast<size_t>(rawReportPreviewLimit_));
  o.bytes.assign(bytes.begin(), bytes.begin() + static_cast<long>(kept));
  o.timestamp = timestamp;
  observeRawHIDReport(std::move(o));
}

void InputNormalizer::observeVendorControl(const LogicalDeviceID& deviceID, int64_t vendorControlID,
                                           std::optional<int64_t> legacyButtonAlias, bool isDown, double timestamp) {
  PhysicalControl control;
  control.logicalDeviceID = deviceID;
  control.id = PhysicalControlID::deviceBound(deviceID, PhysicalControlNamespace::vendor, "control." + hex4(vendorControlID));
  control.kind = PhysicalControlKind::special;
  control.source = InputSource::vendor;
  control.descriptor.vendorControlID = vendorControlID;
  control.supportedPhases = {NormalizedInputPhase::down, NormalizedInputPhase::up};
  if (legacyButtonAlias) control.legacyAliases = {LegacyControlAlias{*legacyButtonAlias}};
  observe(makeEvent(deviceID, InputDeviceAttribution::exact, std::move(control),
                    isDown ? NormalizedInputPhase::down : NormalizedInputPhase::up, isDown ? 1 : 0, timestamp));
}

void InputNormalizer::observeVendorHorizontalWheel(const LogicalDeviceID& deviceID, int64_t vendorControlID,
                                                   int64_t delta, double timestamp) {
  if (delta == 0) return;
  PhysicalControl control;
  control.logicalDeviceID = deviceID;
  control.id = PhysicalControlID::canonical(CanonicalControl::horizontalWheel);
  control.kind = PhysicalControlKind::horizontalWheel;
  control.source = InputSource::vendor;
  control.descriptor.vendorControlID = vendorControlID;
  control.supportedPhases = {NormalizedInputPhase::delta};
  observe(makeEvent(deviceID, InputDeviceAttribution::exact, std::move(control), NormalizedInputPhase::delta, delta,
                    timestamp));
}

std::string InputNormalizer::shadowLogLine(const NormalizedInputEvent& e) {
  std::string line = "shadow input device=";
  line += e.deviceID ? e.deviceID->rawValue : "unattributed";
  line += " attribution=";
  line += rawValue(e.deviceAttribution);
  line += " source=";
  line += rawValue(e.control.source);
  line += " control=" + e.control.id.id();
  line += " phase=";
  line += rawValue(e.phase);
  line += " value=" + (e.value ? std::to_string(*e.value) : std::string("none"));
  line += " timestamp=" + shortestDecimal(e.timestamp);
  if (e.possibleDuplicateOf) line += " possibleDuplicateOf=" + e.possibleDuplicateOf->uuidString();
  return line;
}

std::string InputNormalizer::rawShadowLogLine(const RawHIDObservation& o) {
  std::string line = "shadow raw device=" + o.logicalDeviceID.rawValue;
  line += " endpoint=" + o.endpointID.rawValue;
  line += " reportID=" + std::to_string(o.reportID);
  line += " timestamp=" + shortestDecimal(o.timestamp);
  line += " raw=";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (uint8_t b : o.bytes) {
    line.push_back(kHex[b >> 4]);
    line.push_back(kHex[b & 0xF]);
  }
  return line;
}

}  // namespace corvane
