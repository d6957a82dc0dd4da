#pragma once
// The HID manager: device matching by property dictionaries, matching and removal callbacks,
// devices with properties, elements and values, value queues, input-report callbacks and output
// reports, and the Input Monitoring access check. Shaped after the calls the device monitor, the
// HID++ sessions and the raw HID probe make, so that a back-end over the platform's own HID
// manager maps onto it one call for one.
//
// Threading: every callback runs on the main queue, never inside the call that caused it (an
// output report's reply arrives after setReport has returned). Objects are shared: a callback
// keeps the device it names alive while it runs; a device that went away answers noDevice.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/foundation/Published.h"

namespace corvane::platform {

// Results of opening, closing and writing, with the platform's numeric codes (logged as
// signed 32-bit integers).
enum class HidResult : int32_t {
  success = 0,
  error = static_cast<int32_t>(0xE00002BCu),
  noDevice = static_cast<int32_t>(0xE00002C0u),
  badArgument = static_cast<int32_t>(0xE00002C2u),
  exclusiveAccess = static_cast<int32_t>(0xE00002C5u),
  notOpen = static_cast<int32_t>(0xE00002CDu),
  timeout = static_cast<int32_t>(0xE00002D6u),
  notPermitted = static_cast<int32_t>(0xE00002E2u),
};

inline int32_t hidResultCode(HidResult r) { return static_cast<int32_t>(r); }

// Property keys, as the platform names them.
namespace HidKey {
inline constexpr const char* vendorID = "VendorID";
inline constexpr const char* productID = "ProductID";
inline constexpr const char* product = "Product";
inline constexpr const char* manufacturer = "Manufacturer";
inline constexpr const char* serialNumber = "SerialNumber";
inline constexpr const char* transport = "Transport";
inline constexpr const char* locationID = "LocationID";
inline constexpr const char* physicalDeviceUniqueID = "PhysicalDeviceUniqueID";
inline constexpr const char* primaryUsagePage = "PrimaryUsagePage";
inline constexpr const char* primaryUsage = "PrimaryUsage";
inline constexpr const char* deviceUsagePairs = "DeviceUsagePairs";
inline constexpr const char* maxInputReportSize = "MaxInputReportSize";
inline constexpr const char* maxOutputReportSize = "MaxOutputReportSize";
inline constexpr const char* maxFeatureReportSize = "MaxFeatureReportSize";
inline constexpr const char* reportDescriptor = "ReportDescriptor";
inline constexpr const char* builtIn = "Built-In";
inline constexpr const char* registryEntryID = "RegistryEntryID";
// Matching keys: a device matches DeviceUsagePage/DeviceUsage when one of its usage pairs does.
inline constexpr const char* deviceUsagePage = "DeviceUsagePage";
inline constexpr const char* deviceUsage = "DeviceUsage";
// Element matching keys.
inline constexpr const char* usagePage = "UsagePage";
inline constexpr const char* usage = "Usage";
inline constexpr const char* type = "Type";
inline constexpr const char* reportID = "ReportID";
inline constexpr const char* elementCookie = "ElementCookie";
}  // namespace HidKey

// Transport texts.
namespace HidTransport {
inline constexpr const char* usb = "USB";
inline constexpr const char* bluetooth = "Bluetooth";
inline constexpr const char* bluetoothLowEnergy = "Bluetooth Low Energy";
inline constexpr const char* i2c = "I2C";
inline constexpr const char* virtualDevice = "Virtual";
}  // namespace HidTransport

struct HidUsagePair {
  uint32_t usagePage = 0;
  uint32_t usage = 0;
  bool operator==(const HidUsagePair&) const = default;
  auto operator<=>(const HidUsagePair&) const = default;
};

// A property: a number, a text, bytes, or the list of usage pairs.
using HidPropertyValue = std::variant<int64_t, std::string, std::vector<uint8_t>, std::vector<HidUsagePair>>;
using HidProperties = std::map<std::string, HidPropertyValue>;

// A matching dictionary: every key must match (numbers or texts compared exactly).
using HidMatching = std::map<std::string, std::variant<int64_t, std::string>>;

// Element types with the platform's raw values.
enum class HidElementType : uint32_t {
  inputMisc = 1,
  inputButton = 2,
  inputAxis = 3,
  inputScanCodes = 4,
  output = 129,
  feature = 257,
  collection = 513,
};

struct HidElement {
  uint32_t cookie = 0;
  uint32_t usagePage = 0;
  uint32_t usage = 0;
  HidElementType type = HidElementType::inputMisc;
  uint32_t reportID = 0;
  int64_t logicalMinimum = 0;
  int64_t logicalMaximum = 0;
  // The cookie of the enclosing collection element.
  std::optional<uint32_t> parent;
  // Where the field sits in its report, counted in bits after the report id byte.
  uint32_t bitOffset = 0;
  uint32_t reportSize = 0;
  // For an array usage: the value a field holds while this usage is reported; the element
  // reads 1 then, else 0. The array's fields start at bitOffset, arrayCount of them.
  std::optional<int64_t> arrayIndex;
  uint32_t arrayCount = 0;
  bool isRelative = false;

