// Arbitrary evdev records through the live input: devices described by the input (a mouse, a
// keyboard, a touchpad whose ranges may span the whole of int32), their records read from fake
// nodes, translated, passed, swallowed or changed by a chain the input steers, mirrored and
// posted; grabs, claims, spans, plugging and access toggled on the way. After every step each
// write to a virtual device must end its report with SYN_REPORT and hold only codes that device
// declares; the sanitizers catch the rest (overflow on extreme values above all).
//
// Input: a flags byte, the touchpad's ranges (x, y as minimum, maximum, resolution; the slot
// maximum; 4 bytes each, little-endian), then steps: an opcode byte and its operands.

#include <linux/input.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/EventSystem.h"
#include "tests/support/FakeEvdevNodes.h"
#include "platform/live/LiveInput.h"
#include "platform/sim/SimDispatch.h"
#include "platform/sim/TemporaryFolder.h"

namespace {

using namespace corvane;
using live::FakeEvdevNodes;
using platform::Event;
using platform::EventField;
using platform::EventType;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool done() const { return at >= size; }
  uint8_t u8() { return at < size ? data[at++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
  uint32_t u32() { return static_cast<uint32_t>(u16()) | (static_cast<uint32_t>(u16()) << 16); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  int64_t i64() { return static_cast<int64_t>(static_cast<uint64_t>(u32()) | (static_cast<uint64_t>(u32()) << 32)); }
  double f64() {
    const uint64_t bits = static_cast<uint64_t>(i64());
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
};

class NullLog final : public platform::Log {
 public:
  void write(const platform::LogRecord&) override {}
};

// A queue that holds its work until the step that runs it: posted writes wait for it.
class HeldQueue final : public platform::DispatchQueue {
 public:
  explicit HeldQueue(const platform::Clock& clock) : DispatchQueue(clock) {}
  const std::string& label() const override { return name_; }
  void asyncAt(double, std::function<void()> work) override { work_.push_back(std::move(work)); }
  void sync(const std::function<void()>& work) override { work(); }
  bool isCurrent() const override { return true; }
  void run() {
    auto work = std::move(work_);
    work_.clear();
    for (auto& w : work) w();
  }

 private:
  std::string name_ = "held";
  std::vector<std::function<void()>> work_;
};

bool declares(const live::EvdevCapabilities& caps, const input_event& r) {
  switch (r.type) {
    case EV_SYN: return r.code == SYN_REPORT;
    case EV_KEY: return caps.keys.count(r.code) != 0;
    case EV_REL: return caps.relative.count(r.code) != 0;
    case EV_ABS: return caps.absolute.count(r.code) != 0;
    case EV_MSC: return caps.misc.count(r.code) != 0;
    default: return false;
  }
}

// Every write since the last look ends its report and says only what its device declares.
void checkWrites(FakeEvdevNodes& nodes) {
  for (size_t sink = 0; sink < nodes.sinks().size(); ++sink) {
    const auto& caps = nodes.sinks()[sink].spec.capabilities;
    for (const auto& written : nodes.drainWrites(sink)) {
      if (written.empty() || written.back().type != EV_SYN || written.back().code != SYN_REPORT) __builtin_trap();
      for (const auto& r : written)
        if (!declares(caps, r)) __builtin_trap();
    }
  }
}

FakeEvdevNodes::Device mouse(bool scanCodes) {
  FakeEvdevNodes::Device d{"Fuzz Mouse", BUS_USB, 0x046d, 0xc077, "SN 1", {}, scanCodes};
  d.capabilities.keys = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA};
  d.capabilities.relative = {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL};
  return d;
}

FakeEvdevNodes::Device keyboard() {
  FakeEvdevNodes::Device d{"Fuzz Keyboard", BUS_USB, 0x04d9, 0x1503, "", {}, true};
  for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) d.capabilities.keys.insert(code);
  d.capabilities.keys.insert(KEY_VOLUMEUP);
  return d;
}

FakeEvdevNodes::Device touchpad(Reader& in) {
  FakeEvdevNodes::Device d{"Fuzz Touchpad", BUS_I2C, 0x06cb, 0xcd7d, "", {}, false};
  d.capabilities.keys = {BTN_LEFT, BTN_TOUCH, BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP};
  const live::EvdevAbsRange x{in.i32(), in.i32(), in.i32()};
  const live::EvdevAbsRange y{in.i32(), in.i32(), in.i32()};
  const live::EvdevAbsRange slots{0, in.i32(), 0};
  d.capabilities.absolute = {{ABS_X, x},          {ABS_Y, y},           {ABS_MT_SLOT, slots},
                             {ABS_MT_POSITION_X, x}, {ABS_MT_POSITION_Y, y}, {ABS_MT_TRACKING_ID, {0, 65535, 0}},
                             {ABS_MT_PRESSURE, {0, 255, 0}}, {ABS_MT_TOUCH_MAJOR, {x.minimum, x.maximum, 0}}};
  d.capabilities.properties = {INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD};
  return d;
}

// An event the program could post or a tap could make of one: its kind and fields from the
// input, extremes included.
Event madeEvent(Reader& in) {
  static constexpr EventType kTypes[] = {
      EventType::leftMouseDown,   EventType::leftMouseUp,     EventType::rightMouseDown, EventType::otherMouseDown,
      EventType::otherMouseUp,    EventType::mouseMoved,      EventType::leftMouseDragged, EventType::scrollWheel,
      EventType::keyDown,         EventType::keyUp,           EventType::flagsChanged,   EventType::systemDefined};
  Event e(kTypes[in.u8() % std::size(kTypes)]);
  e.setFlags(in.u32());
  e.setIntegerField(EventField::mouseEventButtonNumber, static_cast<int8_t>(in.u8()));
  e.setIntegerField(EventField::mouseEventDeltaX, in.i64());
  e.setIntegerField(EventField::mouseEventDeltaY, in.i32());
  e.setIntegerField(EventField::keyboardEventKeycode, in.u8());
  e.setIntegerField(EventField::keyboardEventAutorepeat, in.u8() & 1);
  e.setIntegerField(EventField::scrollWheelEventDeltaAxis1, in.i32());
  e.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis1, in.f64());
  e.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis2, in.f64());
  e.setSystemDefined({8, in.i64(), -1, 0});
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint8_t flags = in.u8();
  sim::TemporaryFolder temp;
  auto nodes = std::make_shared<FakeEvdevNodes>(temp.path());
  std::vector<FakeEvdevNodes::Device> kinds = {mouse((flags & 1) != 0), keyboard(), touchpad(in)};
  std::vector<int> plugged;
  for (const auto& kind : kinds) plugged.push_back(nodes->plug(kind));
  nodes->setUinputAvailable((flags & 2) == 0);

