#include "platform/live/X11PointerSpeeds.h"

#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/live/HidrawService.h"
#include "platform/live/LiveInput.h"
#include "platform/live/SysfsText.h"
#include "platform/live/X11Native.h"

namespace corvane::live {

namespace x11_pointer_speeds {

constexpr const char* kSpeedProperty = "libinput Accel Speed";

// A device property's items as stored (format and bytes); none where the device has none.
struct Items {
  xcb_atom_t type = XCB_ATOM_NONE;
  uint8_t format = 0;
  uint32_t count = 0;
  std::vector<uint8_t> bytes;
};

std::optional<Items> property(xcb_connection_t* c, uint32_t device, xcb_atom_t name, uint32_t longs) {
  if (name == XCB_ATOM_NONE) return std::nullopt;
  auto* reply = xcb_input_xi_get_property_reply(
      c, xcb_input_xi_get_property(c, static_cast<xcb_input_device_id_t>(device), 0, name, XCB_ATOM_ANY, 0, longs),
      nullptr);
  if (!reply) return std::nullopt;
  std::optional<Items> items;
  if (reply->type != XCB_ATOM_NONE) {
    const size_t whole = 32 + size_t{reply->length} * 4;
    const size_t itemBytes = size_t{reply->num_items} * (reply->format / 8);
    if (whole >= sizeof *reply + itemBytes) {
      const auto* data = reinterpret_cast<const uint8_t*>(reply) + sizeof *reply;
      items = Items{reply->type, reply->format, reply->num_items, std::vector<uint8_t>(data, data + itemBytes)};
    }
  }
  std::free(reply);
  return items;
}

std::optional<float> speedOf(xcb_connection_t* c, uint32_t device, xcb_atom_t speedAtom, xcb_atom_t floatAtom) {
  auto items = property(c, device, speedAtom, 1);
  if (!items || items->type != floatAtom || items->format != 32 || items->count < 1) return std::nullopt;
  float value;
  std::memcpy(&value, items->bytes.data(), sizeof value);
  return value;
}

std::optional<std::string> readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

bool ours(const std::string& name) { return name.rfind(kVirtualDevicePrefix, 0) == 0; }

bool write(xcb_connection_t* c, uint32_t device, xcb_atom_t speedAtom, xcb_atom_t floatAtom, float speed) {
  // Only a device that has the property: a change would make one on any other.
  if (speedAtom == XCB_ATOM_NONE || !speedOf(c, device, speedAtom, floatAtom)) return false;
  const auto cookie = xcb_input_xi_change_property_checked(c, static_cast<xcb_input_device_id_t>(device),
                                                           XCB_PROP_MODE_REPLACE, XCB_INPUT_PROPERTY_FORMAT_32_BITS,
                                                           speedAtom, floatAtom, 1, &speed);
  if (auto* error = xcb_request_check(c, cookie)) {
    std::free(error);  // out of the driver's range, or the device went
    return false;
  }
  const auto now = speedOf(c, device, speedAtom, floatAtom);
  return now && *now == speed;
}

std::vector<std::pair<uint32_t, uint32_t>> mirrors(const std::vector<Pointer>& pointers) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const auto& mirror : pointers) {
    if (!ours(mirror.kernelName)) continue;
    for (const auto& mouse : pointers) {
      if (mouse.number < 0 || ours(mouse.kernelName) || ours(mouse.name)) continue;
      if (mirror.kernelName == mirrorName(mouse.kernelName) && mirror.phys == mirrorPhys(mouse.number) &&
          mirror.bus == mouse.bus && mirror.vendor == mouse.vendor && mirror.product == mouse.product)
        out.emplace_back(mirror.device, mouse.device);
    }
  }
  return out;
}

}  // namespace x11_pointer_speeds

using namespace x11_pointer_speeds;

X11PointerSpeeds::~X11PointerSpeeds() {
  if (events_) events_->stopEvents();
}

std::vector<Pointer> X11PointerSpeeds::pointers() {
  const X11Connection::Native& native = connection_->native();
  xcb_connection_t* c = native.connection;
  std::vector<Pointer> out;
  // An atom that exists only once some device has the property: none, no device has a speed.
  const xcb_atom_t speedAtom = native.intern(kSpeedProperty, true);
  if (speedAtom == XCB_ATOM_NONE) return out;
  const xcb_atom_t floatAtom = native.intern("FLOAT", true);
  const xcb_atom_t nodeAtom = native.intern("Device Node", true);
  const xcb_atom_t tapping = native.intern("libinput Tapping Enabled", true);
  auto* reply = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
  if (!reply) return out;
  for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
    const xcb_input_xi_device_info_t* info = it.data;
    if (info->type != XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER || !info->enabled) continue;
    auto speed = speedOf(c, info->deviceid, speedAtom, floatAtom);
    if (!speed) continue;
    Pointer pointer;
    pointer.device = info->deviceid;
    pointer.name = std::string(xcb_input_xi_device_info_name(info), info->name_len);
    pointer.speed = *speed;
    pointer.touchpad = property(c, info->deviceid, tapping, 1).has_value();
    if (auto node = property(c, info->deviceid, nodeAtom, 64); node && node->format == 8) {
      const std::string path(node->bytes.begin(), node->bytes.end());
      const std::string event = std::filesystem::path(path.c_str()).filename().string();
      const auto folder = sysfsRoot_ / "class" / "input" / event / "device";
      if (event.rfind("event", 0) == 0) {
        pointer.number = std::atoi(event.c_str() + 5);
        pointer.kernelName = readText(folder / "name").value_or("");
        pointer.phys = readText(folder / "phys").value_or("");
        pointer.uniq = readText(folder / "uniq").value_or("");
        pointer.bus = sysfs::hexNumber(readText(folder / "id" / "bustype").value_or(""));
        pointer.vendor = sysfs::hexNumber(readText(folder / "id" / "vendor").value_or(""));
        pointer.product = sysfs::hexNumber(readText(folder / "id" / "product").value_or(""));
      }
    }
    out.push_back(std::move(pointer));
  }
  std::free(reply);
  return out;
}

