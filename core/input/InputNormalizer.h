#pragma once
// The shadow observer of all input: every button, wheel, HID, vendor and raw-report input becomes
// one uniform record in a bounded history, and the unattributed system copy of a press is
// correlated with the exact HID copy that knows its device. It decides nothing for the input
// path. The one object of the input model with a lock; callable from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/controls/NormalizedInputEvent.h"
#include "core/controls/RawHIDObservation.h"
#include "core/vocabulary/HIDEndpointID.h"

namespace corvane {

class InputNormalizer final {
 public:
  using EventObserver = std::function<void(const NormalizedInputEvent&)>;
  using RawReportObserver = std::function<void(const RawHIDObservation&)>;

  // Seconds within which two copies of one input correlate, and the window of exact events kept
  // for correlation.
  static constexpr double correlationWindow = 0.075;
  static constexpr double exactEventWindow = 0.2;
  // Most exact events kept for correlation, whatever their timestamps say.
  static constexpr size_t maximumRecentExactEvents = 64;

  InputNormalizer(int capacity, int rawReportPreviewLimit);
  ~InputNormalizer();
  InputNormalizer(const InputNormalizer&) = delete;
  InputNormalizer& operator=(const InputNormalizer&) = delete;

  int capacity() const { return capacity_; }
  int rawReportPreviewLimit() const { return rawReportPreviewLimit_; }

  void setShadowObservationEnabled(bool enabled);
  void setEventObserver(EventObserver observer);
  void setRawReportObserver(RawReportObserver observer);
  std::vector<NormalizedInputEvent> snapshot() const;
  std::vector<RawHIDObservation> rawReportSnapshot() const;

  void observe(NormalizedInputEvent event);
  void observeCGMouse(int64_t buttonNumber, bool isDown, double timestamp);
  void observeCGWheel(bool isHorizontal, int64_t delta, double timestamp);
  void observeHIDValue(const LogicalDeviceID& deviceID, const std::optional<HIDEndpointID>& endpointID,
                       int64_t usagePage, int64_t usage, std::optional<int64_t> reportID, int64_t value,
                       double timestamp);
  void observeRawHIDReport(RawHIDObservation observation);
  void observeRawHIDReport(const LogicalDeviceID& deviceID, const std::optional<HIDEndpointID>& endpointID,
                           int64_t reportID, const std::vector<uint8_t>& bytes, double timestamp);
  void observeVendorControl(const LogicalDeviceID& deviceID, int64_t vendorControlID,
                            std::optional<int64_t> legacyButtonAlias, bool isDown, double timestamp);
  void observeVendorHorizontalWheel(const LogicalDeviceID& deviceID, int64_t vendorControlID, int64_t delta,
                                    double timestamp);

  static std::string shadowLogLine(const NormalizedInputEvent& event);
  static std::string rawShadowLogLine(const RawHIDObservation& observation);

 private:
  // The stored records, the correlation window and the controls and devices they name; kept
  // in place so that an event on the steady path allocates nothing (InputNormalizer.cpp).
  struct History;
  struct ControlKey;

  // Stores one event and hands it to the observer. A phase of none is a HID value's: press or
  // release for a button, otherwise the one phase its control supports.
  void record(const ControlKey& key, const Uuid& id, const std::optional<Uuid>& possibleDuplicateOf,
              const LogicalDeviceID* device, InputDeviceAttribution attribution,
              std::optional<NormalizedInputPhase> phase, std::optional<int64_t> value, double timestamp);

  mutable std::mutex lock;
  const int capacity_;
  const int rawReportPreviewLimit_;
  bool shadowObservationEnabled_ = false;
  std::unique_ptr<History> history_;
  EventObserver eventObserver_;
  RawReportObserver rawReportObserver_;
};

}  // namespace corvane
