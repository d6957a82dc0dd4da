#include "platform/live/X11PointerSpeeds.h"

#include <xcb/xinput.h>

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

}  // namespace x11_pointer_speeds

std::vector<platform::DevicePointerSpeed> X11PointerSpeeds::devices() {
  using namespace x11_pointer_speeds;
  const X11Connection::Native& native = connection_->native();
  xcb_connection_t* c = native.connection;
  std::vector<platform::DevicePointerSpeed> out;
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
    const std::string name(xcb_input_xi_device_info_name(info), info->name_len);
    if (name.rfind(kVirtualDevicePrefix, 0) == 0) continue;  // one of ours
    auto speed = speedOf(c, info->deviceid, speedAtom, floatAtom);
    if (!speed) continue;
    platform::DevicePointerSpeed device;
    device.device = info->deviceid;
    device.speed = *speed;
    device.mouse = !property(c, info->deviceid, tapping, 1).has_value();
    if (auto node = property(c, info->deviceid, nodeAtom, 64); node && node->format == 8) {
      const std::string path(node->bytes.begin(), node->bytes.end());
      const std::string event = std::filesystem::path(path.c_str()).filename().string();
      const auto folder = sysfsRoot_ / "class" / "input" / event / "device";
      if (event.rfind("event", 0) == 0) {
        const auto vendor = sysfs::hexNumber(readText(folder / "id" / "vendor").value_or(""));
        const auto product = sysfs::hexNumber(readText(folder / "id" / "product").value_or(""));
        const auto bus = sysfs::hexNumber(readText(folder / "id" / "bustype").value_or(""));
        if (vendor && product) {
          device.vendorID = int64_t{*vendor};
          device.productID = int64_t{*product};
        }
        device.locationID = hidLocationID(bus.value_or(0), readText(folder / "uniq").value_or(""),
                                          readText(folder / "phys").value_or(""));
      }
    }
    out.push_back(device);
  }
  std::free(reply);
  return out;
}

std::optional<float> X11PointerSpeeds::speed(uint32_t device) {
  using namespace x11_pointer_speeds;
  const X11Connection::Native& native = connection_->native();
  xcb_connection_t* c = native.connection;
  const xcb_atom_t speedAtom = native.intern(kSpeedProperty, true);
  if (speedAtom == XCB_ATOM_NONE) return std::nullopt;
  return speedOf(c, device, speedAtom, native.intern("FLOAT", true));
}

bool X11PointerSpeeds::setSpeed(uint32_t device, float speed) {
  using namespace x11_pointer_speeds;
  const X11Connection::Native& native = connection_->native();
  xcb_connection_t* c = native.connection;
  const xcb_atom_t speedAtom = native.intern(kSpeedProperty, true);
  const xcb_atom_t floatAtom = native.intern("FLOAT", true);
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

}  // namespace corvane::live
