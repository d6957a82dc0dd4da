#pragma once
// The diagnostic capture of raw HID traffic during a reproduction capture: every HID device that
// is neither a keyboard nor built in becomes an endpoint (E1, E2, ...) with an inventory of its
// identity and elements, and its input reports and changed element values become records.
// Pointer motion is thinned to one record per key every 0.05 s; pointer reports are held 6 ms so
// that a button value arriving meanwhile keeps them.
//
// Keystrokes never enter the capture: elements on the keyboard page, elements inside a keyboard
// or keypad collection, and every report that carries such an element are dropped, whatever the
// device's primary usage (receivers and vendor interfaces often carry a keyboard collection).
// On a receiver's interface, paired devices' DJ reports are never recorded and their HID++
// reports only for a slot known to hold a pointing device.
// Product and manufacturer names are redacted before they enter an inventory: the owner's names,
// a possessive and what precedes it, and a manufacturer that reads as a person's name.
//
// Main thread only. The probe talks to the HID devices through RawHIDProbeManager, the part of
// the HID manager it uses; with a host, that is a manager of the host's HID service.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/controls/RawHIDProbe.h"
#include "core/foundation/Uuid.h"

namespace corvane::platform {
class Host;
}

namespace corvane {

// One HID element as the manager describes it.
struct RawHIDElementInfo {
  int64_t cookie = 0;
  int64_t usagePage = 0;
  int64_t usage = 0;
  int64_t reportID = 0;
  // 1 input misc, 2 input button, 3 input axis, 4 input scan codes, 129 output, 257 feature,
  // 513 collection.
  uint32_t type = 0;
  int64_t logicalMinimum = 0;
  int64_t logicalMaximum = 0;
  std::optional<int64_t> parentCookie;
};

using RawHIDPropertyValue = std::variant<int64_t, std::string>;

struct RawHIDDeviceInfo {
  uint64_t hash = 0;
  // "VendorID", "Product", "PrimaryUsagePage", "Built-In", ...: numbers or texts.
  std::map<std::string, RawHIDPropertyValue> properties;
  // None when the elements cannot be listed.
  std::optional<std::vector<RawHIDElementInfo>> elements;
};

// The probe's own HID manager, matching every device.
class RawHIDProbeManager {
 public:
  struct Callbacks {
    std::function<void(const RawHIDDeviceInfo&)> deviceMatched;
    std::function<void(uint64_t hash)> deviceRemoved;
    // result success, sender (none when absent), report id, bytes, length.
    std::function<void(bool success, std::optional<uint64_t> sender, int64_t reportID, const uint8_t* bytes,
                       long length)>
        inputReport;
    std::function<void(uint64_t deviceHash, int64_t elementCookie, int64_t integerValue)> inputValue;
  };

  virtual ~RawHIDProbeManager() = default;
  // Registers the callbacks and schedules the manager on the main thread.
  virtual void schedule(Callbacks callbacks) = 0;
  // Opens the manager without seizing devices; false when it does not open.
  virtual bool open() = 0;
  virtual std::vector<RawHIDDeviceInfo> devices() = 0;
  // Unschedules and closes the manager.
  virtual void close() = 0;
};

using RawHIDProbeManagerFactory = std::function<std::unique_ptr<RawHIDProbeManager>()>;

class RawHIDProbe final {
 public:
  struct Options {
    // Words that name the machine's owner (the account name): removed from device names.
    std::vector<std::string> privateNames;
  };

  // Over the host's HID service: what the program uses.
  RawHIDProbe(platform::Host& host, Options options);
  RawHIDProbe(platform::Host& host, RawHIDProbeManagerFactory makeManager, Options options);
  ~RawHIDProbe();
  RawHIDProbe(const RawHIDProbe&) = delete;
  RawHIDProbe& operator=(const RawHIDProbe&) = delete;