std::vector<platform::DevicePointerSpeed> X11PointerSpeeds::devices() {
  std::vector<platform::DevicePointerSpeed> out;
  for (const auto& pointer : pointers()) {
    if (ours(pointer.name) || ours(pointer.kernelName)) continue;
    platform::DevicePointerSpeed device;
    device.device = pointer.device;
    device.speed = pointer.speed;
    device.mouse = !pointer.touchpad;
    if (pointer.number >= 0) {
      if (pointer.vendor && pointer.product) {
        device.vendorID = int64_t{*pointer.vendor};
        device.productID = int64_t{*pointer.product};
      }
      device.locationID = hidLocationID(pointer.bus.value_or(0), pointer.uniq, pointer.phys);
    }
    out.push_back(device);
  }
  return out;
}

std::optional<float> X11PointerSpeeds::speed(uint32_t device) {
  const X11Connection::Native& native = connection_->native();
  const xcb_atom_t speedAtom = native.intern(kSpeedProperty, true);
  if (speedAtom == XCB_ATOM_NONE) return std::nullopt;
  return speedOf(native.connection, device, speedAtom, native.intern("FLOAT", true));
}

bool X11PointerSpeeds::setSpeed(uint32_t device, float speed) {
  const X11Connection::Native& native = connection_->native();
  const xcb_atom_t speedAtom = native.intern(kSpeedProperty, true);
  const xcb_atom_t floatAtom = native.intern("FLOAT", true);
  std::scoped_lock guard(lock);
  if (!write(native.connection, device, speedAtom, floatAtom, speed)) return false;
  bool taken = true;
  for (const auto& [mirror, mouse] : mirrors(pointers()))
    if (mouse == device) taken = write(native.connection, mirror, speedAtom, floatAtom, speed) && taken;
  return taken;
}

void X11PointerSpeeds::giveMirrorsTheirSpeeds() {
  const X11Connection::Native& native = connection_->native();
  const xcb_atom_t speedAtom = native.intern(kSpeedProperty, true);
  const xcb_atom_t floatAtom = native.intern("FLOAT", true);
  std::scoped_lock guard(lock);
  const auto present = pointers();
  const auto speedOfDevice = [&](uint32_t device) {
    auto it = std::find_if(present.begin(), present.end(), [&](const Pointer& p) { return p.device == device; });
    return it->speed;  // both sides of a pair are listed
  };
  for (const auto& [mirror, mouse] : mirrors(present))
    if (speedOfDevice(mirror) != speedOfDevice(mouse))
      (void)write(native.connection, mirror, speedAtom, floatAtom, speedOfDevice(mouse));
}

bool X11PointerSpeeds::followMirrors() {
  if (events_) return true;
  auto events = X11Connection::open(connection_->displayName());
  if (!events) return false;
  xcb_connection_t* c = events->native().connection;
  const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
  auto* version = input && input->present
                      ? xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr)
                      : nullptr;
  const bool usable = version && version->major_version >= 2;
  std::free(version);
  if (!usable) return false;
  // Devices that come, go, or are enabled, and any device's properties (the speed among them).
  struct {
    xcb_input_event_mask_t head;
    uint32_t bits;
  } mask{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY | XCB_INPUT_XI_EVENT_MASK_PROPERTY};
  xcb_input_xi_select_events(c, events->native().root, 1, &mask.head);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // selected before the first look
  const uint8_t opcode = input->major_opcode;
  const xcb_atom_t speedAtom = events->native().intern(kSpeedProperty);
  events_ = std::move(events);
  giveMirrorsTheirSpeeds();
  events_->startEvents([this, opcode, speedAtom](const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    if ((event->response_type & 0x7F) != XCB_GE_GENERIC) return;
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(raw);
    if (generic->extension != opcode) return;
    if (generic->event_type == XCB_INPUT_PROPERTY &&
        static_cast<const xcb_input_property_event_t*>(raw)->property != speedAtom)
      return;
    if (generic->event_type == XCB_INPUT_HIERARCHY || generic->event_type == XCB_INPUT_PROPERTY)
      giveMirrorsTheirSpeeds();
  });
  return true;
}

}  // namespace corvane::live
