// Arbitrary report descriptors and input reports through the HID manager's parsing: the
// descriptor parser and report decoder, a simulated device delivering the reports to value
// queues and report callbacks, and (with the live back-end) the hidraw sysfs reader over an
// arbitrary uevent file.
//
// Input: flags (1 byte), descriptor length (2 bytes, little-endian), descriptor, uevent length
// (1 byte), uevent text, then reports as a length byte and that many bytes each.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/HidReportDescriptor.h"
#include "platform/sim/SimHidWorld.h"
#include "platform/sim/TemporaryFolder.h"
#ifdef CORVANE_HAS_LIVE
#include "platform/live/HidrawService.h"
#endif

namespace {

struct HidFuzzInput {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t next() { return at < size ? data[at++] : 0; }
  std::vector<uint8_t> take(size_t n) {
    std::vector<uint8_t> out;
    while (n-- > 0 && at < size) out.push_back(data[at++]);
    return out;
  }
  bool done() const { return at >= size; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  HidFuzzInput in{data, size};
  const uint8_t flags = in.next();
  const size_t descriptorLength = in.next() | (in.next() << 8);
  const std::vector<uint8_t> descriptor = in.take(descriptorLength);
  const std::vector<uint8_t> uevent = in.take(in.next());
  std::vector<std::vector<uint8_t>> reports;
  while (!in.done()) reports.push_back(in.take(in.next()));

  auto parsed = platform::HidReportDescriptor::parse(descriptor);
  if (parsed.descriptor) {
    (void)parsed.descriptor->maxInputReportSize();
    (void)parsed.descriptor->maxOutputReportSize();
    for (const auto& r : reports) (void)parsed.descriptor->decodeInput(r, 1);
  }

  sim::SimDispatch dispatch;
  {
    sim::SimHidWorld world(dispatch);
    sim::SimHidDeviceDescription description;
    description.properties["ReportDescriptor"] = descriptor;
    auto device = world.plug(description);
    auto manager = world.makeManager();
    size_t seen = 0;
    manager->setInputReportCallback([&](platform::HidDevice&, const platform::HidInputReport& r) { seen += r.bytes.size(); });
    manager->open();
    dispatch.runDue();
    auto queue = device->makeValueQueue(1 + (flags & 0x0F));
    for (const auto& e : device->elements()) {
      if (e.isInput()) queue->addElement(e);
    }
    queue->setValueAvailableCallback([&] {
      while (auto v = queue->copyNextValue()) seen += static_cast<size_t>(v->integerValue & 1);
    });
    queue->start();
    for (size_t i = 0; i < reports.size(); ++i) {
      device->sendInputReport(reports[i]);
      if ((flags & 0x10) && i == reports.size() / 2) world.unplug(device);
    }
    for (const auto& e : device->elements()) {
      if (e.isInput()) {
        device->setInput(e.usagePage, e.usage, static_cast<int64_t>(flags) - 128);
        (void)device->getValue(e);
        break;
      }
    }
    dispatch.runDue();
  }

#ifdef CORVANE_HAS_LIVE
  if (flags & 0x20) {
    namespace fs = std::filesystem;
    static sim::TemporaryFolder folder;
    const fs::path node = folder.path() / "class" / "hidraw" / "hidraw0" / "device";
    fs::create_directories(node);
    std::ofstream(node / "uevent", std::ios::binary)
        .write(reinterpret_cast<const char*>(uevent.data()), static_cast<std::streamsize>(uevent.size()));
    std::ofstream(node / "report_descriptor", std::ios::binary)
        .write(reinterpret_cast<const char*>(descriptor.data()), static_cast<std::streamsize>(descriptor.size()));
    if (auto info = live::HidrawService::readNode(folder.path(), "hidraw0")) {
      auto device = std::make_shared<live::HidrawDevice>(std::weak_ptr<live::HidrawService*>(), dispatch.mainQueue(), 1,
                                                         *info, "/nonexistent", [](const fs::path&) { return -1; });
      (void)device->integerProperty("VendorID");
      (void)device->open();
    }
  }
#endif
  return 0;
}