  NullLog log;
  sim::ManualClock clock;
  HeldQueue queue(clock);
  uint8_t verdict = 0;  // 0 pass, 1 swallow, 2 change
  Reader* changes = &in;
  live::LiveInput input({nodes, nodes->sysfsRoot(), nodes->deviceFolder()}, platform::Logger(log, "fuzz", "Input"),
                        [&](const Event& event) -> std::optional<Event> {
                          switch (verdict % 3) {
                            case 0: return event;
                            case 1: return std::nullopt;
                            default: {
                              Event changed = madeEvent(*changes);
                              return changed;
                            }
                          }
                        });
  if (flags & 4) input.deferPostedWrites(queue);
  if (flags & 8) input.setReadingPromptly(false);
  input.setTouchFrameHandler([](int, const platform::MultitouchFrame&) {});
  input.start();
  bool grab = false, touchGrab = false, claimed = false, reading = (flags & 8) == 0;

  for (int steps = 0; !in.done() && steps < 256; ++steps) {
    const uint8_t op = in.u8();
    switch (op % 16) {
      case 0: case 1: case 2: {  // records to a device, with or without the end of the frame
        const int device = plugged[op % 3];
        const size_t count = in.u8() % 24;
        std::vector<input_event> records;
        for (size_t i = 0; i < count; ++i) {
          input_event r{};
          r.input_event_sec = static_cast<decltype(r.input_event_sec)>(in.i64());
          r.type = static_cast<uint16_t>(in.u8() % (EV_MSC + 2));
          r.code = in.u16() % (KEY_CNT + 2);
          r.value = in.i32();
          records.push_back(r);
        }
        if (op & 0x80) records.push_back(live::evdevRecord(EV_SYN, SYN_REPORT, 0));
        if (!records.empty()) nodes->send(device, records);
        input.pump();
        break;
      }
      case 3: (void)input.post(madeEvent(in)); break;
      case 4: verdict = in.u8(); break;
      case 5: {  // a device goes, and comes back as a new node
        const size_t which = in.u8() % plugged.size();
        nodes->unplug(plugged[which]);
        input.pump();
        plugged[which] = nodes->plug(kinds[which]);
        input.pump();
        break;
      }
      case 6: input.claimTouch(plugged[2]); break;
      case 7: input.setGrabWanted(grab = !grab); break;
      case 8: input.setTouchGrabWanted(touchGrab = !touchGrab); break;
      case 9: input.setKeysClaimed(claimed = !claimed); break;
      case 10: {  // access granted or withdrawn
        const uint8_t access = in.u8();
        nodes->setUinputAvailable((access & 1) != 0);
        nodes->setNodesReadable((access & 2) != 0);
        (void)input.mayPost();
        (void)input.mayReadDevices();
        break;
      }
      case 11: queue.run(); break;
      case 12: (void)input.moveRelatively({in.f64(), in.f64()}); break;
      case 13: input.setReadingPromptly(reading = !reading); break;
      case 14: input.holdTouch(plugged[2], (op & 0x10) != 0); break;
      case 15: input.giveBack(); break;
      default: break;
    }
    checkWrites(*nodes);
  }
  input.stop();
  queue.run();
  checkWrites(*nodes);
  return 0;
}
