#include "platform/sim/SimHidpp.h"

#include <algorithm>

#include "core/devices/ByteReader.h"

namespace corvane::sim {

namespace SimHidppCodes {
// HID++ 2.0 error codes.
constexpr uint8_t invalidArgument = 0x02;
constexpr uint8_t outOfRange = 0x03;
constexpr uint8_t invalidFeatureIndex = 0x06;
constexpr uint8_t invalidFunction = 0x07;
// HID++ 1.0 error codes.
constexpr uint8_t invalidAddress = 0x02;
constexpr uint8_t invalidValue = 0x03;
constexpr uint8_t unknownDevice = 0x08;
constexpr uint8_t resourceError = 0x09;
constexpr uint8_t invalidParameter = 0x0B;

std::vector<uint8_t> be16(int64_t v) {
  return {static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>(v & 0xFF)};
}
}  // namespace SimHidppCodes

SimHidppDeviceState SimHidppDeviceState::mouse() {
  SimHidppDeviceState s;
  s.features = {HidppFeature::root,
                HidppFeature::featureSet,
                HidppFeature::deviceName,
                HidppFeature::unifiedBattery,
                HidppFeature::reprogrammableControls,
                HidppFeature::wirelessDeviceStatus,
                HidppFeature::smartShiftEnhanced,
                HidppFeature::thumbWheel,
                HidppFeature::adjustableDPI};
  return s;
}

std::optional<uint8_t> SimHidppDeviceState::featureIndex(uint16_t featureID) const {
  auto it = std::find(features.begin(), features.end(), featureID);
  if (it == features.end() || it - features.begin() > 0xFF) return std::nullopt;
  return static_cast<uint8_t>(it - features.begin());
}

// ----- SimHidppPeer -----

SimHidppPeer::SimHidppPeer(std::shared_ptr<SimHidDevice> device) : device_(std::move(device)) {
  device_->setReportHandler([this](SimHidDevice&, const SimHidDevice::WrittenReport& report) { received(report); });
}

SimHidppPeer::~SimHidppPeer() { device_->setReportHandler(nullptr); }

void SimHidppPeer::sendRaw(std::vector<uint8_t> report, double delay) { device_->sendInputReport(std::move(report), delay); }

void SimHidppPeer::received(const SimHidDevice::WrittenReport& report) {
  if (report.type != platform::HidReportType::output) return;
  const auto& request = report.bytes;
  requests_.push_back(request);
  if (request.size() < 4 || (request[0] != 0x10 && request[0] != 0x11)) return;

  std::optional<SimHidppFault> fault;
  for (auto& f : faults_) {
    if (f.count <= 0) continue;
    if (f.featureIndex && *f.featureIndex != request[2]) continue;
    if (f.function && *f.function != (request[3] >> 4)) continue;
    --f.count;
    fault = f;
    break;
  }
  std::erase_if(faults_, [](const SimHidppFault& f) { return f.count <= 0; });

  if (fault && fault->kind == SimHidppFault::Kind::unplug) {
    auto device = device_;
    device_->world().dispatch().mainQueue().async([device] { device->world().unplug(device); });
    return;
  }
  if (fault && fault->kind == SimHidppFault::Kind::missing) return;
  if (fault && fault->kind == SimHidppFault::Kind::error) {
    sendRaw(errorReply(request[1], request[2], request[3], fault->errorCode), latency_);
    return;
  }
  auto reply = answer(request);
  if (!reply) return;
  if (fault && fault->kind == SimHidppFault::Kind::late) {
    sendRaw(std::move(*reply), fault->delay);
    return;
  }
  if (fault && fault->kind == SimHidppFault::Kind::otherSoftwareID && reply->size() >= 4) {
    auto stray = *reply;
    stray[3] = static_cast<uint8_t>((stray[3] & 0xF0) | (fault->softwareID & 0x0F));
    sendRaw(std::move(stray), latency_);
    sendRaw(std::move(*reply), 2 * latency_);
    return;
  }
  sendRaw(std::move(*reply), latency_);
}

std::vector<uint8_t> SimHidppPeer::longReport(uint8_t index, uint8_t featureIndex, uint8_t functionByte,
                                              const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> report(20, 0);
  report[0] = 0x11;
  report[1] = index;
  report[2] = featureIndex;
  report[3] = functionByte;
  for (size_t i = 0; i < payload.size() && i < 16; ++i) report[4 + i] = payload[i];
  return report;
}

std::vector<uint8_t> SimHidppPeer::errorReply(uint8_t index, uint8_t featureIndex, uint8_t functionByte, uint8_t code) {
  return longReport(index, 0xFF, featureIndex, {functionByte, code});
}

std::vector<uint8_t> SimHidppPeer::answerFeature(SimHidppDeviceState& s, uint8_t index, std::span<const uint8_t> request) {
  using namespace SimHidppCodes;
  ByteReader r(request);
  const uint8_t fi = *r.u8(2);
  const uint8_t fnByte = *r.u8(3);
  const uint8_t function = fnByte >> 4;
  auto param = [&](size_t i) { return r.u8(4 + i).value_or(0); };
  auto reply = [&](const std::vector<uint8_t>& payload) { return longReport(index, fi, fnByte, payload); };
  auto fail = [&](uint8_t code) { return errorReply(index, fi, fnByte, code); };
  if (fi >= s.features.size()) return fail(invalidFeatureIndex);

  switch (s.features[fi]) {
    case HidppFeature::root:
      if (function == 0) {
        const uint16_t id = static_cast<uint16_t>((param(0) << 8) | param(1));
        auto found = s.featureIndex(id);
        if (!found) return reply({0, 0, 0});
        return reply({*found, 0, 0});
      }
      if (function == 1) return reply({4, 5, param(2)});
      return fail(invalidFunction);
    case HidppFeature::featureSet:
      if (function == 0) return reply({static_cast<uint8_t>(s.features.size() - 1)});
      if (function == 1) {
        if (param(0) >= s.features.size()) return fail(outOfRange);
        auto id = be16(s.features[param(0)]);
        return reply({id[0], id[1], 0, 0});
      }
      return fail(invalidFunction);
    case HidppFeature::deviceName:
      if (function == 0) return reply({static_cast<uint8_t>(std::min<size_t>(s.name.size(), 255))});
      if (function == 1) {
        std::vector<uint8_t> chunk;
        for (size_t i = param(0); i < s.name.size() && chunk.size() < 16; ++i) chunk.push_back(static_cast<uint8_t>(s.name[i]));
        return reply(chunk);
      }
      if (function == 2) return reply({s.deviceKind});
      return fail(invalidFunction);
    case HidppFeature::batteryStatus:
      if (function == 0) return reply({s.batteryPercent, 0, s.batteryStatus1000});
      return fail(invalidFunction);
    case HidppFeature::batteryVoltage:
      if (function == 0) {
        auto mv = be16(s.batteryMillivolts);
        return reply({mv[0], mv[1], 0});
      }
      return fail(invalidFunction);
    case HidppFeature::unifiedBattery:
      if (function == 0) return reply({0x0F, 0x02});  // all levels; state of charge in percent
      if (function == 1) return reply({s.batteryPercent, s.batteryLevel, s.chargingStatus, 0});
      return fail(invalidFunction);
    case HidppFeature::reprogrammableControls: {
      if (function == 0) return reply({static_cast<uint8_t>(s.controls.size())});
      if (function == 1) {
        if (param(0) >= s.controls.size()) return fail(outOfRange);
        const auto& c = s.controls[param(0)];
        auto id = be16(c.controlID);
        auto task = be16(c.taskID);
        return reply({id[0], id[1], task[0], task[1], static_cast<uint8_t>(c.flags & 0xFF), param(0), 0, 0,
                      static_cast<uint8_t>(c.flags >> 8)});
      }
      const uint16_t cid = static_cast<uint16_t>((param(0) << 8) | param(1));
      auto control = std::find_if(s.controls.begin(), s.controls.end(), [&](const auto& c) { return c.controlID == cid; });
      if (function == 2 || function == 3) {
        if (control == s.controls.end()) return fail(invalidArgument);
        if (function == 3 && (param(2) & 0x02)) control->diverted = (param(2) & 0x01) != 0;
        return reply({param(0), param(1), static_cast<uint8_t>(control->diverted ? 1 : 0), 0, 0, 0});
      }
      return fail(invalidFunction);
    }
    case HidppFeature::wirelessDeviceStatus: return fail(invalidFunction);
    case HidppFeature::smartShift:
      if (function == 0) return reply({s.wheelMode, s.smartShiftThreshold, s.defaultThreshold});
      if (function == 1) {
        if (param(0) == 1 || param(0) == 2) s.wheelMode = param(0);
        if (param(1) != 0) s.smartShiftThreshold = param(1);
        return reply({s.wheelMode, s.smartShiftThreshold, s.defaultThreshold});
      }
      return fail(invalidFunction);
    case HidppFeature::smartShiftEnhanced:
      if (function == 0) return reply({0x01, s.defaultThreshold, 0});
      if (function == 1) return reply({s.wheelMode, s.smartShiftThreshold, 0});
      if (function == 2) {
        if (param(0) == 1 || param(0) == 2) s.wheelMode = param(0);
        if (param(1) != 0) s.smartShiftThreshold = param(1);
        return reply({s.wheelMode, s.smartShiftThreshold, 0});
      }
      return fail(invalidFunction);
    case HidppFeature::thumbWheel:
      if (function == 0) return reply({0x00, 0x12, 0x00, 0x78, static_cast<uint8_t>(s.thumbWheelPositiveRight ? 1 : 0)});
      if (function == 1) return reply({static_cast<uint8_t>(s.thumbWheelDiverted ? 1 : 0), static_cast<uint8_t>(s.thumbWheelInverted ? 1 : 0)});
      if (function == 2) {
        if (param(0) > 1) return fail(invalidArgument);
        s.thumbWheelDiverted = param(0) == 1;
        s.thumbWheelInverted = (param(1) & 0x01) != 0;
        return reply({param(0), static_cast<uint8_t>(param(1) & 0x01)});
      }
      return fail(invalidFunction);
    case HidppFeature::adjustableDPI: {
      if (function == 0) return reply({1});
      if (param(0) != 0) return fail(outOfRange);
      if (function == 1) {
        std::vector<uint8_t> list = {0};
        for (int64_t v : s.dpiList) {
          if (list.size() + 2 > 15) break;  // leaves room for the closing 0
          auto b = be16(v);
          list.insert(list.end(), b.begin(), b.end());
        }
        list.insert(list.end(), {0, 0});
        return reply(list);
      }
      if (function == 2) {
        auto current = be16(s.dpi);
        auto standard = be16(s.defaultDPI);
        return reply({0, current[0], current[1], standard[0], standard[1]});
      }
      if (function == 3) {
        const int64_t wanted = (param(1) << 8) | param(2);
        if (std::find(s.dpiList.begin(), s.dpiList.end(), wanted) == s.dpiList.end()) return fail(invalidArgument);
        s.dpi = wanted;
        auto current = be16(s.dpi);
        return reply({0, current[0], current[1]});
      }
      return fail(invalidFunction);
    }
    default: return fail(invalidFunction);
  }
}

// ----- SimHidppDirectDevice -----

namespace SimHidppNotify {

std::optional<std::vector<uint8_t>> make(const SimHidppDeviceState& s, uint8_t index, uint16_t featureID,
                                         const std::vector<uint8_t>& payload) {
  auto fi = s.featureIndex(featureID);
  if (!fi) return std::nullopt;
  std::vector<uint8_t> report(20, 0);
  report[0] = 0x11;
  report[1] = index;
  report[2] = *fi;
  report[3] = 0x00;  // event 0, software id 0
  for (size_t i = 0; i < payload.size() && i < 16; ++i) report[4 + i] = payload[i];
  return report;
}

std::vector<uint8_t> controls(const std::vector<uint16_t>& pressed) {
  std::vector<uint8_t> payload;
  for (uint16_t id : pressed) payload.insert(payload.end(), {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)});
  return payload;
}

std::vector<uint8_t> rotation(int16_t value) {
  const auto raw = static_cast<uint16_t>(value);
  return {static_cast<uint8_t>(raw >> 8), static_cast<uint8_t>(raw & 0xFF)};
}

std::optional<std::vector<uint8_t>> battery(const SimHidppDeviceState& s, uint8_t index) {
  if (auto r = make(s, index, HidppFeature::unifiedBattery, {s.batteryPercent, s.batteryLevel, s.chargingStatus, 0})) return r;
  return make(s, index, HidppFeature::batteryStatus, {s.batteryPercent, 0, s.batteryStatus1000});
}

}  // namespace SimHidppNotify

