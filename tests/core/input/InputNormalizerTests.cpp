#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/input/InputNormalizer.h"

namespace corvane {
namespace {

const LogicalDeviceID kA("dev-A");

TEST(InputNormalizer, NothingIsRecordedWhileOff) {
  InputNormalizer n(0, -1);
  EXPECT_EQ(n.capacity(), 1);
  EXPECT_EQ(n.rawReportPreviewLimit(), 0);
  int calls = 0;
  n.setEventObserver([&](const NormalizedInputEvent&) { ++calls; });
  n.setRawReportObserver([&](const RawHIDObservation&) { ++calls; });
  n.observeCGMouse(4, true, 1.0);
  n.observeHIDValue(kA, std::nullopt, 9, 4, std::nullopt, 1, 1.0);
  n.observeRawHIDReport(kA, std::nullopt, 17, {1, 2, 3}, 1.0);
  EXPECT_TRUE(n.snapshot().empty());
  EXPECT_TRUE(n.rawReportSnapshot().empty());
  EXPECT_EQ(calls, 0);

  n.setShadowObservationEnabled(true);
  n.observeCGMouse(1, true, 1.0);
  n.observeCGMouse(2, true, 2.0);
  ASSERT_EQ(n.snapshot().size(), 1u);
  EXPECT_EQ(n.snapshot()[0].timestamp, 2.0);
  n.observeRawHIDReport(kA, std::nullopt, 17, {1, 2, 3}, 1.0);
  EXPECT_TRUE(n.rawReportSnapshot().at(0).bytes.empty());
  EXPECT_EQ(calls, 3);
}

TEST(InputNormalizer, CorrelatesTheSystemCopyWithTheExactCopy) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  // System first, then HID.
  InputNormalizer n(512, 48);
  n.setShadowObservationEnabled(true);
  n.observeCGMouse(4, true, 10.0);
  n.observeHIDValue(kA, std::nullopt, 9, 4, std::nullopt, 1, 10.05);
  auto events = n.snapshot();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].deviceAttribution, InputDeviceAttribution::correlated);
  EXPECT_EQ(events[0].deviceID, kA);
  EXPECT_EQ(events[0].possibleDuplicateOf, events[1].id);
  EXPECT_EQ(events[1].deviceAttribution, InputDeviceAttribution::exact);
  EXPECT_EQ(events[1].possibleDuplicateOf, events[0].id);

  // HID first, then system.
  InputNormalizer m(512, 48);
  m.setShadowObservationEnabled(true);
  m.observeHIDValue(kA, std::nullopt, 9, 4, std::nullopt, 1, 10.0);
  m.observeCGMouse(4, true, 10.05);
  events = m.snapshot();
  EXPECT_EQ(events[1].deviceAttribution, InputDeviceAttribution::correlated);
  EXPECT_EQ(events[1].deviceID, kA);
  EXPECT_EQ(events[1].possibleDuplicateOf, events[0].id);
  EXPECT_EQ(events[0].possibleDuplicateOf, std::nullopt);
}

