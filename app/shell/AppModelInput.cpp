// The application model's input observation: standard HID values and raw reports become
// registered controls and normalized events, learning of a control from raw reports, HID
// buttons, and the shadow observation of input during a reproduction capture.

#include <algorithm>

#include "app/diagnostics/DiagnosticStore.h"
#include "app/eventtap/InputSessionActivity.h"
#include "app/macro/MacroRecorder.h"
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"
#include "core/input/ButtonPolicies.h"
#include "core/foundation/Localization.h"

namespace corvane {

std::pair<LogicalDeviceID, HIDEndpointID> AppModel::resolveInputEndpoint(const std::string& deviceID) {
  if (auto it = inputEndpointIDs_.find(deviceID); it != inputEndpointIDs_.end()) {
    if (auto device = topologyRegistry_.logicalDevice(it->second)) return {device->id, it->second};
  }
  HIDEndpointDescriptor endpoint;
  endpoint.id = HIDEndpointID("hid:" + deviceID);
  endpoint.transportID = TransportID("host:" + deviceID);
  endpoint.role = HIDEndpointRole::unknown;
  TransportDescriptor transport;
  transport.id = endpoint.transportID;
  const LogicalDeviceDescriptor descriptor = topologyRegistry_.registerEndpoint(endpoint, transport);
  inputEndpointIDs_[deviceID] = endpoint.id;
  return {descriptor.id, endpoint.id};
}

void AppModel::handleStandardHIDValue(const std::string& deviceID, int64_t usagePage, int64_t usage,
                                      std::optional<int64_t> reportID, int64_t value, double timestamp) {
  const auto [logical, endpoint] = resolveInputEndpoint(deviceID);
  const auto control = physicalControlRegistry_.registerStandardHID(logical, endpoint, usagePage, usage, reportID);
  inputNormalizer_.observeHIDValue(logical, endpoint, usagePage, usage, reportID, value, timestamp);
  // AC Pan: the consumer page's horizontal scroll, one of the tilt evidence's sources.
  if (usagePage == 12 && usage == 568) wheelTiltEvidenceSession_.observeACPan(logical, value);
  if (!control || control->source != PhysicalControlRegistrationSource::standardHID) return;
  NormalizedInputEvent event;
  event.id = Uuid::random();
  event.deviceID = control->address.logicalDeviceID;
  event.deviceAttribution = InputDeviceAttribution::exact;
  event.control = control->control;
  event.phase = value != 0 ? NormalizedInputPhase::down : NormalizedInputPhase::up;
  event.value = value;
  event.timestamp = timestamp;
  dispatchExtendedControl(*control, event, std::nullopt);
}

RawHIDObservation AppModel::rawObservation(const std::string& deviceID, const std::optional<HIDEndpointID>& endpointID,
                                           int64_t reportID, const std::vector<uint8_t>& bytes, double timestamp) {
  const auto [logical, endpoint] = resolveInputEndpoint(deviceID);
  RawHIDObservation observation;
  observation.id = Uuid::random();
  observation.logicalDeviceID = logical;
  observation.endpointID = endpointID.value_or(endpoint);
  observation.reportID = reportID;
  observation.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                                             std::min(bytes.size(), kRawReportPreviewLimit)));
  observation.timestamp = timestamp;
  return observation;
}

void AppModel::handleRawHIDReport(const std::string& deviceID, int64_t reportID, const std::vector<uint8_t>& bytes,
                                  double timestamp) {
  handleRawObservation(deviceID, rawObservation(deviceID, std::nullopt, reportID, bytes, timestamp));
}

void AppModel::handleAdditionalRawHIDReport(const std::string& deviceID, const HIDEndpointID& endpointID,
                                            int64_t reportID, const std::vector<uint8_t>& bytes, double timestamp) {
  handleRawObservation(deviceID, rawObservation(deviceID, endpointID, reportID, bytes, timestamp));
}

