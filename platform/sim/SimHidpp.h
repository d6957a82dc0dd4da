#pragma once
// Simulated peers that speak HID++: a device answering HID++ 2.0 requests from a table of
// features with state (DPI, SmartShift, diverted controls, thumb wheel, battery, name), attached
// either directly to a simulated HID interface or behind a Unifying- or Bolt-style receiver
// with slots 1-6.
//
// A peer sees each report the program writes (setReport) and answers with an input report on
// the main queue after `latency` seconds: never inside setReport, as a real device's reply comes
// from the run loop. Tests script faults for the next matching requests (a late reply, none, an
// error, a stray reply with another software id first, the device unplugged mid-request) and
// send unsolicited notifications.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/SimHidWorld.h"

namespace corvane::sim {

namespace HidppFeature {
inline constexpr uint16_t root = 0x0000;
inline constexpr uint16_t featureSet = 0x0001;
inline constexpr uint16_t deviceName = 0x0005;
inline constexpr uint16_t batteryStatus = 0x1000;
inline constexpr uint16_t batteryVoltage = 0x1001;
inline constexpr uint16_t unifiedBattery = 0x1004;
inline constexpr uint16_t reprogrammableControls = 0x1B04;
inline constexpr uint16_t wirelessDeviceStatus = 0x1D4B;
inline constexpr uint16_t smartShift = 0x2110;
inline constexpr uint16_t smartShiftEnhanced = 0x2111;
inline constexpr uint16_t thumbWheel = 0x2150;
inline constexpr uint16_t adjustableDPI = 0x2201;
}  // namespace HidppFeature

// The device side: its features (index = position in `features`; root and feature set first)
// and the state they report and change.
struct SimHidppDeviceState {
  struct Control {
    uint16_t controlID = 0;
    uint16_t taskID = 0;
    uint16_t flags = 0;  // bit 0 mouse button, 0x0020/0x0040 divertable
    bool diverted = false;
  };

  std::vector<uint16_t> features;
  std::string name = "Wireless Mouse";
  uint8_t deviceKind = 3;  // 3 = mouse in the name feature's type reply
  // 0x2201
  int64_t dpi = 1600;
  int64_t defaultDPI = 1000;
  std::vector<int64_t> dpiList = {400, 800, 1000, 1600, 3200};
  // 0x2110 / 0x2111: mode 1 free spin, 2 ratchet; threshold 255 = SmartShift off
  uint8_t wheelMode = 2;
  uint8_t smartShiftThreshold = 12;
  uint8_t defaultThreshold = 12;
  // 0x1B04
  std::vector<Control> controls = {{0x0050, 0x0038, 0x0001}, {0x0053, 0x0039, 0x0031}, {0x0056, 0x003E, 0x0031},
                                   {0x00C3, 0x00A9, 0x0031}, {0x00C4, 0x00AA, 0x0031}};
  // 0x2150
  bool thumbWheelDiverted = false;
  bool thumbWheelInverted = false;
  bool thumbWheelPositiveRight = true;
  // batteries
  uint8_t batteryPercent = 80;
  uint8_t batteryLevel = 8;         // 0x1004 level flags (8 = good)
  uint8_t chargingStatus = 0;       // 0x1004: 0 discharging, 1 charging, 2 slow, 3 complete, 4 error
  uint8_t batteryStatus1000 = 0;    // 0x1000 status byte
  uint16_t batteryMillivolts = 3900;

  // The features of a current mouse: every feature the sessions look up.
  static SimHidppDeviceState mouse();
  std::optional<uint8_t> featureIndex(uint16_t featureID) const;
};

// What happens to the next requests that match: `featureIndex` is compared with byte 2 of the
// request and `function` with the high nibble of byte 3 (for a register read: the sub-id 0x81 or
// 0x83, and the register's high nibble).
struct SimHidppFault {
  enum class Kind {
    late,             // the reply comes after `delay` seconds
    missing,          // no reply
    error,            // an error reply with `errorCode`
    otherSoftwareID,  // a copy with software id `softwareID` arrives first, the reply after it
    unplug,           // the device goes away after the request, before any reply
  };
  Kind kind = Kind::missing;
  std::optional<uint8_t> featureIndex;
  std::optional<uint8_t> function;
  double delay = 2.0;
  uint8_t errorCode = 0x05;
  uint8_t softwareID = 0x01;
  int count = 1;