SimHidppDirectDevice::SimHidppDirectDevice(std::shared_ptr<SimHidDevice> device, SimHidppDeviceState state)
    : SimHidppPeer(std::move(device)), state_(std::move(state)) {}

std::optional<std::vector<uint8_t>> SimHidppDirectDevice::answer(const std::vector<uint8_t>& request) {
  if (request[1] != 0xFF && request[1] != 0x00) return std::nullopt;
  return answerFeature(state_, request[1], request);
}

bool SimHidppDirectDevice::sendDivertedButtons(const std::vector<uint16_t>& pressed, double delay) {
  auto r = SimHidppNotify::make(state_, 0xFF, HidppFeature::reprogrammableControls, SimHidppNotify::controls(pressed));
  if (r) sendRaw(std::move(*r), delay);
  return r.has_value();
}

bool SimHidppDirectDevice::sendThumbWheelRotation(int16_t rotation, double delay) {
  auto r = SimHidppNotify::make(state_, 0xFF, HidppFeature::thumbWheel, SimHidppNotify::rotation(rotation));
  if (r) sendRaw(std::move(*r), delay);
  return r.has_value();
}

bool SimHidppDirectDevice::sendBatteryChange(double delay) {
  auto r = SimHidppNotify::battery(state_, 0xFF);
  if (r) sendRaw(std::move(*r), delay);
  return r.has_value();
}

