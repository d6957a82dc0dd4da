#include "core/input/InputNormalizer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/controls/PhysicalControlFactory.h"

namespace corvane {

namespace input_normalizer {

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

constexpr uint32_t kNoDevice = std::numeric_limits<uint32_t>::max();

// One stored event; its control and device are entries of the interned tables.
struct Record {
  Uuid id;
  std::optional<Uuid> possibleDuplicateOf;
  std::optional<int64_t> value;
  double timestamp = 0;
  uint32_t control = 0;
  uint32_t device = kNoDevice;
  InputDeviceAttribution attribution = InputDeviceAttribution::unattributed;
  NormalizedInputPhase phase = NormalizedInputPhase::down;
};

struct RecentExact {
  Record record;
  bool paired = false;
};

}  // namespace input_normalizer

// What an observe call knows before it builds its control; equal keys build equal controls, so
// a control is built once and then found again by its key.
struct InputNormalizer::ControlKey {
  enum class Kind : uint8_t { given, cgMouse, cgWheel, hidValue, vendorControl, vendorWheel };
  Kind kind = Kind::given;
  int64_t a = 0, b = 0, c = 0;
  bool flag = false;
  const LogicalDeviceID* device = nullptr;
  const HIDEndpointID* endpoint = nullptr;
  const PhysicalControl* given = nullptr;  // Kind::given only
  PhysicalControl (*build)(const ControlKey&) = nullptr;
};

struct InputNormalizer::History {
  using Record = input_normalizer::Record;
  using RecentExact = input_normalizer::RecentExact;

  struct InternedControl {
    ControlKey::Kind kind = ControlKey::Kind::given;
    int64_t a = 0, b = 0, c = 0;
    bool flag = false;
    std::optional<LogicalDeviceID> device;
    std::optional<HIDEndpointID> endpoint;
    PhysicalControl control;
    uint32_t uses = 0;  // records and correlation entries naming it; unused entries are reused
  };
  struct InternedDevice {
    LogicalDeviceID id;
    uint32_t uses = 0;
  };

  explicit History(size_t capacity)
      : capacity(capacity), tableLimit(capacity + maximumRecentExactEvents + 1) {
    recentExact.reserve(maximumRecentExactEvents + 1);
  }

  const size_t capacity;
  // Records and correlation entries name at most capacity + maximumRecentExactEvents entries of
  // each table, so a table this size always has an unused entry to give.
  const size_t tableLimit;
  std::vector<Record> events;  // a ring once full; `oldest` is the next slot to overwrite
  size_t oldest = 0;
  std::vector<RawHIDObservation> rawReports;
  size_t oldestRaw = 0;
  std::vector<RecentExact> recentExact;
  std::vector<InternedControl> controls;
  std::vector<InternedDevice> devices;

  // The i-th record, oldest first.
  Record& at(size_t i) { return events[(oldest + i) % events.size()]; }
  const Record& at(size_t i) const { return events[(oldest + i) % events.size()]; }

  static bool matches(const InternedControl& entry, const ControlKey& key) {
    if (entry.kind != key.kind) return false;
    if (key.kind == ControlKey::Kind::given) return entry.control == *key.given;
    if (entry.a != key.a || entry.b != key.b || entry.c != key.c || entry.flag != key.flag) return false;
    if (entry.device.has_value() != (key.device != nullptr) || (key.device && *entry.device != *key.device)) return false;
    return entry.endpoint.has_value() == (key.endpoint != nullptr) && (!key.endpoint || *entry.endpoint == *key.endpoint);
  }