void AppModel::handleIndependentVendorTiltEvidence(const std::string& deviceID, const HIDEndpointID& endpointID,
                                                   int64_t reportID, const std::vector<uint8_t>& bytes,
                                                   double timestamp) {
  const auto observation = rawObservation(deviceID, endpointID, reportID, bytes, timestamp);
  if (auto update = wheelTiltEvidenceSession_.observeIndependentVendorRaw(observation)) {
    applyTiltEvidenceUpdate(*update, deviceID);
  }
}

void AppModel::handleVendorControlObservation(const std::string& deviceID, uint16_t controlID,
                                              std::optional<int64_t> pseudoButton, bool isDown, double timestamp) {
  const auto [logical, endpoint] = resolveInputEndpoint(deviceID);
  inputNormalizer_.observeVendorControl(logical, controlID, pseudoButton, isDown, timestamp);
}

void AppModel::handleVendorHorizontalWheelObservation(const std::string& deviceID, uint16_t featureID, int64_t delta,
                                                      double timestamp) {
  const auto [logical, endpoint] = resolveInputEndpoint(deviceID);
  inputNormalizer_.observeVendorHorizontalWheel(logical, featureID, delta, timestamp);
  wheelTiltEvidenceSession_.observeHIDPPHorizontalWheel(logical, delta);
}

void AppModel::applyTiltEvidenceUpdate(const WheelTiltEvidenceUpdate& update, const std::string& deviceID) {
  const WheelTiltEvidenceSnapshot& snapshot = update.snapshot();
  if (const auto* started = std::get_if<WheelTiltEvidenceUpdate::Started>(&update.value)) {
    wheelTiltEvidenceStage.set(started->stage);
  } else if (const auto* advanced = std::get_if<WheelTiltEvidenceUpdate::Advanced>(&update.value)) {
    wheelTiltEvidenceStage.set(advanced->stage);
  } else {
    wheelTiltEvidenceStage.set(std::nullopt);
  }
  wheelTiltEvidenceVerification.set(snapshot.verification);
  diagnostics_->setWheelTiltEvidence(snapshot);
  if (!std::holds_alternative<WheelTiltEvidenceUpdate::Completed>(update.value)) return;
  if (snapshot.verification == WheelTiltEvidenceVerification::verified && snapshot.leftSignature &&
      snapshot.rightSignature) {
    const auto [logical, endpoint] = resolveInputEndpoint(deviceID);
    const auto left = physicalControlRegistry_.registerVerifiedWheelTilt(
        logical, WheelTiltDirection::left, *snapshot.leftSignature, localizedString("control.wheelTiltLeft"));
    const auto right = physicalControlRegistry_.registerVerifiedWheelTilt(
        logical, WheelTiltDirection::right, *snapshot.rightSignature, localizedString("control.wheelTiltRight"));
    store_->addWheelTiltMappings(logical.id(), left, right);
    learnedPhysicalControls.set(physicalControlRegistry_.controls(std::nullopt));
    addDefaultTiltMappings(left, right);
    hidMonitor_->log("wheel tilt verified left=" + left.address.logicalDeviceID.id() + "/" + left.control.id.id() +
                     " right=" + right.address.logicalDeviceID.id() + "/" + right.control.id.id() +
                     " mapping=active");
  }
  // The capture that collected the evidence ends, whatever it found.
  diagnostics_->stopReproduction(false);
}

void AppModel::addDefaultTiltMappings(const RegisteredPhysicalControl& left, const RegisteredPhysicalControl& right) {
  const auto configuration = store_->configuration();
  const Profile* global = nullptr;
  for (const auto& profile : configuration.profiles) {
    if (!profile.applicationBundleID) {
      global = &profile;
      break;
    }
  }
  if (!global) return;
  for (const auto& [control, direction] : {std::pair{&left, ScrollDirection::left}, std::pair{&right, ScrollDirection::right}}) {
    // A user's own mapping of the control is never replaced.
    const bool mapped = std::any_of(global->extendedControlMappings.begin(), global->extendedControlMappings.end(),
                                    [&, control = control](const ExtendedControlMapping& m) { return m.address() == control->address; });
    if (mapped) continue;
    ExtendedControlMapping mapping;
    mapping.id = Uuid::random();
    mapping.control = *control;
    mapping.action = MappingAction::scroll(direction);
    mapping.isEnabled = true;
    store_->upsertExtendedControlMapping(mapping, global->id);
  }
}

