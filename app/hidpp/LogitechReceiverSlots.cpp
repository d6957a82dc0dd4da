// The features of the devices behind a receiver, one slot at a time: diverted controls, the
// thumb wheel, the wheel mode and SmartShift, and the DPI. Each runs on the slot's HIDPPDevice;
// an operation for a slot the latest inventory did not verify does nothing, or says
// "unsupported" where a status is owed.
#include "app/hidpp/LogitechReceiverHIDPPSession.h"

namespace corvane {

namespace receiver_slots {

// How a failed exchange of a slot is reported: a lookup that failed, or a request after it.
LogitechReceiverHIDPPSession::Failure failureOf(HIDPPFailure failure, bool lookup) {
  using F = LogitechReceiverHIDPPSession::Failure;
  switch (failure) {
    case HIDPPFailure::unavailable:
    case HIDPPFailure::refused: return F::endpointUnavailable;
    case HIDPPFailure::timedOut: return lookup ? F::featureDiscoveryTimeout : F::requestTimeout;
    case HIDPPFailure::rejected:
    case HIDPPFailure::malformed: break;
  }
  return F::malformedResponse;
}

}  // namespace receiver_slots

// ----- controls -----

void LogitechReceiverHIDPPSession::postObservations(uint8_t slot, const std::vector<HIDPPDevice::ControlEdge>& edges) {
  for (const auto& edge : edges) {
    ReprogrammableControlObservation observation{slot, edge.featureIndex, edge.control, edge.pressed};
    postToMain([observation](LogitechReceiverHIDPPSession& s) {
      if (s.onReprogrammableControl) s.onReprogrammableControl(observation);
    });
  }
}

void LogitechReceiverHIDPPSession::configureReprogrammableControls(uint8_t slot, bool reset) {
  onSlot(slot, [reset](LogitechReceiverHIDPPSession& s, const std::shared_ptr<HIDPPDevice>& device) {
    std::vector<HIDPPDevice::ControlEdge> released;
    if (!device->beginControlsConfiguration(reset, s.expectedSpecialButtons(), released)) return;
    s.postObservations(slotOf(*device), released);
    s.controlsAttempt(device);
  });
}

void LogitechReceiverHIDPPSession::controlsAttempt(const std::shared_ptr<HIDPPDevice>& device) {
  const uint8_t slot = slotOf(*device);
  const auto attempt = device->configureControls();
  if (attempt.lookupFailure == HIDPPReply::Kind::unavailable || attempt.lookupFailure == HIDPPReply::Kind::refused) {
    reportFailure(Failure::endpointUnavailable, slot);
  }
  if (attempt.cancelled) return;
  {
    std::scoped_lock lock(stateLock_);
    expectedSpecialButtons_.insert(attempt.candidateButtons.begin(), attempt.candidateButtons.end());
  }
  postObservations(slot, attempt.released);
  if (attempt.featureIndex) {
    ReprogrammableControlsCapability capability{slot, *attempt.featureIndex, attempt.active, device->expectedButtons()};
    postToMain([capability](LogitechReceiverHIDPPSession& s) {
      if (s.onReprogrammableControlsCapability) s.onReprogrammableControlsCapability(capability);
    });
  }
  // A refresh or a stop during the attempt drops it silently.
  if (!isCurrent(device)) return;
  const auto end = device->finishControlsAttempt(attempt, HIDLifecycleDiagnostic::SessionKind::receiver);
  postToMain([slot, record = end.record](LogitechReceiverHIDPPSession& s) {
    if (s.onControlConfigurationAttempt) s.onControlConfigurationAttempt(slot, record);
  });
  if (end.willRetry) {
    logger_.notice("Retrying receiver controls slot=" + std::to_string(slot) +
                   " attempt=" + std::to_string(attempt.attempt + 1));
    onDevice(device, 0.8, [](LogitechReceiverHIDPPSession& s, const std::shared_ptr<HIDPPDevice>& d) {
      s.controlsAttempt(d);
    });
    return;
  }
  postToMain([slot](LogitechReceiverHIDPPSession& s) {
    if (s.onControlConfigurationFinished) s.onControlConfigurationFinished(slot);
  });
}

// ----- thumb wheel -----

void LogitechReceiverHIDPPSession::configureHorizontalWheel(uint8_t slot) {
  onQueue(0, [slot](LogitechReceiverHIDPPSession& s) {
    if (s.refreshCancelled()) return;
    const auto device = s.slotDevice(slot);
    if (!device) return s.reportFailure(Failure::logicalDeviceOffline, slot);
    using End = HIDPPDevice::ThumbWheelDetection::End;
    const auto detection = device->detectThumbWheel();
    switch (detection.end) {
      case End::known: return;
      case End::absent: return s.reportFailure(Failure::featureNotSupported, slot);
      case End::lookupFailed: return s.reportFailure(receiver_slots::failureOf(detection.failure, true), slot);
      // Without its direction the slot's wheel is not taken; a later call looks again.
      case End::infoFailed: return s.reportFailure(receiver_slots::failureOf(detection.failure, false), slot);
      case End::found: break;
    }
    if (s.nativeThumbWheelSlot_ == slot) device->setThumbWheelReporting(true, s.restoreThumbWheelDiversion_);
    HorizontalWheelCapability capability{slot, detection.featureIndex, detection.positiveDirection};
    s.postToMain([capability](LogitechReceiverHIDPPSession& session) {
      if (session.onHorizontalWheelCapability) session.onHorizontalWheelCapability(capability);
    });
  });
}

void LogitechReceiverHIDPPSession::setNativeThumbWheelReporting(std::optional<uint8_t> slot, bool restoreDiversion) {
  onQueue(0, [slot, restoreDiversion](LogitechReceiverHIDPPSession& s) {
    if (s.refreshCancelled()) return;
    s.restoreThumbWheelDiversion_ = restoreDiversion;
    if (s.nativeThumbWheelSlot_ && s.nativeThumbWheelSlot_ != slot) {
      if (auto old = s.slotDevice(*s.nativeThumbWheelSlot_)) old->setThumbWheelReporting(false, restoreDiversion);
    }
    s.nativeThumbWheelSlot_ = slot;
    if (!slot) return;
    if (auto device = s.slotDevice(*slot)) device->setThumbWheelReporting(true, restoreDiversion);
  });
}

// ----- wheel -----

void LogitechReceiverHIDPPSession::publishHardwareWheelStatus(const HardwareWheelStatus& status, uint8_t slot) {
  postToMain([status, slot](LogitechReceiverHIDPPSession& s) {
    if (s.onHardwareWheelStatus) s.onHardwareWheelStatus(slot, status);
  });
}

void LogitechReceiverHIDPPSession::probeHardwareWheelStatus(uint8_t slot) {
  publishHardwareWheelStatus(HardwareWheelStatus::checking(), slot);
  onQueue(0, [slot](LogitechReceiverHIDPPSession& s) {
    auto device = s.slotDevice(slot);
    if (!device || s.refreshCancelled()) return s.publishHardwareWheelStatus(HardwareWheelStatus::unsupported(), slot);
    // One read, its result published: a slot's probe is not tried again by itself.
    s.publishHardwareWheelStatus(device->readWheel(), slot);
  });
}

void LogitechReceiverHIDPPSession::toggleHardwareWheelMode(uint8_t slot) {
  onQueue(0, [slot](LogitechReceiverHIDPPSession& s) {
    auto device = s.slotDevice(slot);
    if (!device || s.refreshCancelled()) return s.publishHardwareWheelStatus(HardwareWheelStatus::unsupported(), slot);
    s.publishHardwareWheelStatus(device->toggleWheelMode(), slot);
  });
}

bool LogitechReceiverHIDPPSession::writeHardwareWheelSettings(const HardwareWheelSettings& settings, uint8_t slot) {
  auto device = slotDevice(slot);
  if (!device || refreshCancelled()) {
    publishHardwareWheelStatus(HardwareWheelStatus::unsupported(), slot);
    return false;
  }
  const auto status = device->applyWheelSettings(settings);
  if (!status) return true;
  publishHardwareWheelStatus(*status, slot);
  return status->state().has_value();
}

void LogitechReceiverHIDPPSession::applyHardwareWheelSettings(const HardwareWheelSettings& settings, uint8_t slot,
                                                              std::function<void(bool)> completion) {
  publishHardwareWheelStatus(HardwareWheelStatus::checking(), slot);
  lifecycle_.runThenComplete<LogitechReceiverHIDPPSession, bool>(
      weak_from_this(), false,
      [settings, slot](LogitechReceiverHIDPPSession& s) { return s.writeHardwareWheelSettings(settings, slot); },
      std::move(completion));
}

// ----- DPI -----

void LogitechReceiverHIDPPSession::publishHardwareDPIStatus(const HardwareDPIStatus& status, uint8_t slot) {
  postToMain([status, slot](LogitechReceiverHIDPPSession& s) {
    if (s.onHardwareDPIStatus) s.onHardwareDPIStatus(slot, status);
  });
}

void LogitechReceiverHIDPPSession::refreshHardwareDPIStatus(uint8_t slot) {
  publishHardwareDPIStatus(HardwareDPIStatus::checking(), slot);
  onQueue(0, [slot](LogitechReceiverHIDPPSession& s) {
    auto device = s.slotDevice(slot);
    if (!device || s.refreshCancelled()) return s.publishHardwareDPIStatus(HardwareDPIStatus::unsupported(), slot);
    s.publishHardwareDPIStatus(device->readDPI(), slot);
  });
}

void LogitechReceiverHIDPPSession::setHardwareDPI(int64_t dpi, uint8_t slot, std::function<void(bool)> completion) {
  publishHardwareDPIStatus(HardwareDPIStatus::checking(), slot);
  lifecycle_.runThenComplete<LogitechReceiverHIDPPSession, bool>(
      weak_from_this(), false,
      [dpi, slot](LogitechReceiverHIDPPSession& s) {
        auto device = s.slotDevice(slot);
        if (!device || s.refreshCancelled()) {
          s.publishHardwareDPIStatus(HardwareDPIStatus::unsupported(), slot);
          return false;
        }
        const auto read = device->readDPI();
        const auto state = read.state();
        // An unreadable state, or a value the device does not list: nothing is written, and the
        // device's status as it stands is read again and shown.
        if (!state || !LogitechAdjustableDPIFeature::setDPI(state->capability, dpi)) {
          s.publishHardwareDPIStatus(device->readDPI(), slot);
          return false;
        }
        const auto status = device->writeDPI(*state, dpi);
        s.publishHardwareDPIStatus(status, slot);
        return status.state().has_value();
      },
      std::move(completion));
}

void LogitechReceiverHIDPPSession::adjustHardwareDPI(uint8_t slot, HardwareDPIAdjustment direction,
                                                     DPIAdjustmentStep step,
                                                     std::function<void(std::optional<HardwareDPIState>)> completion) {
  lifecycle_.runThenComplete<LogitechReceiverHIDPPSession, std::optional<HardwareDPIState>>(
      weak_from_this(), std::nullopt,
      [slot, direction, step](LogitechReceiverHIDPPSession& s) {
        auto device = s.slotDevice(slot);
        // The owner published "checking": every path ends on a final status.
        const auto status = device && !s.refreshCancelled() ? device->adjustDPI(direction, step)
                                                            : HardwareDPIStatus::unsupported();
        s.publishHardwareDPIStatus(status, slot);
        return status.state();
      },
      std::move(completion));
}

}  // namespace corvane
