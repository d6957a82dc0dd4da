#pragma once
// What every back-end's HID device shares: properties (completed from the report descriptor),
// elements, current values, value queues, input-report callbacks, open counting and the
// removal state. A back-end supplies the transport (open, close, write, and asking the device
// for a feature report) and calls deliverInputReport on the main queue when a report arrives,
// detach() when the device goes.
//
// Everything but setReport, isOpen and isAttached runs on the main queue; those three may be
// called from any queue (a HID++ session writes from its own queue).

#include <deque>
#include <mutex>
#include <set>

#include "platform/Hid.h"
#include "platform/HidReportDescriptor.h"

namespace corvane::platform {

class HidDeviceBase : public HidDevice, public std::enable_shared_from_this<HidDeviceBase> {
 public:
  // Adds, when absent: the maximum report sizes, the primary usage and the usage pairs from the
  // "ReportDescriptor" property.
  HidDeviceBase(uint64_t handle, HidProperties properties);
  ~HidDeviceBase() override;

  uint64_t handle() const override { return handle_; }
  const HidProperties& properties() const override { return properties_; }
  const std::vector<HidElement>& elements() const override { return elements_; }
  // Why the descriptor could not be read; empty when it could (or there was none).
  const std::string& descriptorError() const { return descriptorError_; }

  HidResult open(bool seize = false) override;
  HidResult close() override;
  bool isOpen() const override;
  HidResult setReport(HidReportType type, uint32_t reportID, std::span<const uint8_t> bytes) override;
  // An input element's value is the last one the device reported; a feature element's lives in
  // the device, which is asked for its feature report at each read (none when it does not
  // answer, or answers a report that does not hold the element's field).
  std::optional<HidValue> getValue(const HidElement& element) override;
  Subscription registerInputReportCallback(std::function<void(const HidInputReport&)> callback) override;
  std::shared_ptr<HidValueQueue> makeValueQueue(size_t depth) override;
  std::optional<uint64_t> registryEntryID() const override { return registryEntryID_; }
  bool isAttached() const override;

  // Also listed as the "RegistryEntryID" property. Set before the device is handed out.
  void setRegistryEntryID(std::optional<uint64_t> id);

  // Main queue. Decodes the report's values into the current values and the started queues,
  // then calls the report callbacks (device ones, then manager ones). Stops as soon as a
  // callback detaches the device. Nothing is delivered while the device is not open.
  void deliverInputReport(std::vector<uint8_t> bytes, uint64_t timestamp);
  // Main queue. Values that changed without a report of their own (a test's input values).
  void deliverValues(const std::vector<HidValue>& values);
  // The device is gone: callbacks stop and every call answers noDevice. Idempotent.
  void detach();

  // Managers that matched the device hear its reports through here.
  Subscription addReportObserver(std::function<void(HidDevice&, const HidInputReport&)> observer);
  // And its values (each value of a report or of deliverValues).
  Subscription addValueObserver(std::function<void(HidDevice&, const HidValue&)> observer);

  struct QueueState;
  struct Callback;

 protected:
  virtual HidResult openTransport(bool seize) = 0;
  virtual void closeTransport() = 0;
  virtual HidResult writeReport(HidReportType type, uint32_t reportID, std::span<const uint8_t> bytes) = 0;
  struct FeatureReport {
    // The report as the device answered it, report id byte first when it numbers its reports.
    std::vector<uint8_t> bytes;
    uint64_t timestamp = 0;  // nanoseconds of uptime when the answer came
  };
  // Main queue, while open. Asks the device for its feature report `reportID` (`size` bytes as
  // the descriptor declares it, report id byte included); none when it did not answer within
  // the back-end's bound. Returns within that bound whatever the device does.
  virtual std::optional<FeatureReport> readFeatureReport(uint32_t reportID, size_t size) = 0;

 private:
  void notifyQueues(const std::vector<HidValue>& values);

  uint64_t handle_;
  HidProperties properties_;
  std::vector<HidElement> elements_;
  std::optional<HidReportDescriptor> descriptor_;
  std::string descriptorError_;
  std::optional<uint64_t> registryEntryID_;
  std::map<uint32_t, HidValue> currentValues_;
  std::vector<std::weak_ptr<QueueState>> queues_;
  std::vector<std::shared_ptr<Callback>> reportCallbacks_;
  std::vector<std::shared_ptr<Callback>> reportObservers_;
  std::vector<std::shared_ptr<Callback>> valueObservers_;

  mutable std::mutex lock_;  // guards the three below
  int openCount_ = 0;
  bool seized_ = false;
  bool attached_ = true;
};

}  // namespace corvane::platform
