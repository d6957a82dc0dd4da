#pragma once
// The simulated HID world: tests plug and unplug devices described as data (properties with a
// report descriptor, see SimHidFixtures.h), press buttons, turn wheels, send raw input reports,
// set element values, and read what the program wrote. Everything a client hears arrives on the
// main queue of the simulated dispatch, after the call that caused it has returned, so tests
// see it on the next advance().

#include <memory>
#include <vector>

#include "platform/HidManagerBase.h"
#include "platform/sim/SimDispatch.h"

namespace corvane::sim {

class SimHidWorld;

// A device as data: properties, with the descriptor under "ReportDescriptor".
struct SimHidDeviceDescription {
  platform::HidProperties properties;
};

class SimHidDevice final : public platform::HidDeviceBase {
 public:
  struct WrittenReport {
    platform::HidReportType type = platform::HidReportType::output;
    uint32_t reportID = 0;
    std::vector<uint8_t> bytes;
    double uptime = 0;
    bool operator==(const WrittenReport&) const = default;
  };
  // Sees every report the program writes (after it is recorded); a peer answers from here.
  using ReportHandler = std::function<void(SimHidDevice&, const WrittenReport&)>;

  SimHidDevice(SimHidWorld& world, uint64_t handle, platform::HidProperties properties);

  // Test side. Reports and values are delivered on the main queue after `delay` seconds.
  void sendInputReport(std::vector<uint8_t> bytes, double delay = 0);
  // Sets an input field of the device's report state by usage and sends that report; a field
  // that is not in the descriptor sends nothing and answers false.
  bool setInput(uint32_t usagePage, uint32_t usage, int64_t value);
  bool press(uint32_t button) { return setInput(0x09, button, 1); }
  bool release(uint32_t button) { return setInput(0x09, button, 0); }
  // A relative field: sent with the value, then back to 0 without a report of its own.
  bool pulse(uint32_t usagePage, uint32_t usage, int64_t value);
  // The value of an element without a report of its own: an input element's is delivered as its
  // current value; a feature element's (a battery level the device keeps in a feature report)
  // is kept in the device, which answers it when asked for that report.
  bool setElementValue(uint32_t usagePage, uint32_t usage, int64_t value);
  // Whether the device answers requests for its feature reports (at first it does); one that
  // does not leaves every read of a feature element without a value.
  void answerFeatureReports(bool answers) { answersFeatureReports_ = answers; }
  // The feature reports asked of the device, by report id, in order.
  const std::vector<uint32_t>& featureReportRequests() const { return featureRequests_; }

  const std::vector<WrittenReport>& writtenReports() const { return written_; }
  void clearWrittenReports() { written_.clear(); }
  void setReportHandler(ReportHandler handler) { handler_ = std::move(handler); }
  // What the next opens and writes answer (success restores normal behaviour).
  void setOpenResult(platform::HidResult result) { openResult_ = result; }
  void setWriteResult(platform::HidResult result) { writeResult_ = result; }
  int transportOpenCount() const { return transportOpens_; }

  SimHidWorld& world() { return *world_; }

 protected:
  platform::HidResult openTransport(bool seize) override;
  void closeTransport() override {}
  platform::HidResult writeReport(platform::HidReportType type, uint32_t reportID,
                                  std::span<const uint8_t> bytes) override;
  std::optional<FeatureReport> readFeatureReport(uint32_t reportID, size_t size) override;

 private:
  const platform::HidElement* inputElement(uint32_t usagePage, uint32_t usage) const;
  // The device's bytes of one of its input or feature reports (all 0 at first).
  std::vector<uint8_t>& reportState(uint32_t reportID, bool feature = false);

  SimHidWorld* world_;
  std::vector<WrittenReport> written_;
  ReportHandler handler_;
  platform::HidResult openResult_ = platform::HidResult::success;
  platform::HidResult writeResult_ = platform::HidResult::success;
  int transportOpens_ = 0;
  std::map<uint32_t, std::vector<uint8_t>> inputState_;
  std::map<uint32_t, std::vector<uint8_t>> featureState_;
  bool answersFeatureReports_ = true;
  std::vector<uint32_t> featureRequests_;
};

class SimHidWorld final : public platform::HidService, public platform::HidDeviceSource {
 public:
  explicit SimHidWorld(SimDispatch& dispatch);
  ~SimHidWorld() override;

  SimDispatch& dispatch() { return *dispatch_; }

  // Plugs a device in: open managers that match it hear of it on the main queue.
  std::shared_ptr<SimHidDevice> plug(SimHidDeviceDescription description);
  std::vector<std::shared_ptr<SimHidDevice>> plug(const std::vector<SimHidDeviceDescription>& descriptions);
  // Gone at once: writes fail from now on; removal callbacks follow on the main queue.
  void unplug(const std::shared_ptr<SimHidDevice>& device);
  std::vector<std::shared_ptr<SimHidDevice>> pluggedDevices() const { return devices_; }

  // The registry service of a device vanishes while its HID object is still reported.
  void removeRegistryService(uint64_t entryID) { std::erase(registryServices_, entryID); }

  void setManagerOpenResult(platform::HidResult result) { managerOpenResult_ = result; }
  void setInputMonitoringAccess(platform::HidAccess access) { access_ = access; }
  // What the person answers when asked.
  void setAccessRequestAnswer(platform::HidAccess answer) { requestAnswer_ = answer; }
  int accessRequestCount() const { return accessRequests_; }

  // HidService
  std::unique_ptr<platform::HidManager> makeManager() override;
  platform::HidAccess checkInputMonitoringAccess() override { return access_; }
  bool requestInputMonitoringAccess() override;
  bool registryServiceExists(uint64_t entryID) const override;

  // HidDeviceSource
  std::vector<std::shared_ptr<platform::HidDeviceBase>> attachedDevices() const override;
  Subscription observeDevices(
      std::function<void(const std::shared_ptr<platform::HidDeviceBase>&, bool)> observer) override;

  // Nanoseconds of simulated uptime, the time stamp of reports and values.
  uint64_t timestampNow() const;

  struct Observer;

 private:
  void notify(const std::shared_ptr<platform::HidDeviceBase>& device, bool added);

  SimDispatch* dispatch_;
  std::vector<std::shared_ptr<SimHidDevice>> devices_;
  std::vector<std::shared_ptr<Observer>> observers_;
  std::vector<uint64_t> registryServices_;
  uint64_t nextHandle_ = 0x1000;
  uint64_t nextEntryID_ = 0x100000500;
  platform::HidResult managerOpenResult_ = platform::HidResult::success;
  platform::HidAccess access_ = platform::HidAccess::granted;
  platform::HidAccess requestAnswer_ = platform::HidAccess::granted;
  int accessRequests_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane::sim