bool SimHidppDirectDevice::sendReconfigurationRequest(double delay) {
  auto r = SimHidppNotify::make(state_, 0xFF, HidppFeature::wirelessDeviceStatus, {0x01, 0x01, 0x00});
  if (r) sendRaw(std::move(*r), delay);
  return r.has_value();
}

// ----- SimHidppReceiver -----

SimHidppReceiver::SimHidppReceiver(std::shared_ptr<SimHidDevice> device, Kind kind)
    : SimHidppPeer(std::move(device)), kind_(kind) {}

void SimHidppReceiver::pair(uint8_t slot, Slot paired) {
  if (slot >= 1 && slot <= 6) slots_[slot] = std::move(paired);
}

void SimHidppReceiver::unpair(uint8_t slot) { slots_.erase(slot); }

SimHidppReceiver::Slot* SimHidppReceiver::slot(uint8_t number) {
  auto it = slots_.find(number);
  return it == slots_.end() ? nullptr : &it->second;
}

bool SimHidppReceiver::setOnline(uint8_t number, bool online, double delay) {
  Slot* s = slot(number);
  if (!s) return false;
  s->online = online;
  const uint8_t flags = static_cast<uint8_t>((s->kind & 0x0F) | (online ? 0x00 : 0x40));
  sendRaw({0x10, number, 0x41, static_cast<uint8_t>(kind_ == Kind::bolt ? 0x10 : 0x04), flags,
           static_cast<uint8_t>(s->wirelessProductID & 0xFF), static_cast<uint8_t>(s->wirelessProductID >> 8)},
          delay);
  return true;
}

