#pragma once
// One structured diagnostic record and the enumerations it uses. Event lines keep the declared
// key order; absent optionals are omitted; dates are whole-second ISO 8601 in UTC.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics/HIDLifecycleDiagnostic.h"
#include "core/diagnostics/MouseClickTraceDetail.h"
#include "core/foundation/Json.h"
#include "core/trackpad/TrackpadRadialTraceDetail.h"

namespace corvane {

enum class DiagnosticSeverity { info, notice, warning, error };
template <>
struct EnumTraits<DiagnosticSeverity> {
  static constexpr std::string_view typeName = "DiagnosticSeverity";
  static constexpr std::array table{
      std::pair{DiagnosticSeverity::info, std::string_view("info")},
      std::pair{DiagnosticSeverity::notice, std::string_view("notice")},
      std::pair{DiagnosticSeverity::warning, std::string_view("warning")},
      std::pair{DiagnosticSeverity::error, std::string_view("error")},
  };
};

enum class DiagnosticStage { device, hid, eventTap, routing, gesture, chord, execution, diagnostics };
template <>
struct EnumTraits<DiagnosticStage> {
  static constexpr std::string_view typeName = "DiagnosticStage";
  static constexpr std::array table{
      std::pair{DiagnosticStage::device, std::string_view("device")},
      std::pair{DiagnosticStage::hid, std::string_view("hid")},
      std::pair{DiagnosticStage::eventTap, std::string_view("eventTap")},
      std::pair{DiagnosticStage::routing, std::string_view("routing")},
      std::pair{DiagnosticStage::gesture, std::string_view("gesture")},
      std::pair{DiagnosticStage::chord, std::string_view("chord")},
      std::pair{DiagnosticStage::execution, std::string_view("execution")},
      std::pair{DiagnosticStage::diagnostics, std::string_view("diagnostics")},
  };
};

enum class DiagnosticCaptureMode { normal, reproduce };
template <>
struct EnumTraits<DiagnosticCaptureMode> {
  static constexpr std::string_view typeName = "DiagnosticCaptureMode";
  static constexpr std::array table{
      std::pair{DiagnosticCaptureMode::normal, std::string_view("normal")},
      std::pair{DiagnosticCaptureMode::reproduce, std::string_view("reproduce")},
  };
};

enum class DiagnosticCode { sessionStarted, sessionEnded, deviceConnected, deviceDisconnected, hidMonitorOpened, hidMonitorOpenFailed, hidInputObserved, batteryReadFailed, eventTapStarted, eventTapCreateFailed, eventTapDisabled, eventTapRecovered, inputSourceUnresolved, routingMatched, routingNoMatch, routingPassThrough, routingThrottled, gestureClaimedInput, gestureCancelled, chordLeaderHeld, chordMatched, chordRejected, actionDispatched, actionExecutionFailed, actionCancelled, actionResultNotObservable, windowDragTargetUnavailable, windowDragPreparationFailed, windowDragTitleBarCovered, showDesktopExperiment, showDesktopTransaction, captureStarted, captureStopped, captureTimedOut, rawHIDProbeStarted, rawHIDProbeStopped, logitechReceiverSlotDetected, logitechControlTableRead, diagnosticsWriteFailed, mouseClickTrace, hidLifecycle, trackpadRadialTrace };
template <>
struct EnumTraits<DiagnosticCode> {
  static constexpr std::string_view typeName = "DiagnosticCode";
  static constexpr std::array table{
      std::pair{DiagnosticCode::sessionStarted, std::string_view("SESSION_STARTED")},
      std::pair{DiagnosticCode::sessionEnded, std::string_view("SESSION_ENDED")},
      std::pair{DiagnosticCode::deviceConnected, std::string_view("DEVICE_CONNECTED")},
      std::pair{DiagnosticCode::deviceDisconnected, std::string_view("DEVICE_DISCONNECTED")},
      std::pair{DiagnosticCode::hidMonitorOpened, std::string_view("HID_MONITOR_OPENED")},
      std::pair{DiagnosticCode::hidMonitorOpenFailed, std::string_view("HID_MONITOR_OPEN_FAILED")},
      std::pair{DiagnosticCode::hidInputObserved, std::string_view("HID_INPUT_OBSERVED")},
      std::pair{DiagnosticCode::batteryReadFailed, std::string_view("BATTERY_READ_FAILED")},
      std::pair{DiagnosticCode::eventTapStarted, std::string_view("EVENT_TAP_STARTED")},
      std::pair{DiagnosticCode::eventTapCreateFailed, std::string_view("EVENT_TAP_CREATE_FAILED")},
      std::pair{DiagnosticCode::eventTapDisabled, std::string_view("EVENT_TAP_DISABLED")},
      std::pair{DiagnosticCode::eventTapRecovered, std::string_view("EVENT_TAP_RECOVERED")},
      std::pair{DiagnosticCode::inputSourceUnresolved, std::string_view("INPUT_SOURCE_UNRESOLVED")},
      std::pair{DiagnosticCode::routingMatched, std::string_view("ROUTING_MATCHED")},
      std::pair{DiagnosticCode::routingNoMatch, std::string_view("ROUTING_NO_MATCH")},
      std::pair{DiagnosticCode::routingPassThrough, std::string_view("ROUTING_PASS_THROUGH")},
      std::pair{DiagnosticCode::routingThrottled, std::string_view("ROUTING_THROTTLED")},
      std::pair{DiagnosticCode::gestureClaimedInput, std::string_view("GESTURE_CLAIMED_INPUT")},
      std::pair{DiagnosticCode::gestureCancelled, std::string_view("GESTURE_CANCELLED")},
      std::pair{DiagnosticCode::chordLeaderHeld, std::string_view("CHORD_LEADER_HELD")},
      std::pair{DiagnosticCode::chordMatched, std::string_view("CHORD_MATCHED")},
      std::pair{DiagnosticCode::chordRejected, std::string_view("CHORD_REJECTED")},
      std::pair{DiagnosticCode::actionDispatched, std::string_view("ACTION_DISPATCHED")},
      std::pair{DiagnosticCode::actionExecutionFailed, std::string_view("ACTION_EXECUTION_FAILED")},
      std::pair{DiagnosticCode::actionCancelled, std::string_view("ACTION_CANCELLED")},
      std::pair{DiagnosticCode::actionResultNotObservable, std::string_view("ACTION_RESULT_NOT_OBSERVABLE")},
      std::pair{DiagnosticCode::windowDragTargetUnavailable, std::string_view("WINDOW_DRAG_TARGET_UNAVAILABLE")},
      std::pair{DiagnosticCode::windowDragPreparationFailed, std::string_view("WINDOW_DRAG_PREPARATION_FAILED")},
      std::pair{DiagnosticCode::windowDragTitleBarCovered, std::string_view("WINDOW_DRAG_TITLE_BAR_COVERED")},
      std::pair{DiagnosticCode::showDesktopExperiment, std::string_view("SHOW_DESKTOP_EXPERIMENT")},
      std::pair{DiagnosticCode::showDesktopTransaction, std::string_view("SHOW_DESKTOP_TRANSACTION")},
      std::pair{DiagnosticCode::captureStarted, std::string_view("CAPTURE_STARTED")},
      std::pair{DiagnosticCode::captureStopped, std::string_view("CAPTURE_STOPPED")},
      std::pair{DiagnosticCode::captureTimedOut, std::string_view("CAPTURE_TIMED_OUT")},
      std::pair{DiagnosticCode::rawHIDProbeStarted, std::string_view("RAW_HID_PROBE_STARTED")},
      std::pair{DiagnosticCode::rawHIDProbeStopped, std::string_view("RAW_HID_PROBE_STOPPED")},
      std::pair{DiagnosticCode::logitechReceiverSlotDetected, std::string_view("LOGITECH_RECEIVER_SLOT_DETECTED")},
      std::pair{DiagnosticCode::logitechControlTableRead, std::string_view("LOGITECH_CONTROL_TABLE_READ")},
      std::pair{DiagnosticCode::diagnosticsWriteFailed, std::string_view("DIAGNOSTICS_WRITE_FAILED")},
      std::pair{DiagnosticCode::mouseClickTrace, std::string_view("MOUSE_CLICK_TRACE")},
      std::pair{DiagnosticCode::hidLifecycle, std::string_view("HID_LIFECYCLE")},
      std::pair{DiagnosticCode::trackpadRadialTrace, std::string_view("TRACKPAD_RADIAL_TRACE")},
  };
};

enum class DiagnosticInputSource { hid, quartz, vendorHID };
template <>
struct EnumTraits<DiagnosticInputSource> {
  static constexpr std::string_view typeName = "DiagnosticInputSource";
  static constexpr std::array table{
      std::pair{DiagnosticInputSource::hid, std::string_view("hid")},
      std::pair{DiagnosticInputSource::quartz, std::string_view("quartz")},
      std::pair{DiagnosticInputSource::vendorHID, std::string_view("vendorHID")},
  };
};

enum class DiagnosticInputPhase { down, up, scroll };
template <>
struct EnumTraits<DiagnosticInputPhase> {
  static constexpr std::string_view typeName = "DiagnosticInputPhase";
  static constexpr std::array table{
      std::pair{DiagnosticInputPhase::down, std::string_view("down")},
      std::pair{DiagnosticInputPhase::up, std::string_view("up")},
      std::pair{DiagnosticInputPhase::scroll, std::string_view("scroll")},
  };
};

enum class DiagnosticWheelDirection { up, down, left, right };
template <>
struct EnumTraits<DiagnosticWheelDirection> {
  static constexpr std::string_view typeName = "DiagnosticWheelDirection";
  static constexpr std::array table{
      std::pair{DiagnosticWheelDirection::up, std::string_view("up")},
      std::pair{DiagnosticWheelDirection::down, std::string_view("down")},
      std::pair{DiagnosticWheelDirection::left, std::string_view("left")},
      std::pair{DiagnosticWheelDirection::right, std::string_view("right")},
  };
};

enum class DiagnosticActionKind { keyboardShortcut, actionSequence, system, systemControl, zoom, missionControl, musicControl, applicationSwitcher, application, cursor, deviceControl, mouse, scroll, other };
template <>
struct EnumTraits<DiagnosticActionKind> {
  static constexpr std::string_view typeName = "DiagnosticActionKind";
  static constexpr std::array table{
      std::pair{DiagnosticActionKind::keyboardShortcut, std::string_view("keyboardShortcut")},
      std::pair{DiagnosticActionKind::actionSequence, std::string_view("actionSequence")},
      std::pair{DiagnosticActionKind::system, std::string_view("system")},
      std::pair{DiagnosticActionKind::systemControl, std::string_view("systemControl")},
      std::pair{DiagnosticActionKind::zoom, std::string_view("zoom")},
      std::pair{DiagnosticActionKind::missionControl, std::string_view("missionControl")},
      std::pair{DiagnosticActionKind::musicControl, std::string_view("musicControl")},
      std::pair{DiagnosticActionKind::applicationSwitcher, std::string_view("applicationSwitcher")},
      std::pair{DiagnosticActionKind::application, std::string_view("application")},
      std::pair{DiagnosticActionKind::cursor, std::string_view("cursor")},
      std::pair{DiagnosticActionKind::deviceControl, std::string_view("deviceControl")},
      std::pair{DiagnosticActionKind::mouse, std::string_view("mouse")},
      std::pair{DiagnosticActionKind::scroll, std::string_view("scroll")},
      std::pair{DiagnosticActionKind::other, std::string_view("other")},
  };
};

enum class DiagnosticShowDesktopExperimentPhase { shortcutSent, frontmostChanged, stabilityStarted, stabilityReset, stabilityConfirmed, timedOut, transactionStarted, windowMinimizeRequested, applicationHideRequested, verificationCompleted, stopped };
template <>
struct EnumTraits<DiagnosticShowDesktopExperimentPhase> {
  static constexpr std::string_view typeName = "DiagnosticShowDesktopExperimentPhase";
  static constexpr std::array table{
      std::pair{DiagnosticShowDesktopExperimentPhase::shortcutSent, std::string_view("SHOW_DESKTOP_SHORTCUT_SENT")},
      std::pair{DiagnosticShowDesktopExperimentPhase::frontmostChanged, std::string_view("SHOW_DESKTOP_FRONTMOST_CHANGED")},
      std::pair{DiagnosticShowDesktopExperimentPhase::stabilityStarted, std::string_view("SHOW_DESKTOP_STABILITY_STARTED")},
      std::pair{DiagnosticShowDesktopExperimentPhase::stabilityReset, std::string_view("SHOW_DESKTOP_STABILITY_RESET")},
      std::pair{DiagnosticShowDesktopExperimentPhase::stabilityConfirmed, std::string_view("SHOW_DESKTOP_STABILITY_CONFIRMED")},
      std::pair{DiagnosticShowDesktopExperimentPhase::timedOut, std::string_view("SHOW_DESKTOP_TIMED_OUT")},
      std::pair{DiagnosticShowDesktopExperimentPhase::transactionStarted, std::string_view("SHOW_DESKTOP_TRANSACTION_STARTED")},
      std::pair{DiagnosticShowDesktopExperimentPhase::windowMinimizeRequested, std::string_view("SHOW_DESKTOP_WINDOW_MINIMIZE_REQUESTED")},
      std::pair{DiagnosticShowDesktopExperimentPhase::applicationHideRequested, std::string_view("SHOW_DESKTOP_APPLICATION_HIDE_REQUESTED")},
      std::pair{DiagnosticShowDesktopExperimentPhase::verificationCompleted, std::string_view("SHOW_DESKTOP_VERIFICATION_COMPLETED")},
      std::pair{DiagnosticShowDesktopExperimentPhase::stopped, std::string_view("SHOW_DESKTOP_STOPPED")},
  };
};

enum class DiagnosticShowDesktopExperimentStopReason { frontmostUnchanged, frontmostUnstable, noFrontmostApplication, maximumRounds, accessibilityUnavailable, screenCleared, visibleWindowsRemain, superseded };
template <>
struct EnumTraits<DiagnosticShowDesktopExperimentStopReason> {
  static constexpr std::string_view typeName = "DiagnosticShowDesktopExperimentStopReason";
  static constexpr std::array table{
      std::pair{DiagnosticShowDesktopExperimentStopReason::frontmostUnchanged, std::string_view("FRONTMOST_UNCHANGED")},
      std::pair{DiagnosticShowDesktopExperimentStopReason::frontmostUnstable, std::string_view("FRONTMOST_UNSTABLE")},
      std::pair{DiagnosticShowDesktopExperimentStopReason::noFrontmostApplication, std::string_view("NO_FRONTMOST_APPLICATION")},
      std::pair{DiagnosticShowDesktopExperimentStopReason::maximumRounds, std::string_view("MAXIMUM_ROUNDS")},
      std::pair{DiagnosticShowDesktopExperimentStopReason::accessibilityUnavailable, std::string_view("ACCESSIBILITY_UNAVAILABLE")},
      std::pair{DiagnosticShowDesktopExperimentStopReason::screenCleared, std::string_view("SCREEN_CLEARED")},
      std::pair{DiagnosticShowDesktopExperimentStopReason::visibleWindowsRemain, std::string_view("VISIBLE_WINDOWS_REMAIN")},
      std::pair{DiagnosticShowDesktopExperimentStopReason::superseded, std::string_view("SUPERSEDED")},
  };
};
// (type, name) of every detail field, in declaration and key order.
#define CORVANE_DIAGNOSTIC_DETAIL_FIELDS(X)                              \
  X(TrackpadRadialTraceDetail, trackpadRadialTrace)                      \
  X(HIDLifecycleDiagnostic, hidLifecycle)                                \
  X(MouseClickTraceDetail, mouseClickTrace)                              \
  X(DiagnosticInputSource, inputSource)                                  \
  X(DiagnosticInputPhase, inputPhase)                                    \
  X(int64_t, button)                                                     \
  X(DiagnosticWheelDirection, wheelDirection)                            \
  X(DiagnosticActionKind, actionKind)                                    \
  X(bool, isRecovered)                                                   \
  X(int64_t, receiverSlot)                                               \
  X(int64_t, vendorFeatureID)                                            \
  X(std::vector<int64_t>, vendorControlIDs)                              \
  X(DiagnosticShowDesktopExperimentPhase, showDesktopPhase)              \
  X(DiagnosticShowDesktopExperimentStopReason, showDesktopStopReason)    \
  X(int64_t, showDesktopRound)                                           \
  X(int32_t, showDesktopBeforePID)                                       \
  X(std::string, showDesktopBeforeAppName)                               \
  X(int32_t, showDesktopAfterPID)                                        \
  X(std::string, showDesktopAfterAppName)                                \
  X(int64_t, showDesktopElapsedMilliseconds)                             \
  X(int64_t, showDesktopStableMilliseconds)                              \
  X(int64_t, showDesktopVisibleWindowCount)                              \
  X(int64_t, showDesktopMinimizedWindowCount)                            \
  X(bool, showDesktopApplicationHideRequested)                           \
  X(int64_t, showDesktopRemainingWindowCount)

struct DiagnosticEventDetail {
#define CORVANE_DECLARE_FIELD(type, name) std::optional<type> name;
  CORVANE_DIAGNOSTIC_DETAIL_FIELDS(CORVANE_DECLARE_FIELD)
#undef CORVANE_DECLARE_FIELD