TEST(InputNormalizer, NoCorrelationOutsideTheWindowOrAcrossPhasesAndControls) {
  InputNormalizer n(512, 48);
  n.setShadowObservationEnabled(true);
  n.observeHIDValue(kA, std::nullopt, 9, 4, std::nullopt, 1, 10.0);
  n.observeCGMouse(4, true, 10.08);                               // too late
  n.observeCGMouse(4, false, 10.01);                              // other phase
  n.observeCGWheel(false, 1, 10.0);                               // other control
  n.observeCGWheel(false, 0, 10.0);                               // ignored
  auto events = n.snapshot();
  ASSERT_EQ(events.size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(events[i].deviceAttribution, InputDeviceAttribution::unattributed);

  // Switching off and on empties the correlation window but keeps the history.
  InputNormalizer m(512, 48);
  m.setShadowObservationEnabled(true);
  m.observeHIDValue(kA, std::nullopt, 9, 4, std::nullopt, 1, 10.0);
  m.setShadowObservationEnabled(false);
  m.setShadowObservationEnabled(true);
  m.observeCGMouse(4, true, 10.01);
  EXPECT_EQ(m.snapshot().size(), 2u);
  EXPECT_EQ(m.snapshot()[1].deviceAttribution, InputDeviceAttribution::unattributed);
}

TEST(InputNormalizer, AnExactRecordPairsOnlyOnce) {
  // A fast double click: the second system press must not take the first HID press.
  InputNormalizer n(512, 48);
  n.setShadowObservationEnabled(true);
  n.observeHIDValue(kA, std::nullopt, 9, 1, std::nullopt, 1, 5.0);
  n.observeCGMouse(1, true, 5.01);
  n.observeCGMouse(1, true, 5.05);
  auto events = n.snapshot();
  EXPECT_EQ(events[1].deviceAttribution, InputDeviceAttribution::correlated);
  EXPECT_EQ(events[2].deviceAttribution, InputDeviceAttribution::unattributed);

  // An exact event that already paired with a stored system record is not paired again.
  InputNormalizer m(512, 48);
  m.setShadowObservationEnabled(true);
  m.observeCGMouse(1, true, 5.0);
  m.observeHIDValue(kA, std::nullopt, 9, 1, std::nullopt, 1, 5.01);
  m.observeCGMouse(1, true, 5.02);
  EXPECT_EQ(m.snapshot()[2].deviceAttribution, InputDeviceAttribution::unattributed);
}

TEST(InputNormalizer, CorrelationWindowStaysBoundedUnderFrozenOrBrokenClocks) {
  InputNormalizer n(4, 48);
  n.setShadowObservationEnabled(true);
  for (int i = 0; i < 10000; ++i) n.observeVendorControl(kA, 0xC3, std::nullopt, true, 1.0);
  for (int i = 0; i < 100; ++i) {
    n.observeVendorControl(kA, 0xC3, std::nullopt, true, std::numeric_limits<double>::quiet_NaN());
  }
  EXPECT_EQ(n.snapshot().size(), 4u);
  // Still working after the flood: a fresh exact press pairs with its system copy.
  n.observeHIDValue(kA, std::nullopt, 9, 2, std::nullopt, 1, 9.0);
  n.observeCGMouse(2, true, 9.01);
  EXPECT_EQ(n.snapshot().back().deviceAttribution, InputDeviceAttribution::correlated);
}

TEST(InputNormalizer, BuiltEventsAndLogLines) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  InputNormalizer n(512, 48);
  n.setShadowObservationEnabled(true);
  std::vector<std::string> lines;
  n.setEventObserver([&](const NormalizedInputEvent& e) { lines.push_back(InputNormalizer::shadowLogLine(e)); });
  n.observeHIDValue(kA, std::nullopt, 0xFF00, 1, std::nullopt, 5, 1234.0);
  auto e = n.snapshot().back();
  EXPECT_EQ(e.control.id.value, "usage.FF00.0001.report.none");
  EXPECT_EQ(e.control.kind, PhysicalControlKind::unknown);
  EXPECT_EQ(e.phase, NormalizedInputPhase::state);
  EXPECT_EQ(e.value, 5);
  EXPECT_EQ(lines.back(), "shadow input device=dev-A attribution=exact source=hid control=" + e.control.id.id() +
                              " phase=state value=5 timestamp=1234.0");

  n.observeHIDValue(kA, std::nullopt, 0xFF00, 2, 7, 0, 1.5);
  EXPECT_EQ(n.snapshot().back().control.id.value, "usage.FF00.0002.report.7");

  n.observeCGMouse(9, false, 2.25);
  e = n.snapshot().back();
  EXPECT_EQ(e.control.id.value, "mouse.unknownButton");
  EXPECT_EQ(e.phase, NormalizedInputPhase::up);
  EXPECT_EQ(e.value, 0);
  EXPECT_EQ(e.control.legacyAliases, (std::vector<LegacyControlAlias>{{9}}));

  n.observeVendorControl(kA, 0xC4, 6, true, 3.0);
  e = n.snapshot().back();
  EXPECT_EQ(e.control.id.value, "control.00C4");
  EXPECT_EQ(e.control.kind, PhysicalControlKind::special);
  EXPECT_EQ(e.control.descriptor.vendorControlID, 0xC4);

  n.observeVendorHorizontalWheel(kA, 0xC4, -2, 3.5);
  e = n.snapshot().back();
  EXPECT_EQ(e.control.id, PhysicalControlID::canonical(CanonicalControl::horizontalWheel));
  EXPECT_EQ(e.value, -2);

  std::vector<uint8_t> bytes(60, 0xAB);
  bytes[0] = 0x01;
  n.observeRawHIDReport(kA, std::nullopt, 17, bytes, 0.1);
  auto raw = n.rawReportSnapshot().back();
  EXPECT_EQ(raw.bytes.size(), 48u);
  EXPECT_EQ(raw.endpointID.rawValue, "legacy:dev-A");
  raw.bytes.resize(3);
  EXPECT_EQ(InputNormalizer::rawShadowLogLine(raw),
            "shadow raw device=dev-A endpoint=legacy:dev-A reportID=17 timestamp=0.1 raw=01ABAB");
}

