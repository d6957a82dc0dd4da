#include "platform/live/X11KeyboardLayout.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>
// The XKB header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/live/X11Native.h"

namespace corvane::live {

namespace x11_keyboard_layout {

// The XKB components that make a keymap, in the order a GetKbdByName request names them after
// the keymap itself: keycodes, types, compatibility map, symbols, geometry.
using Components = std::array<std::string, 5>;

// The XKB names of the components, in the order GetNames lists them (keycodes, geometry,
// symbols, physical symbols, types, compatibility map).
constexpr uint32_t kNameKeycodes = 1, kNameGeometry = 2, kNameSymbols = 4, kNameTypes = 16, kNameCompat = 32;

// What GetKbdByName asks for and needs: every component, the geometry wanted but not needed
// (as setxkbmap asks).
constexpr uint16_t kAllComponents = 0xFF;
constexpr uint16_t kGeometryComponent = 0x40;

std::string atomName(xcb_connection_t* c, xcb_atom_t atom) {
  if (atom == XCB_ATOM_NONE) return {};
  auto reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
  if (!reply) return {};
  std::string name(xcb_get_atom_name_name(reply), static_cast<size_t>(xcb_get_atom_name_name_length(reply)));
  std::free(reply);
  return name;
}

// A keyboard's keymap components; none when the device has no keymap (or is gone).
std::optional<Components> components(xcb_connection_t* c, xcb_xkb_device_spec_t device) {
  const uint32_t which = kNameKeycodes | kNameGeometry | kNameSymbols | kNameTypes | kNameCompat;
  auto reply = xcb_xkb_get_names_reply(c, xcb_xkb_get_names(c, device, which), nullptr);
  if (!reply) return std::nullopt;
  // The asked-for names are the value list's first items, one atom each, in bit order.
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_xkb_get_names_value_list(reply));
  const bool complete = (reply->which & which) == which && reply->length >= 5;
  std::optional<Components> out;
  if (complete) {
    const xcb_atom_t keycodes = atoms[0], geometry = atoms[1], symbols = atoms[2], types = atoms[3], compat = atoms[4];
    out = Components{atomName(c, keycodes), atomName(c, types), atomName(c, compat), atomName(c, symbols),
                     atomName(c, geometry)};
  }
  std::free(reply);
  return out;
}

// Loads a keymap made of `parts` onto a device, as setxkbmap does; true when the server did.
// (xcb describes the request without its names, so it is written here.)
bool load(xcb_connection_t* c, xcb_xkb_device_spec_t device, const Components& parts) {
  std::vector<uint8_t> names;
  names.push_back(0);  // no complete keymap by name: the components instead
  for (const auto& part : parts) {
    const size_t length = std::min<size_t>(part.size(), 255);
    names.push_back(static_cast<uint8_t>(length));
    names.insert(names.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(length));
  }
  names.resize((names.size() + 3) / 4 * 4, 0);
  xcb_xkb_get_kbd_by_name_request_t header{};
  header.deviceSpec = device;
  header.need = kAllComponents & ~kGeometryComponent;
  header.want = kAllComponents;
  header.load = 1;
  iovec parts_[4];
  parts_[2].iov_base = &header;
  parts_[2].iov_len = sizeof header;
  parts_[3].iov_base = names.data();
  parts_[3].iov_len = names.size();
  xcb_protocol_request_t request{2, &xcb_xkb_id, XCB_XKB_GET_KBD_BY_NAME, 0};
  const unsigned int sequence = xcb_send_request(c, XCB_REQUEST_CHECKED, parts_ + 2, &request);
  xcb_generic_error_t* error = nullptr;
  auto* reply = static_cast<xcb_xkb_get_kbd_by_name_reply_t*>(xcb_wait_for_reply(c, sequence, &error));
  const bool loaded = reply && reply->loaded;
  std::free(reply);
  std::free(error);
  return loaded;
}

}  // namespace x11_keyboard_layout

using namespace x11_keyboard_layout;

struct X11KeyboardLayout::State {
  std::shared_ptr<X11Connection> connection;
  std::string prefix;
  platform::Logger logger;
  uint8_t xkbEvent = 0;
  uint8_t inputOpcode = 0;
  std::mutex lock;
  bool reportedFailure = false;