  std::function<void(std::vector<RawHIDProbeEndpointInventory>)> onInventory;
  std::function<void(const RawHIDProbeRecord&)> onRecord;

  void start();
  void stop();
  bool isStarted() const { return manager_ != nullptr; }

  // The manager's callbacks.
  void handleDeviceMatched(const RawHIDDeviceInfo& device);
  void handleDeviceRemoved(uint64_t hash);
  void handleInputReport(bool success, std::optional<uint64_t> sender, int64_t reportID, const uint8_t* bytes,
                         long length);
  void handleInputValue(uint64_t deviceHash, int64_t elementCookie, int64_t integerValue);

  static bool shouldCapture(const RawHIDDeviceInfo& device);
  static std::string elementTypeName(uint32_t type);
  // The account name and the words of the real name of the user running the program.
  static std::vector<std::string> ownerNames();
  // A product or manufacturer name fit for a support bundle.
  static std::string redactedName(std::string_view name, const std::vector<std::string>& privateNames);
  // A manufacturer name, redacted whole when it reads as a person's name.
  static std::string redactedManufacturer(std::string_view name, const std::vector<std::string>& privateNames);

 private:
  struct ReportShape {
    RawHIDProbeClassification classification = RawHIDProbeClassification::unknown;
    bool mayThrottleAsStandardPointerMotion = false;
  };
  struct Endpoint {
    RawHIDProbeEndpointInventory inventory;
    std::map<int64_t, ReportShape> reportShapes;
    bool isReceiverNamed = false;
    std::map<int64_t, RawHIDElementInfo> elementsByCookie;
    // Keystroke carriers: never recorded.
    std::set<int64_t> keyboardCookies;
    std::set<int64_t> keyboardReportIDs;
    // A Logitech interface, which may carry a receiver's paired devices' traffic; the kinds of
    // the paired devices by slot, as their connection notifications tell.
    bool isLogitech = false;
    std::map<uint8_t, uint8_t> pairedDeviceKinds;
  };
  struct SuppressedMotion {
    int64_t count = 1;
    std::string endpointID;
    std::optional<int64_t> reportID;
    std::optional<int64_t> primaryUsagePage;
    std::optional<int64_t> primaryUsage;
  };
  struct PendingPointerReport {
    RawHIDProbeRecord record;
    std::string key;
    RawHIDProbeEndpointInventory endpoint;
    bool hasDiscreteElement = false;
  };

  Endpoint makeEndpoint(const RawHIDDeviceInfo& device, const std::string& endpointID) const;
  RawHIDProbeClassification classify(int64_t usagePage, int64_t usage, bool receiverNamed) const;
  std::optional<std::pair<int64_t, int64_t>> collectionUsage(const Endpoint& endpoint, const RawHIDElementInfo& element) const;
  void sendInventory();
  void emit(const RawHIDProbeRecord& record);
  double now() const;
  void holdPointerReport(RawHIDProbeRecord record, std::string key, const RawHIDProbeEndpointInventory& endpoint);
  void markDiscreteElement(const std::string& endpointID, int64_t reportID, double time);
  void resolvePendingPointerReport(const Uuid& id);
  void flushPendingPointerReports(const std::optional<std::string>& endpointID);
  void recordSuppressedMotion(const std::string& key, const RawHIDProbeEndpointInventory& endpoint,
                              std::optional<int64_t> reportID);
  void flushSuppressedMotion(const std::string& key, double time);
  void flushAllSuppressedMotion();

  platform::Host& host_;
  RawHIDProbeManagerFactory makeManager_;
  Options options_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::unique_ptr<RawHIDProbeManager> manager_;
  std::map<uint64_t, Endpoint> endpoints_;
  int64_t nextEndpointNumber_ = 1;
  std::map<std::string, double> lastPointerMotionEmission_;
  std::map<std::string, SuppressedMotion> suppressedMotion_;
  std::map<Uuid, PendingPointerReport> pendingPointerReports_;
};

}  // namespace corvane
