#pragma once
// Small decision values the HID device monitor keeps per device: the retry ladder of control
// configuration, the rules of a Logitech configuration attempt, which receiver slot is the
// pointing device, which Bluetooth collections belong together, and the input-report gate.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/foundation/Json.h"

namespace corvane {

struct DeviceIdentity;

class HIDControlRecovery {
 public:
  enum class Phase { waitingForDevice, configuring, ready, incomplete, cancelled };

  static constexpr std::array<double, 5> retryDelays{0.5, 1.0, 2.0, 4.0, 8.0};
  static constexpr double activityCooldown = 10.0;

  explicit HIDControlRecovery(std::set<int64_t> expectedButtons = {});

  Phase phase() const { return phase_; }
  const std::set<int64_t>& expectedButtons() const { return expectedButtons_; }
  const std::set<int64_t>& configuredButtons() const { return configuredButtons_; }
  bool discoverySucceeded() const { return discoverySucceeded_; }
  int retryCount() const { return retryCount_; }
  std::optional<double> lastAttemptTime() const { return lastAttemptTime_; }
  bool requiresButtonObservation() const;

  void beginConfiguration();
  void observe(bool discoverySucceeded, const std::set<int64_t>& expected, const std::set<int64_t>& configured);
  void finishConfiguration();
  void waitForDevice();
  std::optional<double> nextRetryDelay();
  bool acceptActivity(double at, bool force);
  void markAttempt(double at) { lastAttemptTime_ = at; }
  void cancel() { phase_ = Phase::cancelled; }

  bool operator==(const HIDControlRecovery&) const = default;

 private:
  Phase phase_ = Phase::waitingForDevice;
  std::set<int64_t> expectedButtons_;
  std::set<int64_t> configuredButtons_;
  bool discoverySucceeded_ = false;
  int retryCount_ = 0;
  std::optional<double> lastAttemptTime_;
};

template <>
struct EnumTraits<HIDControlRecovery::Phase> {
  static constexpr std::string_view typeName = "Phase";
  static constexpr std::array table{std::pair{HIDControlRecovery::Phase::waitingForDevice, std::string_view("waitingForDevice")},
                                    std::pair{HIDControlRecovery::Phase::configuring, std::string_view("configuring")},
                                    std::pair{HIDControlRecovery::Phase::ready, std::string_view("ready")},
                                    std::pair{HIDControlRecovery::Phase::incomplete, std::string_view("incomplete")},
                                    std::pair{HIDControlRecovery::Phase::cancelled, std::string_view("cancelled")}};
};

namespace LogitechControlConfigurationPolicy {

inline constexpr int maximumAttempts = 4;

bool shouldRetry(int attempt, bool discoverySucceeded, const std::set<int64_t>& expectedButtons,
                 const std::set<int64_t>& configuredButtons);

// The facts of a device that decide whether usage 6 stands for its gesture button.
struct GestureFallbackSubject {
  std::optional<int64_t> vendorID;
  std::string transport;
  std::optional<std::map<int64_t, std::string>> specialButtonKeys;
  std::set<int64_t> buttonUsages;
};
bool isGestureFallback(int64_t usage, const GestureFallbackSubject& device, bool hasDiscoveredGestureControl);
bool isGestureFallback(int64_t usage, const DeviceIdentity& device, bool hasDiscoveredGestureControl);

}  // namespace LogitechControlConfigurationPolicy

// Which slot of a Logitech receiver is its one pointing device.
struct ReceiverPointingAssociation {
  struct Associated {
    uint8_t slot = 0;
    bool operator==(const Associated&) const = default;
  };
  struct WaitingForDevice {
    bool operator==(const WaitingForDevice&) const = default;
  };
  struct Ambiguous {
    bool operator==(const Ambiguous&) const = default;
  };
  struct Candidate {
    uint8_t slot = 0;
    std::optional<uint8_t> deviceType;
    bool verified = false;
    std::optional<bool> online;
    bool operator==(const Candidate&) const = default;
  };

  std::variant<Associated, WaitingForDevice, Ambiguous> value;

  static ReceiverPointingAssociation associated(uint8_t slot) { return {Associated{slot}}; }
  static ReceiverPointingAssociation waitingForDevice() { return {WaitingForDevice{}}; }
  static ReceiverPointingAssociation ambiguous() { return {Ambiguous{}}; }
  // Verified slots of a mouse, trackball or touchpad that are online or of unknown state;
  // exactly one is associated.
  static ReceiverPointingAssociation fromCandidates(const std::vector<Candidate>& candidates);

  std::optional<uint8_t> slot() const;
  std::string diagnosticState() const;

  bool operator==(const ReceiverPointingAssociation&) const = default;
};

// The HID device objects of one Bluetooth device share a service; removing one removes all.
class HIDBluetoothCollectionAliases {
 public:
  void insert(uintptr_t handle, uint64_t serviceID) { servicesByHandle[handle] = serviceID; }
  std::optional<uint64_t> serviceID(uintptr_t handle) const;
  std::set<uintptr_t> remove(uintptr_t handle);

  bool operator==(const HIDBluetoothCollectionAliases&) const = default;

 private:
  std::map<uintptr_t, uint64_t> servicesByHandle;
};

class HIDInputReportLifecycle {
 public:
  bool isReceiving() const { return isReceiving_; }
  // Each reports whether it changed the state, so a callback is registered only once.
  bool start();
  bool stop();
  bool acceptsReport(size_t length) const { return isReceiving_ && length > 0; }

  bool operator==(const HIDInputReportLifecycle&) const = default;

 private:
  bool isReceiving_ = false;
};

}  // namespace corvane