  uint32_t internControl(const ControlKey& key) {
    for (size_t i = 0; i < controls.size(); ++i) {
      if (matches(controls[i], key)) return static_cast<uint32_t>(i);
    }
    size_t slot = 0;
    if (controls.size() < tableLimit) {
      slot = controls.size();
    } else {
      while (slot < controls.size() && controls[slot].uses > 0) ++slot;
    }
    if (slot == controls.size()) controls.emplace_back();
    InternedControl& entry = controls[slot];
    entry.kind = key.kind;
    entry.a = key.a;
    entry.b = key.b;
    entry.c = key.c;
    entry.flag = key.flag;
    entry.device = key.device ? std::optional<LogicalDeviceID>(*key.device) : std::nullopt;
    entry.endpoint = key.endpoint ? std::optional<HIDEndpointID>(*key.endpoint) : std::nullopt;
    entry.control = key.kind == ControlKey::Kind::given ? *key.given : key.build(key);
    return static_cast<uint32_t>(slot);
  }

  uint32_t internDevice(const LogicalDeviceID& device) {
    for (size_t i = 0; i < devices.size(); ++i) {
      if (devices[i].id == device) return static_cast<uint32_t>(i);
    }
    size_t slot = 0;
    if (devices.size() < tableLimit) {
      slot = devices.size();
    } else {
      while (slot < devices.size() && devices[slot].uses > 0) ++slot;
    }
    if (slot == devices.size()) devices.emplace_back();
    devices[slot].id = device;
    return static_cast<uint32_t>(slot);
  }

  void retain(const Record& r) {
    ++controls[r.control].uses;
    if (r.device != input_normalizer::kNoDevice) ++devices[r.device].uses;
  }
  void release(const Record& r) {
    --controls[r.control].uses;
    if (r.device != input_normalizer::kNoDevice) --devices[r.device].uses;
  }

  void push(const Record& r) {
    retain(r);
    if (events.size() < capacity) {
      events.push_back(r);
      return;
    }
    release(events[oldest]);
    events[oldest] = r;
    if (++oldest == capacity) oldest = 0;
  }

  // Two copies of one input: the same control and phase, close enough in time.
  bool correlates(const Record& a, const Record& b) const {
    return a.phase == b.phase && std::abs(a.timestamp - b.timestamp) <= correlationWindow &&
           (a.control == b.control || controls[a.control].control.id == controls[b.control].control.id);
  }

  void dropRecentExact(std::vector<RecentExact>::iterator first, std::vector<RecentExact>::iterator last) {
    for (auto it = first; it != last; ++it) release(it->record);
    recentExact.erase(first, last);
  }

  void clearRecentExact() { dropRecentExact(recentExact.begin(), recentExact.end()); }