void AppModel::handleRawObservation(const std::string& deviceID, const RawHIDObservation& observation) {
  inputNormalizer_.observeRawHIDReport(observation);
  if (auto update = rawHIDLearningSession_.observe(observation)) applyRawLearningUpdate(*update);
  for (const auto& event : physicalControlRegistry_.normalizedEvents(observation)) {
    const auto control = physicalControlRegistry_.control({observation.logicalDeviceID, event.control.id});
    if (control) dispatchExtendedControl(*control, event, deviceID);
  }
}

void AppModel::dispatchExtendedControl(const RegisteredPhysicalControl& control, const NormalizedInputEvent& event,
                                       const std::optional<std::string>& hidDeviceID) {
  const bool dispatchable = control.source == PhysicalControlRegistrationSource::standardHID ||
                            control.source == PhysicalControlRegistrationSource::verifiedRawLearning ||
                            (control.source == PhysicalControlRegistrationSource::vendorAdapter &&
                             control.control.kind == PhysicalControlKind::tilt);
  if (!dispatchable) return;
  showExtendedControlFeedback(control.address, event.phase);
  if (!isRuntimeAllowed()) return;
  engine_->handleExtendedControl(event, hidDeviceID);
}

void AppModel::applyRawLearningUpdate(const RawHIDLearningUpdate& update) {
  if (const auto* state = std::get_if<RawHIDLearningUpdate::State>(&update.value)) {
    rawHIDLearningState.set(state->state);
  } else if (const auto* verified = std::get_if<RawHIDLearningUpdate::Verified>(&update.value)) {
    rawHIDLearningState.set(RawHIDLearningState::verified);
    endRawLearningCapture();
    const auto control = physicalControlRegistry_.registerVerifiedRaw(verified->control);
    learnedPhysicalControls.set(physicalControlRegistry_.controls(std::nullopt));
    hidMonitor_->log("raw learning verified control=" + control.address.logicalDeviceID.id() + "/" +
                     control.control.id.id() + " name=" + control.displayName);
  } else {
    rawHIDLearningState.set(RawHIDLearningState::rejected);
    endRawLearningCapture();
    hidMonitor_->log("raw learning rejected: unstable or ambiguous report transition");
  }
}

void AppModel::endRawLearningCapture() {
  hidMonitor_->rawHIDLearningCaptureEnabled = false;
  hidMonitor_->updateInputReportCallbackRegistration();
}

void AppModel::handleHIDButtonEvent(const HIDDeviceMonitor::ButtonEvent& event) {
  store_->recordButtonUsage(event.deviceID, event.button, event.specialNameKey);
  // Buttons the system never turns into mouse events reach the engine from here only; while
  // a macro recording captures, they are recorded instead.
  if (!event.specialNameKey) return;
  if (MacroRecorder* recorder = options_.collaborators.macroRecorder;
      recorder && recorder->recordHIDMouseButton(event.button, event.isDown, event.specialNameKey)) {
    return;
  }
  if (!isRuntimeAllowed()) return;
  engine_->handleHIDButtonEvent(
      {event.deviceID, static_cast<int>(event.button), event.isDown, event.timestamp, event.specialNameKey});
}

void AppModel::handleHIDWheelEvent(const HIDDeviceMonitor::WheelEvent& event) {
  const bool vertical = event.rawDirection == WheelInputDirection::verticalUp ||
                        event.rawDirection == WheelInputDirection::verticalDown;
  if (thumbWheelCalibrationDeviceID_ != event.deviceID || vertical) return;
  thumbWheelCalibrationObservation.set(
      ThumbWheelCalibrationObservation{event.deviceID, event.rawDirection, ++thumbWheelCalibrationSequence_});
}