bool SimHidppReceiver::sendDivertedButtons(uint8_t number, const std::vector<uint16_t>& pressed, double delay) {
  Slot* s = slot(number);
  if (!s) return false;
  auto r = SimHidppNotify::make(s->device, number, HidppFeature::reprogrammableControls, SimHidppNotify::controls(pressed));
  if (r) sendRaw(std::move(*r), delay);
  return r.has_value();
}

bool SimHidppReceiver::sendThumbWheelRotation(uint8_t number, int16_t rotation, double delay) {
  Slot* s = slot(number);
  if (!s) return false;
  auto r = SimHidppNotify::make(s->device, number, HidppFeature::thumbWheel, SimHidppNotify::rotation(rotation));
  if (r) sendRaw(std::move(*r), delay);
  return r.has_value();
}

bool SimHidppReceiver::sendBatteryChange(uint8_t number, double delay) {
  Slot* s = slot(number);
  if (!s) return false;
  auto r = SimHidppNotify::battery(s->device, number);
  if (r) sendRaw(std::move(*r), delay);
  return r.has_value();
}

std::optional<std::vector<uint8_t>> SimHidppReceiver::answer(const std::vector<uint8_t>& request) {
  using namespace SimHidppCodes;
  const uint8_t index = request[1];
  if (index == 0xFF) return readRegister(request);
  if (index < 1 || index > 6 || request[0] != 0x11) return std::nullopt;
  Slot* s = slot(index);
  // The receiver answers for an absent or sleeping device with an HID++ 1.0 error.
  if (!s || !s->online)
    return std::vector<uint8_t>{0x10, index, 0x8F, request[2], request[3], s ? resourceError : unknownDevice, 0x00};
  return answerFeature(s->device, index, request);
}