// The history as it was kept before the ring buffer: a plain list scanned in full, controls
// compared by their id text. The ring must behave the same whenever the clock runs forward
// (or back by less than the exact-event window).
class ReferenceInputHistory {
 public:
  explicit ReferenceInputHistory(size_t capacity) : capacity_(capacity) {}

  void setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) recent_.clear();
  }

  std::optional<NormalizedInputEvent> observe(NormalizedInputEvent event) {
    if (!enabled_) return std::nullopt;
    auto correlates = [](const NormalizedInputEvent& a, const NormalizedInputEvent& b) {
      return a.control.id.id() == b.control.id.id() && a.phase == b.phase &&
             std::abs(a.timestamp - b.timestamp) <= InputNormalizer::correlationWindow;
    };
    if (event.deviceAttribution == InputDeviceAttribution::exact) {
      for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
        if (it->deviceAttribution == InputDeviceAttribution::unattributed && correlates(*it, event)) {
          it->deviceID = event.deviceID;
          it->deviceAttribution = InputDeviceAttribution::correlated;
          it->possibleDuplicateOf = event.id;
          event.possibleDuplicateOf = it->id;
          break;
        }
      }
    } else if (event.deviceAttribution == InputDeviceAttribution::unattributed) {
      for (auto it = recent_.rbegin(); it != recent_.rend(); ++it) {
        if (!it->second && correlates(it->first, event)) {
          event.deviceID = it->first.deviceID;
          event.deviceAttribution = InputDeviceAttribution::correlated;
          event.possibleDuplicateOf = it->first.id;
          it->second = true;
          break;
        }
      }
    }
    events_.push_back(event);
    if (events_.size() > capacity_) events_.erase(events_.begin());
    if (event.deviceAttribution == InputDeviceAttribution::exact) {
      recent_.emplace_back(event, event.possibleDuplicateOf.has_value());
      const double now = event.timestamp;
      std::erase_if(recent_, [&](const auto& r) {
        return !std::isfinite(r.first.timestamp) ||
               (std::isfinite(now) && now - r.first.timestamp > InputNormalizer::exactEventWindow);
      });
      if (recent_.size() > InputNormalizer::maximumRecentExactEvents) recent_.erase(recent_.begin());
    }
    return event;
  }

  const std::vector<NormalizedInputEvent>& events() const { return events_; }

 private:
  size_t capacity_;
  bool enabled_ = false;
  std::vector<NormalizedInputEvent> events_;
  std::vector<std::pair<NormalizedInputEvent, bool>> recent_;
};

PhysicalControl normalizerTestControl(int which, InputSource source, std::optional<LogicalDeviceID> device) {
  PhysicalControl control;
  control.source = source;
  control.kind = PhysicalControlKind::button;
  control.supportedPhases = {NormalizedInputPhase::down, NormalizedInputPhase::up};
  if (which < 3) {
    control.id = PhysicalControlID::canonical(static_cast<CanonicalControl>(which));
  } else {
    control.logicalDeviceID = device.value_or(kA);
    control.id = PhysicalControlID::deviceBound(*control.logicalDeviceID, PhysicalControlNamespace::hid,
                                                "usage." + std::to_string(which));
  }
  control.legacyAliases = {LegacyControlAlias{which}};
  return control;
}