  bool isInput() const {
    return type == HidElementType::inputMisc || type == HidElementType::inputButton ||
           type == HidElementType::inputAxis || type == HidElementType::inputScanCodes;
  }
  bool operator==(const HidElement&) const = default;
};

struct HidValue {
  HidElement element;
  int64_t integerValue = 0;
  // Nanoseconds of uptime when the report carrying it arrived.
  uint64_t timestamp = 0;
  bool operator==(const HidValue&) const = default;
};

enum class HidReportType { input, output, feature };

struct HidInputReport {
  uint32_t reportID = 0;
  // The report as delivered, report id byte first when the device numbers its reports.
  std::vector<uint8_t> bytes;
  uint64_t timestamp = 0;
};

bool hidPropertyMatches(const HidProperties& properties, const HidMatching& matching);
// Empty list: every device matches (as an absent matching does); otherwise any dictionary.
bool hidPropertiesMatchAny(const HidProperties& properties, const std::vector<HidMatching>& matching);
bool hidElementMatches(const HidElement& element, const HidMatching& matching);

class HidDevice;

// A queue of value changes of chosen elements of one device (depth = values kept; older ones
// are dropped when it is full). The value-available callback runs on the main queue; drain
// with copyNextValue until it answers none.
class HidValueQueue {
 public:
  virtual ~HidValueQueue() = default;
  virtual void addElement(const HidElement& element) = 0;
  virtual void setValueAvailableCallback(std::function<void()> callback) = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual std::optional<HidValue> copyNextValue() = 0;
  virtual std::shared_ptr<HidDevice> device() const = 0;
};

class HidDevice {
 public:
  virtual ~HidDevice() = default;

  // Stable while the object lives; the monitor's collection handle.
  virtual uint64_t handle() const = 0;
  virtual const HidProperties& properties() const = 0;
  std::optional<HidPropertyValue> property(const std::string& key) const;
  // Typed reads: absent or of another kind answers none.
  std::optional<int64_t> integerProperty(const std::string& key) const;
  std::optional<std::string> textProperty(const std::string& key) const;
  std::optional<std::vector<uint8_t>> dataProperty(const std::string& key) const;
  std::vector<HidUsagePair> usagePairs() const;

  // In descriptor order; with a matching dictionary, those matching it.
  virtual const std::vector<HidElement>& elements() const = 0;
  std::vector<HidElement> matchingElements(const HidMatching& matching) const;

  // Opening counts: each successful open needs one close. seize asks for exclusive access.
  virtual HidResult open(bool seize = false) = 0;
  virtual HidResult close() = 0;
  virtual bool isOpen() const = 0;

  // bytes is the whole report, report id byte first when reportID is not 0.
  virtual HidResult setReport(HidReportType type, uint32_t reportID, std::span<const uint8_t> bytes) = 0;
  // The element's current value; none when the device is gone or not open, or has not reported
  // the element yet.
  virtual std::optional<HidValue> getValue(const HidElement& element) = 0;

  // Input reports of this device, on the main queue, while the device is open.
  virtual Subscription registerInputReportCallback(std::function<void(const HidInputReport&)> callback) = 0;
  virtual std::shared_ptr<HidValueQueue> makeValueQueue(size_t depth) = 0;

  // The registry entry of the service behind the device, where the platform has one.
  virtual std::optional<uint64_t> registryEntryID() const = 0;
  virtual bool isAttached() const = 0;
};

// One client's view of the HID devices. Matching and removal callbacks and the manager-wide
// input-report callback run on the main queue. Devices already present when the manager opens
// arrive afterwards, one matching callback each.
class HidManager {
 public:
  virtual ~HidManager() = default;
  virtual void setDeviceMatching(std::vector<HidMatching> matching) = 0;
  // Which element values the manager-wide value callback hears (empty: all input elements).
  virtual void setInputValueMatching(std::vector<HidMatching> matching) = 0;
  // Empty function: unregistered.
  virtual void setInputValueCallback(std::function<void(HidDevice&, const HidValue&)> callback) = 0;
  virtual void setDeviceMatchingCallback(std::function<void(std::shared_ptr<HidDevice>)> callback) = 0;
  virtual void setDeviceRemovalCallback(std::function<void(std::shared_ptr<HidDevice>)> callback) = 0;
  // Empty function: unregistered.
  virtual void setInputReportCallback(std::function<void(HidDevice&, const HidInputReport&)> callback) = 0;
  virtual HidResult open() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // The attached devices that match, right after open() too (before their matching callbacks).
  virtual std::vector<std::shared_ptr<HidDevice>> devices() const = 0;
};

enum class HidAccess { granted, denied, unknown };

// The host service.
class HidService {
 public:
  virtual ~HidService() = default;
  virtual std::unique_ptr<HidManager> makeManager() = 0;
  virtual HidAccess checkInputMonitoringAccess() = 0;
  // Asks the person; true when access is granted now.
  virtual bool requestInputMonitoringAccess() = 0;
  // Whether a registry service with that entry id exists.
  virtual bool registryServiceExists(uint64_t entryID) const = 0;
};

}  // namespace corvane::platform