  bool isEmpty() const;
  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static DiagnosticEventDetail fromJson(const JsonIn& in);
  bool operator==(const DiagnosticEventDetail&) const = default;
};

class DiagnosticEvent {
 public:
  static constexpr int64_t schemaVersion = 1;

  // A present detail with every field absent is stored as absent.
  DiagnosticEvent(Date timestamp, std::string sessionID, std::optional<std::string> traceID,
                  DiagnosticSeverity severity, DiagnosticStage stage, DiagnosticCode code,
                  std::optional<std::string> deviceRef, DiagnosticCaptureMode captureMode,
                  std::optional<DiagnosticEventDetail> detail);

  int64_t schema() const { return schema_; }
  const Date& timestamp() const { return timestamp_; }
  const std::string& sessionID() const { return sessionID_; }
  const std::optional<std::string>& traceID() const { return traceID_; }
  DiagnosticSeverity severity() const { return severity_; }
  DiagnosticStage stage() const { return stage_; }
  DiagnosticCode code() const { return code_; }
  const std::optional<std::string>& deviceRef() const { return deviceRef_; }
  DiagnosticCaptureMode captureMode() const { return captureMode_; }
  const std::optional<DiagnosticEventDetail>& detail() const { return detail_; }

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  // One compact line in declared key order, as the event log stores it.
  std::string line() const;
  // Decoding keeps the schema as read and does not apply the empty-detail rule.
  static DiagnosticEvent fromJson(const JsonIn& in);

  bool operator==(const DiagnosticEvent&) const = default;

 private:
  DiagnosticEvent() = default;

  int64_t schema_ = schemaVersion;
  Date timestamp_;
  std::string sessionID_;
  std::optional<std::string> traceID_;
  DiagnosticSeverity severity_ = DiagnosticSeverity::info;
  DiagnosticStage stage_ = DiagnosticStage::diagnostics;
  DiagnosticCode code_ = DiagnosticCode::sessionStarted;
  std::optional<std::string> deviceRef_;
  DiagnosticCaptureMode captureMode_ = DiagnosticCaptureMode::normal;
  std::optional<DiagnosticEventDetail> detail_;
};

}  // namespace corvane
