// A tiny X client for the live desktop tests: opens one 400 × 300 window per --title argument,
// each with its name, class, process id, machine name, the size hints toolkits set and the
// delete-window protocol, prints the window ids (hexadecimal, one line, then "ready") once they
// are mapped, and closes a window when asked to. It exits when its last window is closed or the
// server goes away.
//
// Options, for windows as other clients make them:
//   --class INSTANCE,CLASS  the windows' WM_CLASS (default corvane-test-client,CorvaneTestClient)
//   --machine NAME          WM_CLIENT_MACHINE (default this host's name; "-" sets none)
//   --pid N                 the _NET_WM_PID claimed (default this process's; 0 sets none)
//   --no-input              the windows take no focus (WM_HINTS input false, as xclock's)
#include <unistd.h>
#include <xcb/xcb.h>

#include <climits>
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
  std::string instance = "corvane-test-client", className = "CorvaneTestClient";
  char host[HOST_NAME_MAX + 1] = {};
  ::gethostname(host, sizeof host - 1);
  std::string machine = host;
  auto pid = static_cast<uint32_t>(::getpid());
  bool input = true;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--title" && hasValue) {
      titles.emplace_back(argv[++i]);
    } else if (option == "--class" && hasValue) {
      const std::string value = argv[++i];
      instance = value.substr(0, value.find(','));
      className = value.find(',') == std::string::npos ? instance : value.substr(value.find(',') + 1);
    } else if (option == "--machine" && hasValue) {
      machine = argv[++i];
    } else if (option == "--pid" && hasValue) {
      pid = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (option == "--no-input") {
      input = false;
    }
  }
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
  std::string wmClass = instance;
  wmClass.push_back('\0');
  wmClass += className;
  wmClass.push_back('\0');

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
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(wmClass.size()), wmClass.data());
    if (machine != "-")
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                          static_cast<uint32_t>(machine.size()), machine.data());
    if (pid != 0) xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    // WM_HINTS: flags (InputHint), input, initial state (normal), then unused fields.
    const uint32_t hints[9] = {1, input ? 1u : 0u, 1, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    // WM_NORMAL_HINTS as toolkits set them: a program-given position and size, a minimum size
    // and the north-west window gravity (flags PPosition | PSize | PMinSize | PWinGravity).
    uint32_t sizeHints[18] = {};
    sizeHints[0] = 4 | 8 | 16 | 512;
    sizeHints[1] = static_cast<uint32_t>(offset);
    sizeHints[2] = static_cast<uint32_t>(offset);
    sizeHints[3] = 400;
    sizeHints[4] = 300;
    sizeHints[5] = 50;
    sizeHints[6] = 50;
    sizeHints[17] = 1;  // NorthWestGravity
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        sizeHints);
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
