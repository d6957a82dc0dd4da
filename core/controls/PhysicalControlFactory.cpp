#include "core/controls/PhysicalControlFactory.h"

namespace corvane {

namespace {

constexpr int64_t kGenericDesktopPage = 1;
constexpr int64_t kWheelUsage = 0x38;
constexpr int64_t kConsumerPage = 12;
constexpr int64_t kACPanUsage = 0x238;
constexpr int64_t kButtonPage = 9;

}  // namespace

std::optional<PhysicalControl> PhysicalControlFactory::standardHIDControl(const LogicalDeviceID& device,
                                                                          const std::optional<HIDEndpointID>& endpoint,
                                                                          int64_t usagePage, int64_t usage,
                                                                          std::optional<int64_t> reportID) {
  PhysicalControl control;
  control.logicalDeviceID = device;
  control.source = InputSource::hid;
  control.descriptor = PhysicalControlDescriptor{usagePage, usage, reportID, std::nullopt, endpoint};

  if (usagePage == kGenericDesktopPage && usage == kWheelUsage) {
    control.id = PhysicalControlID::canonical(CanonicalControl::verticalWheel);
    control.kind = PhysicalControlKind::verticalWheel;
    control.supportedPhases = {NormalizedInputPhase::delta};
    return control;
  }
  if (usagePage == kConsumerPage && usage == kACPanUsage) {
    control.id = PhysicalControlID::canonical(CanonicalControl::horizontalWheel);
    control.kind = PhysicalControlKind::horizontalWheel;
    control.supportedPhases = {NormalizedInputPhase::delta};
    return control;
  }
  if (usagePage != kButtonPage || usage <= 0) return std::nullopt;

  if (auto canonical = canonicalButtonForLegacyMouseButton(usage)) {
    control.id = PhysicalControlID::canonical(*canonical);
  } else {
    std::string value = "button." + std::to_string(usage) + ".report." +
                        (reportID ? std::to_string(*reportID) : std::string("none"));
    if (endpoint) value += ".endpoint." + endpoint->rawValue;
    control.id = PhysicalControlID::deviceBound(device, PhysicalControlNamespace::hid, std::move(value));
  }
  control.kind = PhysicalControlKind::button;
  control.supportedPhases = {NormalizedInputPhase::down, NormalizedInputPhase::up};
  control.legacyAliases = {LegacyControlAlias{usage}};
  return control;
}

std::string PhysicalControlFactory::displayName(const PhysicalControl& control) {
  switch (control.id.namespace_) {
    case PhysicalControlNamespace::canonical: {
      const std::string& v = control.id.value;
      if (v == "b1") return "Button 1";
      if (v == "b2") return "Button 2";
      if (v == "b3") return "Button 3";
      if (v == "b4") return "Button 4";
      if (v == "b5") return "Button 5";
      if (v == "verticalWheel") return "Vertical Wheel";
      if (v == "horizontalWheel") return "Horizontal Wheel";
      return "Control";
    }
    case PhysicalControlNamespace::hid:
      if (control.descriptor.usage) return "Button " + std::to_string(*control.descriptor.usage);
      return "HID Control";
    case PhysicalControlNamespace::rawHID:
    case PhysicalControlNamespace::vendor:
    case PhysicalControlNamespace::systemEvent:
      return "Unknown Control";
  }
  return "Unknown Control";
}

}  // namespace corvane