void AppModel::setInterfaceFeedbackScope(InterfaceFeedbackScope scope) {
  if (scope == interfaceFeedbackScope_) return;
  interfaceFeedbackScope_ = scope;
  if (!scope.contains(InterfaceFeedbackScope::wheel)) endThumbWheelCalibration();
  setShadowObservation(diagnostics_->isReproducing().value());
  engine_->setInterfaceFeedbackEnabled(scope.contains(InterfaceFeedbackScope::wheel));
  hidMonitor_->setInterfaceFeedbackScope(scope);
  applyConfiguration();
}

void AppModel::beginThumbWheelCalibration(const std::string& deviceID) {
  if (!isConnected(deviceID)) return;
  thumbWheelCalibrationDeviceID_ = deviceID;
  thumbWheelCalibrationObservation.set(std::nullopt);
  engine_->setThumbWheelCalibrationDeviceID(deviceID);
}

void AppModel::endThumbWheelCalibration() {
  thumbWheelCalibrationDeviceID_.reset();
  thumbWheelCalibrationObservation.set(std::nullopt);
  engine_->setThumbWheelCalibrationDeviceID(std::nullopt);
}

void AppModel::showExtendedControlFeedback(const PhysicalControlAddress& address, NormalizedInputPhase phase) {
  const uint64_t generation = ++extendedControlFeedbackGeneration_;
  if (phase == NormalizedInputPhase::up) {
    if (activeExtendedControlAddress.value() == address) activeExtendedControlAddress.set(std::nullopt);
    return;
  }
  activeExtendedControlAddress.set(address);
  host_.dispatch().mainQueue().asyncAfter(kExtendedControlFeedbackDuration,
                                          weakly([address, generation](AppModel& m) {
                                            if (m.extendedControlFeedbackGeneration_ != generation) return;
                                            if (m.activeExtendedControlAddress.value() == address) {
                                              m.activeExtendedControlAddress.set(std::nullopt);
                                            }
                                          }));
}

std::vector<RegisteredPhysicalControl> AppModel::extendedControls(const std::string& deviceID) {
  const auto logical = resolveInputEndpoint(deviceID).first;
  std::optional<DeviceIdentity> device;
  for (const auto& d : connectedDevices.value()) {
    if (d.id() == deviceID) device = d;
  }
  if (!device) return {};
  std::set<PhysicalControlAddress> mapped;
  for (const auto& profile : store_->configuration().profiles) {
    for (const auto& mapping : profile.extendedControlMappings) mapped.insert(mapping.control.address);
  }
  return ButtonControlPresentation::extendedControls(physicalControlRegistry_.controls(logical), *device, mapped);
}

void AppModel::setShadowObservation(bool enabled) {
  inputNormalizer_.setShadowObservationEnabled(enabled);
  if (!enabled) {
    engine_->onShadowInput = nullptr;
    inputNormalizer_.setEventObserver(nullptr);
    inputNormalizer_.setRawReportObserver(nullptr);
    return;
  }
  InputNormalizer* normalizer = &inputNormalizer_;
  engine_->onShadowInput = [normalizer](const NormalizedInputEvent& event) { normalizer->observe(event); };
  platform::DispatchQueue* main = &host_.dispatch().mainQueue();
  std::weak_ptr<AppModel*> weak = self_;
  auto write = [main, weak](std::string line) {
    main->async([weak, line = std::move(line)] {
      auto strong = weak.lock();
      if (strong && *strong) (*strong)->hidMonitor_->log(line);
    });
  };
  inputNormalizer_.setEventObserver(
      [write](const NormalizedInputEvent& event) { write(InputNormalizer::shadowLogLine(event)); });
  inputNormalizer_.setRawReportObserver(
      [write](const RawHIDObservation& observation) { write(InputNormalizer::rawShadowLogLine(observation)); });
}

}  // namespace corvane