// NaN times compare unequal; these compare them as equal.
std::optional<NormalizedInputEvent> comparable(std::optional<NormalizedInputEvent> e) {
  if (e && std::isnan(e->timestamp)) e->timestamp = -1.0e300;
  return e;
}
std::vector<NormalizedInputEvent> comparable(std::vector<NormalizedInputEvent> events) {
  for (auto& e : events) e = *comparable(e);
  return events;
}

TEST(InputNormalizer, TheRingKeepsTheBehaviourOfThePlainHistory) {
  struct Setup {
    int capacity;
    int distinctControls;  // many make the control table reuse entries
  };
  for (const Setup setup : {Setup{1, 6}, Setup{7, 6}, Setup{7, 400}, Setup{64, 6}, Setup{512, 6}, Setup{512, 1000}}) {
    SCOPED_TRACE(testing::Message() << "capacity " << setup.capacity << ", controls " << setup.distinctControls);
    std::mt19937 random(static_cast<unsigned>(setup.capacity * 31 + setup.distinctControls));
    InputNormalizer normalizer(setup.capacity, 48);
    ReferenceInputHistory reference(static_cast<size_t>(setup.capacity));
    std::optional<NormalizedInputEvent> delivered;
    normalizer.setEventObserver([&](const NormalizedInputEvent& e) { delivered = e; });
    normalizer.setShadowObservationEnabled(true);
    reference.setEnabled(true);
    const std::vector<std::optional<LogicalDeviceID>> devices{std::nullopt, kA, LogicalDeviceID("dev-B-with-a-long-id")};
    double t = 100.0;
    double latest = t;
    for (int i = 0; i < 2000; ++i) {
      const int roll = static_cast<int>(random() % 1000);
      if (roll < 5) {
        const bool on = random() % 2 == 0;
        normalizer.setShadowObservationEnabled(on);
        reference.setEnabled(on);
      }
      // Mostly forward, sometimes frozen, sometimes back a little (never more than 0.1 s below
      // the latest time, as copies from two sources arrive), rarely not finite.
      if (roll < 700) t += (random() % 300) / 10000.0;
      else if (roll < 900) t = std::max(t - (random() % 500) / 10000.0, latest - 0.1);
      latest = std::max(latest, t);
      double timestamp = t;
      if (roll >= 995) timestamp = roll % 2 ? std::numeric_limits<double>::quiet_NaN() : -HUGE_VAL;

      NormalizedInputEvent e;
      e.id = Uuid::fromCounter(static_cast<uint64_t>(i + 1));
      const int attribution = static_cast<int>(random() % 10);
      e.deviceAttribution = attribution < 4   ? InputDeviceAttribution::exact
                            : attribution < 9 ? InputDeviceAttribution::unattributed
                                              : InputDeviceAttribution::correlated;
      e.deviceID = e.deviceAttribution == InputDeviceAttribution::exact ? devices[1 + random() % 2]
                                                                         : devices[random() % 3];
      const int which = static_cast<int>(random() % static_cast<unsigned>(setup.distinctControls));
      e.control = normalizerTestControl(which, e.deviceAttribution == InputDeviceAttribution::exact ? InputSource::hid
                                                                                                     : InputSource::cgEvent,
                                        e.deviceID);
      e.phase = random() % 2 ? NormalizedInputPhase::down : NormalizedInputPhase::up;
      e.value = e.phase == NormalizedInputPhase::down ? 1 : 0;
      e.timestamp = timestamp;

      delivered.reset();
      normalizer.observe(e);
      const auto expected = reference.observe(e);
      ASSERT_EQ(comparable(delivered), comparable(expected)) << "event " << i;
      if (i % 97 == 0 || i == 1999) {
        ASSERT_EQ(comparable(normalizer.snapshot()), comparable(reference.events())) << "event " << i;
      }
    }
  }
}

}  // namespace
}  // namespace corvane