  State(std::shared_ptr<X11Connection> c, std::string p, platform::Logger l)
      : connection(std::move(c)), prefix(std::move(p)), logger(std::move(l)) {}

  // Every keyboard of the program's that lacks the core keyboard's keymap gets it.
  void follow() {
    std::scoped_lock guard(lock);
    xcb_connection_t* c = connection->native().connection;
    const auto core = components(c, XCB_XKB_ID_USE_CORE_KBD);
    if (!core) return;
    auto reply = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
    if (!reply) return;
    std::vector<xcb_input_device_id_t> ours;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
      const xcb_input_xi_device_info_t* info = it.data;
      // Any device but a master: a device with keys and buttons may be listed as a pointer.
      const bool slave = info->type != XCB_INPUT_DEVICE_TYPE_MASTER_KEYBOARD &&
                         info->type != XCB_INPUT_DEVICE_TYPE_MASTER_POINTER;
      const std::string name(xcb_input_xi_device_info_name(info), info->name_len);
      if (slave && info->enabled && name.rfind(prefix, 0) == 0) ours.push_back(info->deviceid);
    }
    std::free(reply);
    for (xcb_input_device_id_t device : ours) {
      const auto present = components(c, device);
      if (!present || *present == *core) continue;  // a device without keys, or one done already
      if (!load(c, device, *core) && !reportedFailure) {
        reportedFailure = true;
        logger.error("The keyboard layout " + (*core)[3] +
                     " could not be given to the program's virtual keyboards: keys that pass through them may come "
                     "out in another layout");
      }
    }
  }

  void handle(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_GE_GENERIC) {
      const auto* generic = static_cast<const xcb_ge_generic_event_t*>(raw);
      if (generic->extension == inputOpcode && generic->event_type == XCB_INPUT_HIERARCHY) follow();
    } else if (type == xkbEvent) {
      const auto* xkb = static_cast<const xcb_xkb_new_keyboard_notify_event_t*>(raw);
      // A layout loaded onto the core keyboard (not the core keyboard taking on the keymap of
      // the device that typed last, which the server reports as another request).
      if (xkb->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY && xkb->requestMinor == XCB_XKB_GET_KBD_BY_NAME) follow();
    }
  }
};

std::unique_ptr<X11KeyboardLayout> X11KeyboardLayout::start(const std::string& displayName, std::string devicePrefix,
                                                            platform::Logger logger) {
  auto connection = X11Connection::open(displayName);
  if (!connection) return nullptr;
  xcb_connection_t* c = connection->native().connection;
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
  const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
  auto xkbVersion = xkb && xkb->present ? xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr)
                                        : nullptr;
  auto inputVersion = input && input->present
                          ? xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr)
                          : nullptr;
  const bool usable = xkbVersion && xkbVersion->supported && inputVersion && inputVersion->major_version >= 2;
  std::free(xkbVersion);
  std::free(inputVersion);
  if (!usable) {
    logger.notice("X display " + connection->displayName() +
                  " offers no XKB or XInput 2: the program's virtual keyboards keep the server's default layout");
    return nullptr;
  }
  auto state = std::make_shared<State>(connection, std::move(devicePrefix), std::move(logger));
  state->xkbEvent = xkb->first_event;
  state->inputOpcode = input->major_opcode;
  const auto& native = connection->native();
  struct {
    xcb_input_event_mask_t head;
    uint32_t bits;
  } hierarchy{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY};
  xcb_input_xi_select_events(c, native.root, 1, &hierarchy.head);
  xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY, 0,
                        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY, 0, 0, nullptr);
  xcb_flush(c);
  state->follow();
  std::weak_ptr<State> weak = state;
  connection->startEvents([weak](const void* event) {
    if (auto s = weak.lock()) s->handle(event);
  });
  return std::unique_ptr<X11KeyboardLayout>(new X11KeyboardLayout(std::move(state)));
}

X11KeyboardLayout::X11KeyboardLayout(std::shared_ptr<State> state) : state_(std::move(state)) {}

X11KeyboardLayout::~X11KeyboardLayout() { state_->connection->stopEvents(); }

}  // namespace corvane::live
