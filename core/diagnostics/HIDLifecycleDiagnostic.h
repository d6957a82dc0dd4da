#pragma once
// One moment in the life of the HID side: manager start and stop, collections, sleep and wake,
// HID++ sessions and their control configuration, slot association and recovery decisions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.h"

namespace corvane {

// (type, name) of every optional field, in declaration and key order.
#define CORVANE_HID_LIFECYCLE_FIELDS(X)                      \
  X(uint64_t, uptimeMilliseconds)                            \
  X(uint64_t, managerGeneration)                             \
  X(bool, managerOpen)                                       \
  X(int64_t, matchedCollectionCount)                         \
  X(int64_t, trackedCollectionCount)                         \
  X(int64_t, retainedPointerCount)                           \
  X(int64_t, runtimeDeviceCount)                             \
  X(int64_t, modelDeviceCount)                               \
  X(int64_t, savedDeviceCount)                               \
  X(int64_t, directSessionCount)                             \
  X(int64_t, receiverSessionCount)                           \
  X(uint64_t, wakeGeneration)                                \
  X(bool, isSleeping)                                        \
  X(bool, isRecovering)                                      \
  X(int64_t, recoveringDeviceCount)                          \
  X(int64_t, connectionGeneration)                           \
  X(int64_t, sessionConnectionGeneration)                    \
  X(uint64_t, sessionWakeGeneration)                         \
  X(std::vector<int64_t>, knownButtons)                      \
  X(std::vector<int64_t>, specialButtons)                    \
  X(bool, savedIdentityMatched)                              \
  X(std::vector<int64_t>, savedButtons)                      \
  X(std::vector<int64_t>, savedSpecialButtons)               \
  X(HIDLifecycleDiagnostic::SessionKind, sessionKind)        \
  X(int64_t, receiverSlot)                                   \
  X(bool, callbackAccepted)                                  \
  X(int64_t, attempt)                                        \
  X(bool, discoverySucceeded)                                \
  X(std::vector<int64_t>, expectedButtons)                   \
  X(std::vector<int64_t>, configuredButtons)                 \
  X(bool, willRetry)                                         \
  X(std::string, associationState)                           \
  X(std::vector<int64_t>, candidateSlots)                    \
  X(std::vector<int64_t>, onlineSlots)                       \
  X(std::string, recoveryState)                              \
  X(int64_t, retryDelayMilliseconds)                         \
  X(int64_t, button)                                         \
  X(bool, discoveryDeferred)

struct HIDLifecycleDiagnostic {
  enum class Phase {
    managerStarted, managerStopped, collectionAdded, collectionRemoved, sleepPrepared, wakeSkipped,
    wakeScheduled, wakeStarted, wakeExpired, sessionStarted, sessionRetiring, sessionRetired,
    configurationAttempt, configurationFinished, controlsPublished, associationDecision,
    recoveryStateChanged, unknownButtonDecision, buttonPublished, discoveryDiagnosticLimit,
    exportSnapshot, deviceSnapshot, routingSnapshot,
  };
  enum class SessionKind { direct, receiver };

  explicit HIDLifecycleDiagnostic(Phase phase) : phase(phase) {}

  Phase phase;
#define CORVANE_DECLARE_FIELD(type, name) std::optional<type> name;
  CORVANE_HID_LIFECYCLE_FIELDS(CORVANE_DECLARE_FIELD)
#undef CORVANE_DECLARE_FIELD

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static HIDLifecycleDiagnostic fromJson(const JsonIn& in);
  bool operator==(const HIDLifecycleDiagnostic&) const = default;
};

template <>
struct EnumTraits<HIDLifecycleDiagnostic::Phase> {
  using P = HIDLifecycleDiagnostic::Phase;
  static constexpr std::string_view typeName = "Phase";
  static constexpr std::array table{
      std::pair{P::managerStarted, std::string_view("managerStarted")},
      std::pair{P::managerStopped, std::string_view("managerStopped")},
      std::pair{P::collectionAdded, std::string_view("collectionAdded")},
      std::pair{P::collectionRemoved, std::string_view("collectionRemoved")},
      std::pair{P::sleepPrepared, std::string_view("sleepPrepared")},
      std::pair{P::wakeSkipped, std::string_view("wakeSkipped")},
      std::pair{P::wakeScheduled, std::string_view("wakeScheduled")},
      std::pair{P::wakeStarted, std::string_view("wakeStarted")},
      std::pair{P::wakeExpired, std::string_view("wakeExpired")},
      std::pair{P::sessionStarted, std::string_view("sessionStarted")},
      std::pair{P::sessionRetiring, std::string_view("sessionRetiring")},
      std::pair{P::sessionRetired, std::string_view("sessionRetired")},
      std::pair{P::configurationAttempt, std::string_view("configurationAttempt")},
      std::pair{P::configurationFinished, std::string_view("configurationFinished")},
      std::pair{P::controlsPublished, std::string_view("controlsPublished")},
      std::pair{P::associationDecision, std::string_view("associationDecision")},
      std::pair{P::recoveryStateChanged, std::string_view("recoveryStateChanged")},
      std::pair{P::unknownButtonDecision, std::string_view("unknownButtonDecision")},
      std::pair{P::buttonPublished, std::string_view("buttonPublished")},
      std::pair{P::discoveryDiagnosticLimit, std::string_view("discoveryDiagnosticLimit")},
      std::pair{P::exportSnapshot, std::string_view("exportSnapshot")},
      std::pair{P::deviceSnapshot, std::string_view("deviceSnapshot")},
      std::pair{P::routingSnapshot, std::string_view("routingSnapshot")},
  };
};

template <>
struct EnumTraits<HIDLifecycleDiagnostic::SessionKind> {
  static constexpr std::string_view typeName = "SessionKind";
  static constexpr std::array table{
      std::pair{HIDLifecycleDiagnostic::SessionKind::direct, std::string_view("direct")},
      std::pair{HIDLifecycleDiagnostic::SessionKind::receiver, std::string_view("receiver")},
  };
};

}  // namespace corvane
