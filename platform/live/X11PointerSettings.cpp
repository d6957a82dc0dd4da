#include "platform/live/X11PointerSettings.h"

#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>

#include "platform/live/X11Native.h"

namespace corvane::live {

namespace x11_pointer_settings {

std::optional<bool> naturalScrolling(const std::vector<Pointer>& pointers) {
  for (const Pointer& p : pointers) {
    if (!p.touchpad && p.naturalScrolling) return p.naturalScrolling;
  }
  return std::nullopt;
}

std::optional<uint8_t> firstByte(const std::vector<uint8_t>& reply) {
  if (reply.size() < sizeof(xcb_input_xi_get_property_reply_t)) return std::nullopt;
  xcb_input_xi_get_property_reply_t header;
  std::memcpy(&header, reply.data(), sizeof header);
  if (header.format != XCB_INPUT_PROPERTY_FORMAT_8_BITS || header.num_items < 1) return std::nullopt;
  // The items follow the header; the reply holds as many bytes as its length says.
  const size_t whole = 32 + size_t{header.length} * 4;
  if (reply.size() < whole || whole < sizeof header + 1) return std::nullopt;
  return reply[sizeof header];
}

}  // namespace x11_pointer_settings

namespace {

// A device's 8-bit property, or none where the device has none.
std::optional<uint8_t> byteProperty(xcb_connection_t* c, xcb_input_device_id_t device, xcb_atom_t property) {
  if (property == XCB_ATOM_NONE) return std::nullopt;
  auto* reply = xcb_input_xi_get_property_reply(
      c, xcb_input_xi_get_property(c, device, 0, property, XCB_ATOM_ANY, 0, 1), nullptr);
  if (!reply) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(reply);
  const std::vector<uint8_t> whole(bytes, bytes + 32 + size_t{reply->length} * 4);
  std::free(reply);
  return x11_pointer_settings::firstByte(whole);
}

}  // namespace

std::optional<bool> X11PointerSettings::naturalScrolling() {
  xcb_connection_t* c = connection_->native().connection;
  // Atoms that exist only once some device has the property: none, no device publishes it.
  const xcb_atom_t natural = connection_->native().intern("libinput Natural Scrolling Enabled", true);
  if (natural == XCB_ATOM_NONE) return std::nullopt;
  const xcb_atom_t tapping = connection_->native().intern("libinput Tapping Enabled", true);
  auto* reply = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
  if (!reply) return std::nullopt;
  std::vector<x11_pointer_settings::Pointer> pointers;
  for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
    const xcb_input_xi_device_info_t* info = it.data;
    if (info->type != XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER || !info->enabled) continue;
    x11_pointer_settings::Pointer p;
    p.name.assign(xcb_input_xi_device_info_name(info), info->name_len);
    if (const auto value = byteProperty(c, info->deviceid, natural)) p.naturalScrolling = *value != 0;
    p.touchpad = byteProperty(c, info->deviceid, tapping).has_value();
    pointers.push_back(std::move(p));
  }
  std::free(reply);
  return x11_pointer_settings::naturalScrolling(pointers);
}

}  // namespace corvane::live