std::optional<std::vector<uint8_t>> SimHidppReceiver::readRegister(const std::vector<uint8_t>& request) {
  using namespace SimHidppCodes;
  ByteReader r(request);
  const uint8_t subID = request[2];
  const uint8_t reg = request[3];
  auto shortError = [&](uint8_t code) {
    return std::vector<uint8_t>{0x10, 0xFF, 0x8F, subID, reg, code, 0x00};
  };
  if (subID == 0x81 && reg == 0x02) {
    uint8_t connected = 0;
    for (const auto& [n, s] : slots_) connected += s.online ? 1 : 0;
    return std::vector<uint8_t>{0x10, 0xFF, 0x81, 0x02, 0x00, connected, 0x00};
  }
  if (subID != 0x83 || reg != 0xB5) return shortError(invalidAddress);
  const uint8_t sub = r.u8(4).value_or(0);
  std::vector<uint8_t> payload = {sub};
  auto name = [](const Slot& s) { return s.device.name.substr(0, 13); };
  const bool unifyingRange = sub >= 0x20 && sub <= 0x45;
  const bool boltRange = sub >= 0x51 && sub <= 0x66;
  if (kind_ == Kind::bolt && unifyingRange) return shortError(invalidParameter);
  if (kind_ == Kind::unifying && boltRange) return shortError(invalidValue);
  if (unifyingRange) {
    const uint8_t n = static_cast<uint8_t>((sub & 0x0F) + 1);
    if (n > 6) return shortError(invalidValue);
    const Slot* s = slot(n);
    switch (sub & 0xF0) {
      case 0x20:
        if (s) {
          payload.insert(payload.end(), {0x00, 0x08, static_cast<uint8_t>(s->wirelessProductID >> 8),
                                         static_cast<uint8_t>(s->wirelessProductID & 0xFF), 0x00, 0x00, s->kind, 0x00});
        }
        break;
      case 0x30:
        if (s) {
          payload.insert(payload.end(), {static_cast<uint8_t>(s->serial >> 24), static_cast<uint8_t>(s->serial >> 16),
                                         static_cast<uint8_t>(s->serial >> 8), static_cast<uint8_t>(s->serial)});
        }
        break;
      case 0x40:
        if (s) {
          const std::string text = name(*s);
          payload.push_back(static_cast<uint8_t>(text.size()));
          payload.insert(payload.end(), text.begin(), text.end());
        }
        break;
      default: return shortError(invalidValue);
    }
  } else if (boltRange) {
    const uint8_t n = static_cast<uint8_t>(sub & 0x0F);
    if (n < 1 || n > 6) return shortError(invalidValue);
    const Slot* s = slot(n);
    if ((sub & 0xF0) == 0x50) {
      if (s) {
        payload.insert(payload.end(), {static_cast<uint8_t>((s->kind & 0x0F) | (s->online ? 0x00 : 0x40)),
                                       static_cast<uint8_t>(s->wirelessProductID & 0xFF),
                                       static_cast<uint8_t>(s->wirelessProductID >> 8), 0x00, 0x00, 0x00, 0x00});
      }
    } else {
      if (!s) return shortError(invalidValue);
      const std::string text = name(*s);
      payload.insert(payload.end(), {0x01, static_cast<uint8_t>(text.size())});
      payload.insert(payload.end(), text.begin(), text.end());
    }
  } else {
    return shortError(invalidValue);
  }
  payload.resize(16, 0);
  std::vector<uint8_t> reply = {0x11, 0xFF, 0x83, 0xB5};
  reply.insert(reply.end(), payload.begin(), payload.end());
  return reply;
}

}  // namespace corvane::sim