  static SimHidppFault late(double delay) { return make(Kind::late, [&](SimHidppFault& f) { f.delay = delay; }); }
  static SimHidppFault missing() { return make(Kind::missing, [](SimHidppFault&) {}); }
  static SimHidppFault error(uint8_t code) { return make(Kind::error, [&](SimHidppFault& f) { f.errorCode = code; }); }
  static SimHidppFault otherSoftwareID(uint8_t id = 0x01) {
    return make(Kind::otherSoftwareID, [&](SimHidppFault& f) { f.softwareID = id; });
  }
  static SimHidppFault unplug() { return make(Kind::unplug, [](SimHidppFault&) {}); }
  // Only for requests to this feature index (and function).
  SimHidppFault& on(uint8_t index, std::optional<uint8_t> fn = std::nullopt) {
    featureIndex = index;
    function = fn;
    return *this;
  }
  SimHidppFault& times(int n) {
    count = n;
    return *this;
  }

 private:
  template <class Edit>
  static SimHidppFault make(Kind kind, Edit edit) {
    SimHidppFault f;
    f.kind = kind;
    edit(f);
    return f;
  }
};

class SimHidppPeer {
 public:
  explicit SimHidppPeer(std::shared_ptr<SimHidDevice> device);
  virtual ~SimHidppPeer();
  SimHidppPeer(const SimHidppPeer&) = delete;
  SimHidppPeer& operator=(const SimHidppPeer&) = delete;

  SimHidDevice& device() { return *device_; }
  void setLatency(double seconds) { latency_ = seconds; }
  void inject(SimHidppFault fault) { faults_.push_back(fault); }
  // Every request the peer received, in order (whole reports).
  const std::vector<std::vector<uint8_t>>& requests() const { return requests_; }

  // Unsolicited input (after `delay` seconds).
  void sendRaw(std::vector<uint8_t> report, double delay = 0);

 protected:
  // The reply to one request, or none (not for this peer, or a silent device).
  virtual std::optional<std::vector<uint8_t>> answer(const std::vector<uint8_t>& request) = 0;

  // Builders shared by both peers.
  static std::vector<uint8_t> longReport(uint8_t index, uint8_t featureIndex, uint8_t functionByte,
                                         const std::vector<uint8_t>& payload);
  static std::vector<uint8_t> errorReply(uint8_t index, uint8_t featureIndex, uint8_t functionByte, uint8_t code);
  // A HID++ 2.0 request to a device's feature table: the reply (normal or error).
  static std::vector<uint8_t> answerFeature(SimHidppDeviceState& state, uint8_t index, std::span<const uint8_t> request);

 private:
  void received(const SimHidDevice::WrittenReport& report);

  std::shared_ptr<SimHidDevice> device_;
  double latency_ = 0.008;
  std::vector<SimHidppFault> faults_;
  std::vector<std::vector<uint8_t>> requests_;
};

// A HID++ 2.0 device on its own interface (USB cable, Bluetooth): requests to index 0xFF.
class SimHidppDirectDevice final : public SimHidppPeer {
 public:
  SimHidppDirectDevice(std::shared_ptr<SimHidDevice> device, SimHidppDeviceState state = SimHidppDeviceState::mouse());

  SimHidppDeviceState& state() { return state_; }

  // Notifications (feature absent: nothing is sent, false).
  bool sendDivertedButtons(const std::vector<uint16_t>& pressedControls, double delay = 0);
  bool sendThumbWheelRotation(int16_t rotation, double delay = 0);
  bool sendBatteryChange(double delay = 0);
  bool sendReconfigurationRequest(double delay = 0);

 protected:
  std::optional<std::vector<uint8_t>> answer(const std::vector<uint8_t>& request) override;

 private:
  SimHidppDeviceState state_;
};

// A receiver's HID++ interface: register reads (short reports to 0xFF) and the paired devices'
// feature requests (long reports to slots 1-6).
class SimHidppReceiver final : public SimHidppPeer {
 public:
  enum class Kind { unifying, bolt };
  struct Slot {
    uint16_t wirelessProductID = 0x4082;
    uint8_t kind = 2;  // 2 mouse, 1 keyboard
    bool online = true;
    uint32_t serial = 0x1A2B3C4D;
    SimHidppDeviceState device = SimHidppDeviceState::mouse();
  };

  SimHidppReceiver(std::shared_ptr<SimHidDevice> device, Kind kind);

  Kind kind() const { return kind_; }
  void pair(uint8_t slot, Slot paired);
  void unpair(uint8_t slot);
  Slot* slot(uint8_t number);
  // Changes the slot's link and sends the receiver's connection notification.
  bool setOnline(uint8_t slot, bool online, double delay = 0);

  bool sendDivertedButtons(uint8_t slot, const std::vector<uint16_t>& pressedControls, double delay = 0);
  bool sendThumbWheelRotation(uint8_t slot, int16_t rotation, double delay = 0);
  bool sendBatteryChange(uint8_t slot, double delay = 0);

 protected:
  std::optional<std::vector<uint8_t>> answer(const std::vector<uint8_t>& request) override;

 private:
  std::optional<std::vector<uint8_t>> readRegister(const std::vector<uint8_t>& request);

  Kind kind_;
  std::map<uint8_t, Slot> slots_;
};

}  // namespace corvane::sim
