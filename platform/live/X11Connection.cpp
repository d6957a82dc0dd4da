#include "platform/live/X11Connection.h"

#include <limits.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/live/X11Native.h"

namespace corvane::live {

X11Connection::Native::~Native() {
  if (ewmhReady) xcb_ewmh_connection_wipe(&ewmh);
  if (connection) xcb_disconnect(connection);
}

xcb_atom_t X11Connection::Native::intern(const char* name, bool onlyIfExists) const {
  auto cookie = xcb_intern_atom(connection, onlyIfExists ? 1 : 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

std::vector<uint32_t> X11Connection::Native::items(xcb_window_t window, xcb_atom_t property) const {
  std::vector<uint32_t> out;
  auto cookie = xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (!reply) return out;
  if (reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    out.assign(data, data + count);
  }
  std::free(reply);
  return out;
}

std::optional<uint32_t> X11Connection::Native::item(xcb_window_t window, xcb_atom_t property) const {
  auto list = items(window, property);
  if (list.empty()) return std::nullopt;
  return list.front();
}

std::optional<std::string> X11Connection::Native::text(xcb_window_t window, xcb_atom_t property) const {
  auto cookie = xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (!reply) return std::nullopt;
  std::optional<std::string> out;
  if (reply->type != XCB_ATOM_NONE && reply->format == 8) {
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    out = std::string(data, static_cast<size_t>(xcb_get_property_value_length(reply)));
  }
  std::free(reply);
  return out;
}

void X11Connection::Native::sendToRoot(xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2,
                                       uint32_t d3, uint32_t d4) const {
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  event.data.data32[0] = d0;
  event.data.data32[1] = d1;
  event.data.data32[2] = d2;
  event.data.data32[3] = d3;
  event.data.data32[4] = d4;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

xcb_res_query_client_ids_cookie_t X11Connection::Native::askClientProcess(uint32_t resource) const {
  xcb_res_client_id_spec_t spec{resource, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  return xcb_res_query_client_ids(connection, 1, &spec);
}

std::optional<int32_t> X11Connection::Native::clientProcess(xcb_res_query_client_ids_cookie_t cookie) const {
  xcb_res_query_client_ids_reply_t* reply = xcb_res_query_client_ids_reply(connection, cookie, nullptr);
  if (!reply) return std::nullopt;
  std::optional<int32_t> pid;
  for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem; xcb_res_client_id_value_next(&it)) {
    if (it.data->spec.mask != XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID ||
        xcb_res_client_id_value_value_length(it.data) != 1)
      continue;
    const uint32_t value = *xcb_res_client_id_value_value(it.data);
    if (value > 0 && value <= 0x7FFFFFFF) pid = static_cast<int32_t>(value);
  }
  std::free(reply);
  return pid;
}

struct X11Connection::Reader {
  std::thread thread;
};

bool X11Connection::sessionIsX11(const std::function<std::optional<std::string>(const char*)>& environment) {
  const auto display = environment("DISPLAY");
  if (!display || display->empty()) return false;
  if (auto wayland = environment("WAYLAND_DISPLAY"); wayland && !wayland->empty()) return false;
  if (auto type = environment("XDG_SESSION_TYPE"); type && *type == "wayland") return false;
  return true;
}

std::shared_ptr<X11Connection> X11Connection::open(const std::string& displayName) {
  std::string name = displayName;
  if (name.empty()) {
    const char* env = std::getenv("DISPLAY");
    if (!env || !*env) return nullptr;
    name = env;
  }
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(name.c_str(), &screenNumber);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return nullptr;
  }
  auto native = std::make_unique<Native>();
  native->connection = connection;
  native->screenNumber = screenNumber;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return nullptr;
  native->root = it.data->root;
  native->rootWidth = it.data->width_in_pixels;
  native->rootHeight = it.data->height_in_pixels;
  xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection, &native->ewmh);
  if (!cookies || !xcb_ewmh_init_atoms_replies(&native->ewmh, cookies, nullptr)) return nullptr;
  native->ewmhReady = true;
  native->wmState = native->intern("WM_STATE");
  native->wmChangeState = native->intern("WM_CHANGE_STATE");
  native->wmProtocols = native->intern("WM_PROTOCOLS");
  native->wmDeleteWindow = native->intern("WM_DELETE_WINDOW");
  native->wmTakeFocus = native->intern("WM_TAKE_FOCUS");
  native->wake = native->intern("_CORVANE_WAKE");
  native->helper = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, native->helper, native->root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const uint32_t idMask = xcb_get_setup(connection)->resource_id_mask;
  native->clientShift = idMask == 0 ? 0 : static_cast<uint32_t>(32 - std::countl_zero(idMask));
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) == 0) native->hostName = host;
  // The server's word on a client's process counts only where it names this process rightly.
  if (const xcb_query_extension_reply_t* res = xcb_get_extension_data(connection, &xcb_res_id); res && res->present) {
    auto version = xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr);
    const bool clientIds = version && (version->server_major > 1 || version->server_minor >= 2);
    std::free(version);
    if (clientIds) native->serverKnowsPids = native->clientProcess(native->askClientProcess(native->helper)) == ::getpid();
  }
  const uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, native->root, XCB_CW_EVENT_MASK, &rootMask);
  xcb_flush(connection);
  return std::shared_ptr<X11Connection>(new X11Connection(std::move(native), std::move(name)));
}

X11Connection::X11Connection(std::unique_ptr<Native> native, std::string displayName)
    : native_(std::move(native)), displayName_(std::move(displayName)) {}

X11Connection::~X11Connection() { stopEvents(); }

void X11Connection::startEvents(std::function<void(const void* event)> handler) {
  if (reader_) return;
  reader_ = std::make_unique<Reader>();
  Native* n = native_.get();
  reader_->thread = std::thread([n, handler = std::move(handler)] {
    while (xcb_generic_event_t* event = xcb_wait_for_event(n->connection)) {
      const uint8_t type = event->response_type & 0x7F;
      if (type == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->window == n->helper && message->type == n->wake) {
          std::free(event);
          return;
        }
      }
      handler(event);
      std::free(event);
    }
  });
}

void X11Connection::stopEvents() {
  if (!reader_) return;
  // A message to our own window with no event mask reaches only us.
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = native_->helper;
  event.type = native_->wake;
  xcb_send_event(native_->connection, 0, native_->helper, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(native_->connection);
  if (reader_->thread.joinable()) reader_->thread.join();
  reader_.reset();
}

}  // namespace corvane::live
