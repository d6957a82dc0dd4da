// A tiny X client for the live desktop tests: opens one 400 × 300 window per --title argument,
// each with its name, class, process id and the delete-window protocol, prints the window ids
// (hexadecimal, one line, then "ready") once they are mapped, and closes a window when asked to.
// It exits when its last window is closed or the server goes away.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  auto reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> titles;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--title") titles.emplace_back(argv[i + 1]);
  if (titles.empty()) titles.emplace_back("Test Window");
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) return 2;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;
  const xcb_atom_t protocols = intern(c, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = intern(c, "WM_DELETE_WINDOW");
  const xcb_atom_t netName = intern(c, "_NET_WM_NAME");
  const xcb_atom_t utf8 = intern(c, "UTF8_STRING");
  const xcb_atom_t netPid = intern(c, "_NET_WM_PID");
  const char wmClass[] = "corvane-test-client\0CorvaneTestClient";
  const auto pid = static_cast<uint32_t>(::getpid());

  std::set<xcb_window_t> open;
  std::vector<xcb_window_t> order;
  for (size_t i = 0; i < titles.size(); ++i) {
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const auto offset = static_cast<int16_t>(100 + 50 * i);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, offset, offset, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const auto& title = titles[i];
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netName, utf8, 8, static_cast<uint32_t>(title.size()),
                        title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass, wmClass);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    xcb_map_window(c, w);
    open.insert(w);
    order.push_back(w);
  }
  xcb_flush(c);
  for (xcb_window_t w : order) std::printf("%x ", w);
  std::printf("\nready\n");
  std::fflush(stdout);

  while (!open.empty()) {
    xcb_generic_event_t* event = xcb_wait_for_event(c);
    if (!event) break;
    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
      const auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (m->type == protocols && m->data.data32[0] == deleteWindow && open.erase(m->window)) {
        xcb_destroy_window(c, m->window);
        xcb_flush(c);
      }
    }
    std::free(event);
  }
  xcb_disconnect(c);
  return 0;
}