  NormalizedInputEvent event(const Record& r) const {
    NormalizedInputEvent e;
    e.id = r.id;
    if (r.device != input_normalizer::kNoDevice) e.deviceID = devices[r.device].id;
    e.deviceAttribution = r.attribution;
    e.control = controls[r.control].control;
    e.phase = r.phase;
    e.value = r.value;
    e.timestamp = r.timestamp;
    e.possibleDuplicateOf = r.possibleDuplicateOf;
    return e;
  }
};

InputNormalizer::InputNormalizer(int capacity, int rawReportPreviewLimit)
    : capacity_(std::max(capacity, 1)),
      rawReportPreviewLimit_(std::max(rawReportPreviewLimit, 0)),
      history_(std::make_unique<History>(static_cast<size_t>(capacity_))) {}

InputNormalizer::~InputNormalizer() = default;

void InputNormalizer::setShadowObservationEnabled(bool enabled) {
  std::scoped_lock guard(lock);
  shadowObservationEnabled_ = enabled;
  if (!enabled) history_->clearRecentExact();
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
  std::vector<NormalizedInputEvent> events;
  events.reserve(history_->events.size());
  for (size_t i = 0; i < history_->events.size(); ++i) events.push_back(history_->event(history_->at(i)));
  return events;
}

std::vector<RawHIDObservation> InputNormalizer::rawReportSnapshot() const {
  std::scoped_lock guard(lock);
  const auto& ring = history_->rawReports;
  std::vector<RawHIDObservation> reports;
  reports.reserve(ring.size());
  for (size_t i = 0; i < ring.size(); ++i) reports.push_back(ring[(history_->oldestRaw + i) % ring.size()]);
  return reports;
}

void InputNormalizer::observe(NormalizedInputEvent event) {
  ControlKey key;
  key.given = &event.control;
  record(key, event.id, event.possibleDuplicateOf, event.deviceID ? &*event.deviceID : nullptr, event.deviceAttribution,
         event.phase, event.value, event.timestamp);
}

void InputNormalizer::record(const ControlKey& key, const Uuid& id, const std::optional<Uuid>& possibleDuplicateOf,
                             const LogicalDeviceID* device, InputDeviceAttribution attribution,
                             std::optional<NormalizedInputPhase> phase, std::optional<int64_t> value,
                             double timestamp) {
  using input_normalizer::Record;
  std::optional<NormalizedInputEvent> delivered;
  EventObserver observer;
  {
    std::scoped_lock guard(lock);
    if (!shadowObservationEnabled_) return;
    History& h = *history_;
    Record r;
    r.id = id;
    r.possibleDuplicateOf = possibleDuplicateOf;
    r.value = value;
    r.timestamp = timestamp;
    r.control = h.internControl(key);
    r.device = device ? h.internDevice(*device) : input_normalizer::kNoDevice;
    r.attribution = attribution;
    if (phase) {
      r.phase = *phase;
    } else {
      const PhysicalControl& control = h.controls[r.control].control;
      r.phase = control.kind == PhysicalControlKind::button
                    ? (value.value_or(0) != 0 ? NormalizedInputPhase::down : NormalizedInputPhase::up)
                    : *control.supportedPhases.begin();
    }

    switch (attribution) {
      case InputDeviceAttribution::exact: {
        // The newest stored system copy, looking back no further than the exact-event window:
        // older records cannot correlate unless the clock ran backwards by more than that.
        // Nothing correlates with a non-finite time.
        if (!std::isfinite(timestamp)) break;
        const double horizon = timestamp - exactEventWindow;
        const size_t count = h.events.size();
        size_t slot = count == 0 ? 0 : (h.oldest == 0 ? count : h.oldest) - 1;  // the newest
        for (size_t k = 0; k < count; ++k, slot = slot == 0 ? count - 1 : slot - 1) {
          Record& stored = h.events[slot];
          if (std::isfinite(stored.timestamp) && stored.timestamp < horizon) break;
          if (stored.attribution == InputDeviceAttribution::unattributed && h.correlates(stored, r)) {
            if (stored.device != input_normalizer::kNoDevice) --h.devices[stored.device].uses;
            stored.device = r.device;
            if (stored.device != input_normalizer::kNoDevice) ++h.devices[stored.device].uses;
            stored.attribution = InputDeviceAttribution::correlated;
            stored.possibleDuplicateOf = r.id;
            r.possibleDuplicateOf = stored.id;
            break;
          }
        }
        break;
      }
      case InputDeviceAttribution::unattributed: {
        // Only an exact record not yet paired: a fast double click must not link its second
        // system event to the first HID event.
        for (auto it = h.recentExact.rbegin(); it != h.recentExact.rend(); ++it) {
          if (!it->paired && h.correlates(it->record, r)) {
            r.device = it->record.device;
            r.attribution = InputDeviceAttribution::correlated;
            r.possibleDuplicateOf = it->record.id;
            it->paired = true;
            break;
          }
        }
        break;
      }
      case InputDeviceAttribution::correlated: break;
    }
    h.push(r);
    if (r.attribution == InputDeviceAttribution::exact) {
      h.retain(r);
      h.recentExact.push_back({r, r.possibleDuplicateOf.has_value()});
      const double now = timestamp;
      // Bounded by the time window, by finite timestamps and by a fixed cap, so frozen or
      // non-finite clocks cannot grow the list.
      auto kept = h.recentExact.begin();
      for (auto it = h.recentExact.begin(); it != h.recentExact.end(); ++it) {
        const double t = it->record.timestamp;
        if (!std::isfinite(t) || (std::isfinite(now) && now - t > exactEventWindow)) {
          h.release(it->record);
        } else {
          *kept++ = *it;
        }
      }
      h.recentExact.erase(kept, h.recentExact.end());
      if (h.recentExact.size() > maximumRecentExactEvents) {
        h.dropRecentExact(h.recentExact.begin(),
                          h.recentExact.begin() + static_cast<long>(h.recentExact.size() - maximumRecentExactEvents));
      }
    }
    if (eventObserver_) {
      observer = eventObserver_;
      delivered = h.event(r);
    }
  }
  if (observer) observer(*delivered);
}

void InputNormalizer::observeCGMouse(int64_t buttonNumber, bool isDown, double timestamp) {
  ControlKey key;
  key.kind = ControlKey::Kind::cgMouse;
  key.a = buttonNumber;
  key.build = [](const ControlKey& k) {
    PhysicalControl control;
    auto canonical = canonicalButtonForLegacyMouseButton(k.a);
    control.id = canonical ? PhysicalControlID::canonical(*canonical)
                           : PhysicalControlID::unattributedSystemEvent("mouse.unknownButton");
    control.kind = PhysicalControlKind::button;
    control.source = InputSource::cgEvent;
    control.supportedPhases = {NormalizedInputPhase::down, NormalizedInputPhase::up};
    control.legacyAliases = {LegacyControlAlias{k.a}};
    return control;
  };
  record(key, Uuid::random(), std::nullopt, nullptr, InputDeviceAttribution::unattributed,
         isDown ? NormalizedInputPhase::down : NormalizedInputPhase::up, isDown ? 1 : 0, timestamp);
}

void InputNormalizer::observeCGWheel(bool isHorizontal, int64_t delta, double timestamp) {
  if (delta == 0) return;
  ControlKey key;
  key.kind = ControlKey::Kind::cgWheel;
  key.flag = isHorizontal;
  key.build = [](const ControlKey& k) {
    PhysicalControl control;
    control.id = PhysicalControlID::canonical(k.flag ? CanonicalControl::horizontalWheel : CanonicalControl::verticalWheel);
    control.kind = k.flag ? PhysicalControlKind::horizontalWheel : PhysicalControlKind::verticalWheel;
    control.source = InputSource::cgEvent;
    control.supportedPhases = {NormalizedInputPhase::delta};
    return control;
  };
  record(key, Uuid::random(), std::nullopt, nullptr, InputDeviceAttribution::unattributed, NormalizedInputPhase::delta,
         delta, timestamp);
}

void InputNormalizer::observeHIDValue(const LogicalDeviceID& deviceID, const std::optional<HIDEndpointID>& endpointID,
                                      int64_t usagePage, int64_t usage, std::optional<int64_t> reportID, int64_t value,
                                      double timestamp) {
  ControlKey key;
  key.kind = ControlKey::Kind::hidValue;
  key.a = usagePage;
  key.b = usage;
  key.c = reportID.value_or(0);
  key.flag = reportID.has_value();
  key.device = &deviceID;
  key.endpoint = endpointID ? &*endpointID : nullptr;
  key.build = [](const ControlKey& k) {
    const std::optional<int64_t> reportID = k.flag ? std::optional<int64_t>(k.c) : std::nullopt;
    const std::optional<HIDEndpointID> endpointID = k.endpoint ? std::optional<HIDEndpointID>(*k.endpoint) : std::nullopt;
    if (auto standard = PhysicalControlFactory::standardHIDControl(*k.device, endpointID, k.a, k.b, reportID)) {
      return std::move(*standard);
    }
    const bool button = k.a == 9;
    PhysicalControl control;
    control.logicalDeviceID = *k.device;
    control.id = PhysicalControlID::deviceBound(*k.device, PhysicalControlNamespace::hid,
                                                "usage." + input_normalizer::hex4(k.a) + "." +
                                                    input_normalizer::hex4(k.b) + ".report." +
                                                    (reportID ? std::to_string(*reportID) : "none"));
    control.kind = button ? PhysicalControlKind::button : PhysicalControlKind::unknown;
    control.source = InputSource::hid;
    control.descriptor.usagePage = k.a;
    control.descriptor.usage = k.b;
    control.descriptor.reportID = reportID;
    control.descriptor.endpointID = endpointID;
    if (button) {
      control.supportedPhases = {NormalizedInputPhase::down, NormalizedInputPhase::up};
      control.legacyAliases = {LegacyControlAlias{k.b}};
    } else {
      control.supportedPhases = {NormalizedInputPhase::state};
    }
    return control;
  };
  // A button presses or releases; a wheel reports a delta and anything else a state, the one
  // phase its control supports.
  record(key, Uuid::random(), std::nullopt, &deviceID, InputDeviceAttribution::exact, std::nullopt, value, timestamp);
}

void InputNormalizer::observeRawHIDReport(RawHIDObservation observation) {
  RawReportObserver observer;
  {
    std::scoped_lock guard(lock);
    if (!shadowObservationEnabled_) return;
    auto& ring = history_->rawReports;
    if (ring.size() < static_cast<size_t>(capacity_)) {
      ring.push_back(observation);
    } else {
      ring[history_->oldestRaw] = observation;
      history_->oldestRaw = (history_->oldestRaw + 1) % ring.size();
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
  ControlKey key;
  key.kind = ControlKey::Kind::vendorControl;
  key.a = vendorControlID;
  key.b = legacyButtonAlias.value_or(0);
  key.flag = legacyButtonAlias.has_value();
  key.device = &deviceID;
  key.build = [](const ControlKey& k) {
    PhysicalControl control;
    control.logicalDeviceID = *k.device;
    control.id = PhysicalControlID::deviceBound(*k.device, PhysicalControlNamespace::vendor,
                                                "control." + input_normalizer::hex4(k.a));
    control.kind = PhysicalControlKind::special;
    control.source = InputSource::vendor;
    control.descriptor.vendorControlID = k.a;
    control.supportedPhases = {NormalizedInputPhase::down, NormalizedInputPhase::up};
    if (k.flag) control.legacyAliases = {LegacyControlAlias{k.b}};
    return control;
  };
  record(key, Uuid::random(), std::nullopt, &deviceID, InputDeviceAttribution::exact,
         isDown ? NormalizedInputPhase::down : NormalizedInputPhase::up, isDown ? 1 : 0, timestamp);
}

void InputNormalizer::observeVendorHorizontalWheel(const LogicalDeviceID& deviceID, int64_t vendorControlID,
                                                   int64_t delta, double timestamp) {
  if (delta == 0) return;
  ControlKey key;
  key.kind = ControlKey::Kind::vendorWheel;
  key.a = vendorControlID;
  key.device = &deviceID;
  key.build = [](const ControlKey& k) {
    PhysicalControl control;
    control.logicalDeviceID = *k.device;
    control.id = PhysicalControlID::canonical(CanonicalControl::horizontalWheel);
    control.kind = PhysicalControlKind::horizontalWheel;
    control.source = InputSource::vendor;
    control.descriptor.vendorControlID = k.a;
    control.supportedPhases = {NormalizedInputPhase::delta};
    return control;
  };
  record(key, Uuid::random(), std::nullopt, &deviceID, InputDeviceAttribution::exact, NormalizedInputPhase::delta,
         delta, timestamp);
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
  line += " timestamp=" + input_normalizer::shortestDecimal(e.timestamp);
  if (e.possibleDuplicateOf) line += " possibleDuplicateOf=" + e.possibleDuplicateOf->uuidString();
  return line;
}

std::string InputNormalizer::rawShadowLogLine(const RawHIDObservation& o) {
  std::string line = "shadow raw device=" + o.logicalDeviceID.rawValue;
  line += " endpoint=" + o.endpointID.rawValue;
  line += " reportID=" + std::to_string(o.reportID);
  line += " timestamp=" + input_normalizer::shortestDecimal(o.timestamp);
  line += " raw=";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (uint8_t b : o.bytes) {
    line.push_back(kHex[b >> 4]);
    line.push_back(kHex[b & 0xF]);
  }
  return line;
}

}  // namespace corvane
